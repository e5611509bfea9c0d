/*
 * Fixes the text form in which integer lists are stored: Base64 over one type byte followed by
 * four bytes per value. Good texts must convert identically both ways, and bad ones must come back
 * as an error code with a fixed message.
 */
#include "core/progress/int_array_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace dm {
namespace {

TEST(IntArrayText, WritesTheStoredFormByteForByte) {
  // A list of n values takes 1 + 4n bytes before encoding, so two values make 9 bytes and 12
  // characters without padding. An empty list still has its type byte and therefore is not an
  // empty text.
  const struct {
    std::vector<int> values;
    std::string_view text;
  } cases[] = {
      {{0}, "AQAAAAA="},
      {{0, 4}, "AQAAAAAEAAAA"},
      {{}, "AQ=="},
      {{-1}, "Af////8="},          // two's complement
      {{0x04030201}, "AQECAwQ="},  // least significant byte first
      {{INT_MIN, INT_MAX}, "AQAAAID///9/"},
  };
  for (const auto& [values, text] : cases) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(EncodeIntArray(values), text);
    const DecodedIntArray decoded = DecodeIntArray(text);
    EXPECT_EQ(decoded.error, IntArrayTextError::kNone);
    EXPECT_EQ(decoded.values, values);
  }
}

// Two failures are told apart: text that does not decode to a well-formed array, and a well-formed
// array of another element type.
TEST(IntArrayText, ReportsCorruptAndForeignTexts) {
  const struct {
    std::string_view text;
    IntArrayTextError error;
    std::string_view message;
  } cases[] = {
      {"AQIDBAUG", IntArrayTextError::kCorrupt, "Corrupt preference file for skinOwned"},  // 6 bytes
      {"AQAAAA==", IntArrayTextError::kCorrupt, "Corrupt preference file for skinOwned"},  // 3-byte element
      {"", IntArrayTextError::kCorrupt, "Corrupt preference file for skinOwned"},          // no type byte
      {"not base64!", IntArrayTextError::kCorrupt, "Corrupt preference file for skinOwned"},
      {"AwAAAAA=", IntArrayTextError::kNotInt32Array, "skinOwned is not a Int32 array"},  // a text array
      {"AA==", IntArrayTextError::kNotInt32Array, "skinOwned is not a Int32 array"},  // an empty float array
  };
  for (const auto& [text, error, message] : cases) {
    SCOPED_TRACE(std::string(text));
    const DecodedIntArray decoded = DecodeIntArray(text);
    EXPECT_EQ(decoded.error, error);
    // No partly read values may come back with an error.
    EXPECT_TRUE(decoded.values.empty());
    EXPECT_EQ(IntArrayErrorMessage("skinOwned", decoded.error), message);
  }
  EXPECT_EQ(IntArrayErrorMessage("skinOwned", IntArrayTextError::kNone), "");
}

}  // namespace
}  // namespace dm
