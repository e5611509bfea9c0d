/*
 * Feeds strings through a text layouter and checks the line counts, bounds and vertices that come
 * back. Build writes quads, Measure returns the result alone, and both look up glyphs in an atlas
 * that fills as text is laid out. Expected widths are measured with the same font, so they follow
 * its metrics. Positions grow upwards, and a box is a minimum corner plus a size, so its top is
 * min.y + size.y.
 */
#include "engine/text/text_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "engine/core/log_capture.h"
#include "text_test_support.h"

namespace engine {
namespace {

// A quad is two triangles. The tests rely on their vertex order: 0 is the top left corner with
// uvMin, 1 lies on the opposite horizontal edge, and 2 is diagonal to 0.
constexpr std::size_t kVerticesPerQuad = 6;

// GoogleTest builds a fresh fixture for each test, so atlas and layout state do not carry over
// between tests. Within a test they do: Width() also fills the atlas.
class TextLayoutTest : public ::testing::Test {
 protected:
  // Only `titles` is loaded with an outline, 4 pixels wide; the outline test relies on `regular`
  // having none.
  TextLayoutTest() {
    regular = atlas.AddFont(test::LoadComfortaa("Regular", 32));
    titles = atlas.AddFont(test::LoadComfortaa("Bold", 48, 4));
  }

  // Width of `text` on one line, in pixels (units per pixel 1).
  float Width(std::string_view text) {
    const TextLayoutResult result = layout.Measure(atlas, text, TextStyle{.font = regular}, wideBox);
    return result.boundsMax.x - result.boundsMin.x;
  }

  // Visible glyphs per line, read back from the quads: lines are a line skip apart, top-aligned.
  std::vector<int> QuadsPerLine(const std::vector<SpriteVertex>& vertices, const TextBox& box) const {
    const float top = box.min.y + box.size.y;
    const auto skip = static_cast<float>(atlas.GetFont(regular).LineSkip());
    std::map<int, int> counts;
    for (std::size_t quad = 0; quad < vertices.size(); quad += kVerticesPerQuad) {
      const float centreY = (vertices[quad].position.y + vertices[quad + 1].position.y) * 0.5f;
      ++counts[static_cast<int>(std::floor((top - centreY) / skip))];
    }
    std::vector<int> perLine;
    for (const auto& [line, count] : counts) {
      perLine.resize(static_cast<std::size_t>(line), 0);
      perLine.push_back(count);
    }
    return perLine;
  }

