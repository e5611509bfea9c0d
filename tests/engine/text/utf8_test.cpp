/*
 * Pins down both directions of the UTF-8 conversion. DecodeUtf8 reads one code point at an offset
 * and moves that offset past it, while EncodeUtf8 fills a buffer of up to four bytes and returns
 * how many it used, or 0 for a value it refuses. DecodeAll repeats the decoder to the end of a
 * text, so its result also shows where reading resumes after an error.
 */
#include "engine/text/utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<char32_t> DecodeAll(std::string_view text) {
  std::vector<char32_t> codepoints;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t before = offset;
    codepoints.push_back(DecodeUtf8(text, offset));
    // The loop ends only when the offset reaches the size, so it depends on this progress.
    EXPECT_GT(offset, before) << "decoding must always move on";
  }
  return codepoints;
}

TEST(Utf8Decode, ReadsOneToFourByteSequences) {
  using ::testing::ElementsAre;
  EXPECT_THAT(DecodeAll("Ab"), ElementsAre(U'A', U'b'));
  EXPECT_THAT(DecodeAll("caf\xC3\xA9"), ElementsAre(U'c', U'a', U'f', U'\u00E9'));
  EXPECT_THAT(DecodeAll("4\xE2\x82\xAC"), ElementsAre(U'4', U'\u20AC'));
  EXPECT_THAT(DecodeAll("22\xC2\xB0"), ElementsAre(U'2', U'2', U'\u00B0'));
  EXPECT_THAT(DecodeAll("\xF0\x9F\x8D\xB9!"), ElementsAre(U'\U0001F379', U'!'));
  EXPECT_THAT(DecodeAll("\xF4\x8F\xBF\xBF"), ElementsAre(U'\U0010FFFF'));
}

TEST(Utf8Decode, MalformedBytesBecomeOneReplacementEachAndDecodingResumes) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> expected;
  };
  const char32_t bad = kReplacementCharacter;
  // Each bad byte gets its own replacement: the cut-off E2 82 yields two, and C3 before z consumes
  // only itself, so z survives. The FF literal is split because the letter a is a hex digit and
  // would join the escape.
  const std::vector<Case> cases{
      {"lone continuation byte", "a\x80z", {U'a', bad, U'z'}},
      {"lead byte followed by ASCII", "\xC3z", {bad, U'z'}},
      {"truncated at the end", "ok\xE2\x82", {U'o', U'k', bad, bad}},
      {"overlong slash", "\xC0\xAF", {bad, bad}},
      {"overlong three-byte", "\xE0\x80\xAF", {bad, bad, bad}},
      {"surrogate half", "\xED\xA0\x80", {bad, bad, bad}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
      {"invalid lead byte",
       "\xFF"
       "a",
       {bad, U'a'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeAll(c.bytes), c.expected);
  }
}

TEST(Utf8Encode, RoundTripsThroughTheDecoderAndRefusesNonScalars) {
  for (const char32_t codepoint : {U'A', U'\u00E9', U'\u20AC', U'\uFFFD', U'\U0001F379', U'\U0010FFFF'}) {
    char bytes[4]{};
    const std::size_t length = EncodeUtf8(codepoint, bytes);
    ASSERT_GT(length, 0u);
    std::size_t offset = 0;
    EXPECT_EQ(DecodeUtf8(std::string_view(bytes, length), offset), codepoint);
    EXPECT_EQ(offset, length);
  }
  char bytes[4]{};
  // D800 is the first surrogate, and 110000 hex is one past the last code point.
  EXPECT_EQ(EncodeUtf8(0xD800, bytes), 0u);
  EXPECT_EQ(EncodeUtf8(0x110000, bytes), 0u);
}

}  // namespace
}  // namespace engine
