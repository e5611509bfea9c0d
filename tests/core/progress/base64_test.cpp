/*
 * Pins the Base64 encoder and decoder to the standard alphabet with padding, in both directions.
 * Known pairs fix the exact text, a round trip covers the full byte range, and malformed input
 * must decode to nullopt rather than to partial data.
 */
#include "core/progress/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dm {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, MatchesTheStandardVectors) {
  const struct {
    std::string_view plain;
    std::string_view encoded;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xfb\xff\xbf", "+/+/"}};
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(std::string(encoded));
    EXPECT_EQ(EncodeBase64(Bytes(plain)), encoded);
    EXPECT_EQ(DecodeBase64(encoded), Bytes(plain));
  }
}

TEST(Base64, EveryByteValueRoundTripsAtEveryPadding) {
  std::vector<std::uint8_t> all;
  for (int value = 0; value < 256; ++value) all.push_back(static_cast<std::uint8_t>(value));
  // Dropping 0, 1 or 2 leading bytes leaves 256, 255 or 254, whose remainders by 3 are 1, 0 and 2,
  // so the output ends in two, no and one padding characters.
  for (std::size_t cut = 0; cut < 3; ++cut) {
    const std::vector<std::uint8_t> bytes(all.begin() + static_cast<std::ptrdiff_t>(cut), all.end());
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
  }
}

// Covers missing, misplaced and excess padding, text after padding, whitespace and the URL-safe
// characters.
TEST(Base64, RejectsTextThatIsNotPaddedStandardBase64) {
  for (const std::string_view text :
       {"Zg", "Zg=", "Zm9vY", "Zm9v!A==", "Zm=v", "Z===", "====", "Zg==Zg==", " Zg==", "Zm9v\n", "Zm-_"}) {
    EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace dm
