/*
 * Checks font loading, metrics, kerning and glyph rasterising against real font files opened
 * through the test helpers. Metrics are mostly tested as relations and bounds instead of exact
 * values. Failure cases capture the log, because a refused request must return an empty result and
 * also leave a message.
 */
#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_capture.h"
#include "text_test_support.h"

namespace engine {
namespace {

TEST(FontLoad, OpensTheGameFontWithMetricsForItsSize) {
  const auto font = test::LoadComfortaa("Regular", 48);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Name(), "Comfortaa-Regular 48px");
  EXPECT_EQ(font->PixelSize(), 48);
  EXPECT_EQ(font->OutlinePixels(), 0);
  EXPECT_GT(font->Ascent(), 30);
  EXPECT_LT(font->Descent(), 0);
  // Descent is negative, so subtracting it adds the depth below the baseline; a line must be at
  // least as tall as both parts together.
  EXPECT_GE(font->LineSkip(), font->Ascent() - font->Descent());
  for (const char32_t codepoint : {U'A', U'\u00E9', U'\u20AC', U'\u00B0'})
    EXPECT_TRUE(font->HasGlyph(codepoint));
  EXPECT_FALSE(font->HasGlyph(U'\U0001F379')) << "emoji are not in the game font";

  const auto doubled = test::LoadComfortaa("Regular", 96);
  ASSERT_NE(doubled, nullptr);
  // Twice the pixel size should give twice the ascent, with 2 pixels allowed for rounding.
  EXPECT_NEAR(doubled->Ascent(), 2 * font->Ascent(), 2);
}

TEST(FontLoad, MissingOrBrokenFilesGiveNullAndOneLogLine) {
  const auto folder = std::filesystem::temp_directory_path() / "dm_font_load_test";
  std::filesystem::create_directories(folder);
  const auto notAFont = folder / "notes.ttf";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the font loader opens it.
  std::ofstream(notAFont) << "this is not a font";
  struct Case {
    const char* what;
    FontDef def;
  };
  // The first two cases fail on the file itself; the last two name a good font file and fail on
  // the size or outline value.
  for (const Case& c : {Case{"missing file", FontDef{folder / "Missing.ttf", 32, 0}},
                        Case{"not a font", FontDef{notAFont, 32, 0}},
                        Case{"zero size", FontDef{test::ComfortaaPath("Regular"), 0, 0}},
                        Case{"negative outline", FontDef{test::ComfortaaPath("Regular"), 32, -2}}}) {
    SCOPED_TRACE(c.what);
    // A new capture for each case keeps the count of one line from including earlier failures.
    const log::ScopedLogCapture capture;
    EXPECT_EQ(Font::Load(c.def), nullptr);
    // Stops the test on a wrong count, since the checks below read the first line.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].module, "text");
    EXPECT_NE(capture.Lines()[0].message.find(c.def.path.filename().string()), std::string::npos)
        << "the line names the file to fix: " << capture.Lines()[0].message;
  }
  std::filesystem::remove_all(folder);
}

TEST(FontKerning, PairsTheShaperTightensComeOutNegativeOthersZero) {
  const auto font = test::LoadComfortaa("Regular", 48);
  ASSERT_NE(font, nullptr);
  for (const auto& [left, right] : {std::pair{U'T', U'o'}, std::pair{U'A', U'V'}, std::pair{U'W', U'a'}}) {
    EXPECT_LT(font->Kerning(left, right), 0) << static_cast<char>(left) << static_cast<char>(right);
    // The second request for the same pair must agree with the first.
    EXPECT_EQ(font->Kerning(left, right), font->Kerning(left, right)) << "cached value stays the same";
  }
  EXPECT_EQ(font->Kerning(U'l', U'l'), 0);
  EXPECT_EQ(font->Kerning(U'1', U'1'), 0) << "figures keep their tabular spacing";
}

TEST(FontRasterise, FillGlyphsAreTrimmedToInkAndPlacedOnTheBaseline) {
  const auto font = test::LoadComfortaa("Bold", 48);
  ASSERT_NE(font, nullptr);
  const auto capital = font->Rasterise(U'E', GlyphVariant::Fill);
  const auto descender = font->Rasterise(U'j', GlyphVariant::Fill);
  const auto accented = font->Rasterise(U'\u00C9', GlyphVariant::Fill);
  const auto space = font->Rasterise(U' ', GlyphVariant::Fill);
  // A glyph may come back empty, so all four are checked before they are dereferenced.
  ASSERT_TRUE(capital && descender && accented && space);

  EXPECT_GT(capital->advance, 0);
  EXPECT_EQ(capital->coverage.size(), static_cast<std::size_t>(capital->size.x * capital->size.y));
  // bearing.y is the height of the top edge above the baseline, so bearing.y minus size.y is the
  // bottom edge: 0 for a letter standing on the baseline, negative for one that reaches below it.
  EXPECT_EQ(capital->bearing.y, capital->size.y) << "a capital E sits on the baseline";
  EXPECT_LT(descender->bearing.x, 0) << "j hooks back under the previous letter";
  EXPECT_GT(descender->size.y, descender->bearing.y) << "j reaches below the baseline";
  EXPECT_GT(accented->bearing.y, font->Ascent()) << "the accent rises above the ascent";
  EXPECT_EQ(accented->bearing.y - accented->size.y, 0) << "and the letter still sits on the baseline";
  // A space has no ink and so no bitmap, yet it must still move the pen.
  EXPECT_EQ(space->size, glm::ivec2(0));
  EXPECT_GT(space->advance, 0);

  // Trimmed: the outermost rows and columns all carry ink.
  const auto inkInRow = [&](int row) {
    for (int x = 0; x < capital->size.x; ++x) {
      // Coverage is stored row by row with no padding, so pixel (x, row) is at row * width + x.
      if (capital->coverage[static_cast<std::size_t>(row * capital->size.x + x)] > 0) return true;
    }
    return false;
  };
  EXPECT_TRUE(inkInRow(0));
  EXPECT_TRUE(inkInRow(capital->size.y - 1));
}

TEST(FontRasterise, OutlineGlyphsGrowByTheOutlineOnEverySide) {
  constexpr int kOutline = 4;
  const auto font = test::LoadComfortaa("Bold", 48, kOutline);
  ASSERT_NE(font, nullptr);
  for (const char32_t codepoint : {U'E', U'j', U'\u00C9', U'\u20AC'}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(codepoint));
    const auto fill = font->Rasterise(codepoint, GlyphVariant::Fill);
    const auto outline = font->Rasterise(codepoint, GlyphVariant::Outline);
    ASSERT_TRUE(fill && outline);
    // An equal advance keeps outline and fill aligned when a text is laid out with either.
    EXPECT_EQ(outline->advance, fill->advance);
    // With an outline of 4 the left edge moves 4 pixels left and the top 4 up, while width and
    // height grow by 8. An edge may be off by 1 pixel, and a size, which spans two edges, by 2.
    EXPECT_NEAR(outline->bearing.x, fill->bearing.x - kOutline, 1);
    EXPECT_NEAR(outline->bearing.y, fill->bearing.y + kOutline, 1);
    EXPECT_NEAR(outline->size.x, fill->size.x + 2 * kOutline, 2);
    EXPECT_NEAR(outline->size.y, fill->size.y + 2 * kOutline, 2);
  }

  const auto plain = test::LoadComfortaa("Bold", 48);
  ASSERT_NE(plain, nullptr);
  // A font loaded without an outline has no outline glyphs to give: the request returns nothing
  // and warns with the name of the setting.
  const log::ScopedLogCapture capture;
  EXPECT_FALSE(plain->Rasterise(U'E', GlyphVariant::Outline).has_value());
  EXPECT_TRUE(capture.Contains(log::Level::Warn, "outlinePixels"));
}

}  // namespace
}  // namespace engine
