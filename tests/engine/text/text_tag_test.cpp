/*
 * Checks ReadTextTag, which looks for a tag at one offset of a text and answers with an optional
 * holding a kind, a length and an optional colour. Three outcomes are told apart: a known tag with
 * its payload, a closed tag whose name or value is not understood, and prose that merely contains
 * a bracket, for which the outer optional is empty.
 */
#include "engine/text/text_tag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(TextTag, ColourTagsCarryTheirColourAndLength) {
  const auto open = ReadTextTag("<color=#FF8000>hot", 0);
  ASSERT_TRUE(open.has_value());
  EXPECT_EQ(open->kind, TextTagKind::PushColor);
  // The length counts both brackets, so the visible text resumes at offset 15.
  EXPECT_EQ(open->length, 15u);
  ASSERT_TRUE(open->color.has_value());
  EXPECT_FLOAT_EQ(open->color->r, 1.0f);
  EXPECT_FLOAT_EQ(open->color->g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(open->color->b, 0.0f);
  EXPECT_FLOAT_EQ(open->color->a, 1.0f);

  // Reads from offset 1, past the x. The last two of the eight hex digits are alpha: 80 hex is 128
  // of 255.
  const auto translucent = ReadTextTag("x<color=#00ff0080>", 1);
  ASSERT_TRUE(translucent.has_value() && translucent->color.has_value());
  EXPECT_FLOAT_EQ(translucent->color->g, 1.0f);
  EXPECT_FLOAT_EQ(translucent->color->a, 128.0f / 255.0f);

  const auto close = ReadTextTag("</color> after", 0);
  ASSERT_TRUE(close.has_value());
  EXPECT_EQ(close->kind, TextTagKind::PopColor);
  EXPECT_EQ(close->length, 8u);
}

TEST(TextTag, UnknownTagsAndBadColoursAreStillTagsSoTheyStayHidden) {
  struct Case {
    std::string text;
    TextTagKind kind;
    std::size_t length;
    bool hasColor;
  };
  // A PushColor without a colour is a legal result: a word, five digits or non-hex letters leave
  // the colour empty, yet the length still covers the whole tag.
  const std::vector<Case> cases{
      {"<b>bold</b>", TextTagKind::Unknown, 3, false},
      {"</size>", TextTagKind::Unknown, 7, false},
      {"<size=40>", TextTagKind::Unknown, 9, false},
      {"<color=red>", TextTagKind::PushColor, 11, false},
      {"<color=#12345>", TextTagKind::PushColor, 14, false},
      {"<color=#GG0000>", TextTagKind::PushColor, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto tag = ReadTextTag(c.text, 0);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->kind, c.kind);
    EXPECT_EQ(tag->length, c.length);
    EXPECT_EQ(tag->color.has_value(), c.hasColor);
  }
}

TEST(TextTag, AngleBracketsInProseAreNotTags) {
  // Among the rejected shapes are a missing closing bracket, a line break or a second opening
  // bracket before it, and 80 characters between the brackets.
  for (const std::string& text :
       std::vector<std::string>{"< 3 drinks", "<3", "<", "</", "<b", "<color=#ff0000", "<a<b>", "<=>",
                                "<color=#ff0000\n>", "<" + std::string(80, 'x') + ">"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadTextTag(text, 0).has_value());
  }
}

}  // namespace
}  // namespace engine