  GlyphAtlas atlas;
  FontId regular;
  FontId titles;
  TextLayout layout;
  const TextBox wideBox{{0.0f, 0.0f}, {4000.0f, 400.0f}};
};

std::vector<int> VisibleCounts(std::initializer_list<std::string_view> lines) {
  std::vector<int> counts;
  for (const std::string_view line : lines) {
    counts.push_back(
        static_cast<int>(std::count_if(line.begin(), line.end(), [](char c) { return c != ' '; })));
  }
  return counts;
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineAndItsBoundsInTheBox) {
  const TextBox box{{100.0f, 50.0f}, {400.0f, 200.0f}};
  const float width = Width("Mix it");
  const Font& font = atlas.GetFont(regular);
  const auto lineHeight = static_cast<float>(font.Ascent() - font.Descent());
  struct Case {
    TextAlignX alignX;
    TextAlignY alignY;
    float left;
    float top;
  };
  // Expected offsets are rounded to whole pixels: a width of 101 leaves 299, half of that is
  // 149.5, and the line starts at 100 + 150 = 250.
  const float centreLeft = 100.0f + std::round((400.0f - width) / 2.0f);
  const float rightLeft = 100.0f + std::round(400.0f - width);
  // The box top is 50 + 200 = 250, and the offset is subtracted because y grows upwards.
  const float middleTop = 250.0f - std::round((200.0f - lineHeight) / 2.0f);
  for (const Case& c : {Case{TextAlignX::Left, TextAlignY::Top, 100.0f, 250.0f},
                        Case{TextAlignX::Centre, TextAlignY::Top, centreLeft, 250.0f},
                        Case{TextAlignX::Right, TextAlignY::Top, rightLeft, 250.0f},
                        Case{TextAlignX::Left, TextAlignY::Middle, 100.0f, middleTop},
                        Case{TextAlignX::Centre, TextAlignY::Middle, centreLeft, middleTop},
                        Case{TextAlignX::Right, TextAlignY::Bottom, rightLeft, 50.0f + lineHeight}}) {
    SCOPED_TRACE(testing::Message() << "align " << static_cast<int>(c.alignX) << "/"
                                    << static_cast<int>(c.alignY));
    std::vector<SpriteVertex> vertices;
    const TextLayoutResult result = layout.Build(
        atlas, "Mix it", TextStyle{.font = regular, .alignX = c.alignX, .alignY = c.alignY}, box, vertices);
    EXPECT_EQ(result.lineCount, 1);
    EXPECT_EQ(result.quadCount, 5u);
    EXPECT_EQ(vertices.size(), 5u * kVerticesPerQuad);
    EXPECT_FLOAT_EQ(result.boundsMin.x, c.left);
    EXPECT_FLOAT_EQ(result.boundsMax.x, c.left + width);
    EXPECT_FLOAT_EQ(result.boundsMax.y, c.top);
    EXPECT_FLOAT_EQ(result.boundsMin.y, c.top - lineHeight);
    // The 'M' starts at the pen, and the quads sit inside the line's box.
    EXPECT_NEAR(vertices[0].position.x, c.left, 3.0f);
    for (const SpriteVertex& vertex : vertices) {
      EXPECT_GE(vertex.position.y, result.boundsMin.y);
      EXPECT_LE(vertex.position.y, result.boundsMax.y);
    }
  }
}

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesAndInsideWordsWiderThanTheBox) {
  const std::string sentence = "one two three four";
  struct Case {
    const char* what;
    std::string text;
    bool wrap;
    float boxWidth;
    std::vector<int> quadsPerLine;
  };
  // Box widths are measured from the text that should fit, which puts cases right at the limit: a
  // line exactly as wide as the box stays whole, and one pixel less sends its last word down.
  const std::vector<Case> cases{
      {"wrap off ignores the width", sentence, false, 50.0f, VisibleCounts({"one two three four"})},
      {"exact fit stays on one line", sentence, true, Width(sentence), VisibleCounts({"one two three four"})},
      {"last word moves down", sentence, true, Width("one two three"),
       VisibleCounts({"one two three", "four"})},
      {"one pixel short moves two", sentence, true, Width("one two three") - 1.0f,
       VisibleCounts({"one two", "three four"})},
      {"a word per line", sentence, true, Width("three"), VisibleCounts({"one", "two", "three", "four"})},
      {"runs of spaces are one break", "one    two", true, Width("one  "), VisibleCounts({"one", "two"})},
      {"long word breaks by letter", "Milkshake", true, Width("Milks"), VisibleCounts({"Milks", "hake"})},
      {"explicit breaks", "one\ntwo", false, 1000.0f, VisibleCounts({"one", "two"})},
      {"explicit empty line", "one\n\ntwo", true, 1000.0f, VisibleCounts({"one", "", "two"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextBox box{{0.0f, 0.0f}, {c.boxWidth, 600.0f}};
    std::vector<SpriteVertex> vertices;
    const TextLayoutResult result =
        layout.Build(atlas, c.text, TextStyle{.font = regular, .wrap = c.wrap}, box, vertices);
    EXPECT_EQ(QuadsPerLine(vertices, box), c.quadsPerLine);
    EXPECT_EQ(result.lineCount, static_cast<int>(c.quadsPerLine.size()));
    // With wrapping off a line may exceed the box, as in the first case. With it on, spaces at a
    // break must not push the bounds out: "one    two" has four, in a box with room for two after
    // the word.
    if (c.wrap) {
      EXPECT_LE(result.boundsMax.x - result.boundsMin.x, c.boxWidth);
    }
  }
}

TEST_F(TextLayoutTest, BoundsGrowByTheLineSpacingAndScaleWithUnitsPerPixel) {
  const Font& font = atlas.GetFont(regular);
  const auto lineHeight = static_cast<float>(font.Ascent() - font.Descent());
  const auto skip = static_cast<float>(font.LineSkip());
  struct Case {
    std::string text;
    float lineSpacing;
    float unitsPerPixel;
    float expectedHeight;
  };
  // Height is one line box plus a scaled skip for each further line: with a line box of 30 and a
  // skip of 40, three lines at spacing 1.5 take 30 + 2 * 60 = 150. A lone newline makes two empty
  // lines, which still take up height.
  for (const Case& c :
       {Case{"Lemon", 1.0f, 1.0f, lineHeight}, Case{"Lemon\nLime\nMint", 1.0f, 1.0f, lineHeight + 2 * skip},
        Case{"Lemon\nLime\nMint", 1.5f, 1.0f, lineHeight + std::round(2 * 1.5f * skip)},
        Case{"Lemon\nLime", 1.0f, 0.25f, (lineHeight + skip) * 0.25f},
        Case{"\n", 1.0f, 1.0f, lineHeight + skip}}) {
    SCOPED_TRACE(c.text);
    const TextLayoutResult result = layout.Measure(
        atlas, c.text,
        TextStyle{.font = regular, .lineSpacing = c.lineSpacing, .unitsPerPixel = c.unitsPerPixel}, wideBox);
    EXPECT_NEAR(result.boundsMax.y - result.boundsMin.y, c.expectedHeight, 1.0f * c.unitsPerPixel);
  }
  const float fullWidth = Width("Lemon");
  const TextLayoutResult quarter =
      layout.Measure(atlas, "Lemon", TextStyle{.font = regular, .unitsPerPixel = 0.25f}, wideBox);
  EXPECT_FLOAT_EQ(quarter.boundsMax.x - quarter.boundsMin.x, fullWidth * 0.25f);

  // The wrap width is in box units, so a smaller scale fits more text in the same box.
  const TextBox narrow{{0.0f, 0.0f}, {Width("one two") * 0.5f, 400.0f}};
  // At full scale the text is twice as wide as the box and breaks at its space. At 0.5 it is
  // exactly as wide and must stay whole.
  EXPECT_EQ(layout.Measure(atlas, "one two", TextStyle{.font = regular, .wrap = true}, narrow).lineCount, 2);
  EXPECT_EQ(
      layout
          .Measure(atlas, "one two", TextStyle{.font = regular, .wrap = true, .unitsPerPixel = 0.5f}, narrow)
          .lineCount,
      1);
}

TEST_F(TextLayoutTest, EmptyTextDrawsNothingAndCollapsesToTheAlignmentPoint) {
  const TextBox box{{10.0f, 20.0f}, {300.0f, 100.0f}};
  std::vector<SpriteVertex> vertices;
  const TextLayoutResult result = layout.Build(
      atlas, "", TextStyle{.font = regular, .alignX = TextAlignX::Centre, .alignY = TextAlignY::Middle}, box,
      vertices);
  EXPECT_TRUE(vertices.empty());
  EXPECT_EQ(result.lineCount, 0);
  EXPECT_EQ(result.quadCount, 0u);
  // The box centre is 10 + 300 / 2 = 160 and 20 + 100 / 2 = 70.
  EXPECT_EQ(result.boundsMin, glm::vec2(160.0f, 70.0f));
  EXPECT_EQ(result.boundsMax, result.boundsMin);
  EXPECT_EQ(layout.Build(atlas, "   ", TextStyle{.font = regular}, box, vertices).quadCount, 0u);
  EXPECT_TRUE(vertices.empty()) << "spaces move the pen but draw nothing";
}

TEST_F(TextLayoutTest, AccentsAndSymbolsDrawAsTheirOwnGlyphs) {
  const log::ScopedLogCapture capture;
  std::vector<SpriteVertex> vertices;
  const TextLayoutResult result =
      layout.Build(atlas, "Café 4,50 € 22°", TextStyle{.font = regular}, wideBox, vertices);
  // Four letters, four characters of the price, the euro sign and three for the temperature; a
  // multi-byte UTF-8 sequence counts as one glyph.
  EXPECT_EQ(result.quadCount, 12u);
  EXPECT_TRUE(capture.Lines().empty()) << "no glyph fell back to '?'";
  const Glyph e = atlas.GetGlyph(regular, U'e', GlyphVariant::Fill);
  const Glyph eAcute = atlas.GetGlyph(regular, U'\u00E9', GlyphVariant::Fill);
  EXPECT_EQ(vertices[3 * kVerticesPerQuad].uv, eAcute.uvMin) << "fourth quad is the é";
  EXPECT_NE(eAcute.uvMin, e.uvMin);

  // The four bytes are the UTF-8 form of U+1F379, which the font lacks, so they become a single
  // '?' after the a.
  EXPECT_EQ(layout.Build(atlas, "a\xF0\x9F\x8D\xB9", TextStyle{.font = regular}, wideBox, vertices).quadCount,
            2u);
  EXPECT_TRUE(capture.Contains(log::Level::Warn, "U+1F379"));
}

TEST_F(TextLayoutTest, KerningPullsPairsTogether) {
  const Glyph capitalT = atlas.GetGlyph(regular, U'T', GlyphVariant::Fill);
  const Glyph o = atlas.GetGlyph(regular, U'o', GlyphVariant::Fill);
  const float kerning = atlas.Kerning(regular, U'T', U'o');
  // With no kerning between the pair, the width check would also pass for a layout that ignores
  // it.
  ASSERT_LT(kerning, -1.0f);
  EXPECT_FLOAT_EQ(Width("To"), capitalT.advance + o.advance + kerning);
  // A line that starts after a break does not carry the kerning of the pair across it.
  std::vector<SpriteVertex> vertices;
  (void)layout.Build(atlas, "T\no", TextStyle{.font = regular}, wideBox, vertices);
  ASSERT_EQ(vertices.size(), 2 * kVerticesPerQuad);
  // The box starts at x 0, so the o sits at its bearing alone; kerning carried across the break
  // would shift it left by more than a pixel.
  EXPECT_FLOAT_EQ(vertices[kVerticesPerQuad].position.x, static_cast<float>(o.bearing.x));
}

TEST_F(TextLayoutTest, OutlinesAreDrawnBehindEveryFillInTheirOwnColour) {
  const TextStyle title{.font = titles, .color = {1.0f, 0.8f, 0.6f, 1.0f}, .outline = true};
  std::vector<SpriteVertex> vertices;
  const TextLayoutResult result = layout.Build(atlas, "Yum!", title, wideBox, vertices);
  ASSERT_EQ(result.quadCount, 8u);
  ASSERT_EQ(vertices.size(), 8u * kVerticesPerQuad);
  // The four outlines come first and the fills follow. Were the layers interleaved per letter, one
  // letter's outline could cover its neighbour's fill.
  for (std::size_t quad = 0; quad < 8; ++quad) {
    const glm::vec4 expected = quad < 4 ? kTitleOutlineColor : title.color;
    EXPECT_EQ(vertices[quad * kVerticesPerQuad].color, expected) << "quad " << quad;
  }
  // A letter's fill is four quads after its outline. The outline bitmap reaches 4 pixels further
  // out, so its top left corner lies 4 to the left of and 4 above the fill's.
  for (std::size_t letter = 0; letter < 4; ++letter) {
    const SpriteVertex& outlineCorner = vertices[letter * kVerticesPerQuad];
    const SpriteVertex& fillCorner = vertices[(letter + 4) * kVerticesPerQuad];
    EXPECT_NEAR(fillCorner.position.x - outlineCorner.position.x, 4.0f, 1.0f);
    EXPECT_NEAR(outlineCorner.position.y - fillCorner.position.y, 4.0f, 1.0f);
  }

  const log::ScopedLogCapture capture;
  const TextLayoutResult plain =
      layout.Build(atlas, "Yum", TextStyle{.font = regular, .outline = true}, wideBox, vertices);
  EXPECT_EQ(plain.quadCount, 3u) << "a font without an outline draws the fill alone";
  EXPECT_TRUE(capture.Contains(log::Level::Warn, "outline"));
}

TEST_F(TextLayoutTest, ColourTagsTintTheirRunAndUnknownTagsAreHidden) {
  std::vector<SpriteVertex> vertices;
  const TextStyle style{.font = regular, .color = {0.2f, 0.2f, 0.2f, 1.0f}};
  const TextLayoutResult result = layout.Build(
      atlas, "a<color=#ff0000>b<color=#0000ff>c</color>d</color>e<b>f</b> 1 < 2", style, wideBox, vertices);
  ASSERT_EQ(result.quadCount, 9u) << "a b c d e f 1 < 2, without any tag text";
  // Closing a colour returns to the enclosing one, not straight to the style's: d is red again
  // after the blue c, and e has the base colour. The unknown b tag vanishes but its f still
  // prints.
  const std::vector<glm::vec4> expected{style.color,  {1, 0, 0, 1}, {0, 0, 1, 1},
                                        {1, 0, 0, 1}, style.color,  style.color};
  for (std::size_t letter = 0; letter < expected.size(); ++letter) {
    EXPECT_EQ(vertices[letter * kVerticesPerQuad].color, expected[letter]) << "letter " << letter;
  }
  const Glyph less = atlas.GetGlyph(regular, U'<', GlyphVariant::Fill);
  EXPECT_EQ(vertices[7 * kVerticesPerQuad].uv, less.uvMin) << "a '<' in prose prints";

  const TextLayoutResult raw =
      layout.Build(atlas, "<b>x</b>", TextStyle{.font = regular, .richText = false}, wideBox, vertices);
  EXPECT_EQ(raw.quadCount, 8u) << "with rich text off every character prints";
}

TEST_F(TextLayoutTest, AWarmedLayoutAllocatesNothing) {
  const std::string text = "Level 12 complete!\nYou earned 4,50 € and <color=#ffcc00>3 stars</color>";
  const TextStyle style{.font = titles, .outline = true, .alignX = TextAlignX::Centre, .wrap = true};
  const TextBox box{{0.0f, 0.0f}, {500.0f, 400.0f}};
  std::vector<SpriteVertex> vertices;
  (void)layout.Build(atlas, text, style, box, vertices);
  // The build above did the one-off work of packing glyphs and growing buffers. The clear() below
  // keeps the vector's capacity, so the second build can refill the same storage.
  const std::vector<SpriteVertex> first = vertices;
  const std::size_t capacity = vertices.capacity();
  vertices.clear();

  {
    const test::ScopedAllocationCount probe;
    const std::vector<int> allocates(8);
    ASSERT_GT(probe.Count(), 0u) << "the counter must see allocations for the next check to mean anything";
  }
  const test::ScopedAllocationCount allocations;
  (void)layout.Build(atlas, text, style, box, vertices);
  (void)layout.Measure(atlas, text, style, box);
  EXPECT_EQ(allocations.Count(), 0u);
  EXPECT_EQ(vertices.capacity(), capacity);
  ASSERT_EQ(vertices.size(), first.size());
  for (std::size_t index = 0; index < first.size(); ++index) {
    ASSERT_EQ(vertices[index].position, first[index].position) << "vertex " << index;
  }
}

TEST_F(TextLayoutTest, AnAtlasClearedMidLayoutIsLaidOutAgainWithLiveGlyphs) {
  // More filler each time, until laying out the text is what overflows the atlas.
  const std::u32string filler = U"QWERTYUIOPASDFGHJKLZXCVBNM";
  for (std::size_t fillerCount = 1; fillerCount <= filler.size(); ++fillerCount) {
    // A new atlas for each attempt, holding one more filler glyph than the last, moves the
    // overflow point until it falls inside Build.
    GlyphAtlas small(GlyphAtlasDef{160, 160, 1});
    const FontId font = small.AddFont(test::LoadComfortaa("Bold", 40));
    for (std::size_t index = 0; index < fillerCount; ++index) {
      (void)small.GetGlyph(font, filler[index], GlyphVariant::Fill);
    }
    const std::uint32_t before = small.Generation();
    std::vector<SpriteVertex> vertices;
    const TextLayoutResult result =
        layout.Build(small, "Lime Soda", TextStyle{.font = font}, wideBox, vertices);
    // The generation was read after the filler, so a change can only come from Build. Attempts
    // without one prove nothing and are skipped; the first with one is checked and ends the test.
    if (small.Generation() == before) continue;

    SCOPED_TRACE(testing::Message() << fillerCount << " filler glyphs");
    EXPECT_EQ(result.atlasGeneration, small.Generation());
    ASSERT_EQ(result.quadCount, 8u);
    for (std::size_t quad = 0; quad < 8; ++quad) {
      // Quads kept from before the wipe would point at texels that are now blank or hold another
      // letter. The uv values of two diagonal corners, times the atlas size of 160, give the texel
      // range to search for ink.
      const SpriteVertex& corner = vertices[quad * kVerticesPerQuad];
      const SpriteVertex& opposite = vertices[quad * kVerticesPerQuad + 2];
      int inked = 0;
      for (int y = static_cast<int>(corner.uv.y * 160.0f); y < static_cast<int>(opposite.uv.y * 160.0f);
           ++y) {
        for (int x = static_cast<int>(corner.uv.x * 160.0f); x < static_cast<int>(opposite.uv.x * 160.0f);
             ++x) {
          inked += small.Pixels()[static_cast<std::size_t>(y * 160 + x) * 4 + 3] > 0 ? 1 : 0;
        }
      }
      EXPECT_GT(inked, 20) << "quad " << quad << " points at wiped texels";
    }
    return;
  }
  FAIL() << "no amount of filler made the layout clear the atlas";
}

}  // namespace
}  // namespace engine
