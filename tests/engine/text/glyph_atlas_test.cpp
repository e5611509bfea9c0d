/*
 * Checks a glyph cache that packs rasterised letters into one RGBA texture. A test passes a font
 * to AddFont and uses the returned id with GetGlyph; TexelRect turns the glyph's texture
 * coordinates back into texels, where AlphaAt can look at the ink. Generation() shows whether the
 * atlas was wiped in between, which matters because rectangles taken before a wipe no longer
 * describe live texels.
 */
#include "engine/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "text_test_support.h"

namespace engine {
namespace {

// Texels are stored row by row in four bytes with alpha last. In a 128 wide atlas, texel (1, 2)
// has its alpha at byte (2 * 128 + 1) * 4 + 3 = 1031.
std::uint8_t AlphaAt(const GlyphAtlas& atlas, int x, int y) {
  return atlas.Pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.Width()) +
                         static_cast<std::size_t>(x)) *
                            4 +
                        3];
}

// Adding 0.5 before the cast rounds to the nearest texel: 2.9999 gives 3, where truncation alone
// would give 2. The size is already in pixels.
PixelRect TexelRect(const GlyphAtlas& atlas, const Glyph& glyph) {
  return PixelRect{static_cast<int>(glyph.uvMin.x * static_cast<float>(atlas.Width()) + 0.5f),
                   static_cast<int>(glyph.uvMin.y * static_cast<float>(atlas.Height()) + 0.5f), glyph.size.x,
                   glyph.size.y};
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

TEST(GlyphAtlas, EachGlyphIsRasterisedOnceAndFillAndOutlineAreSeparate) {
  GlyphAtlas atlas;
  const FontId font = atlas.AddFont(test::LoadComfortaa("Bold", 40, 3));
  std::vector<Glyph> first;
  for (const char32_t codepoint : std::u32string(U"Hello")) {
    first.push_back(atlas.GetGlyph(font, codepoint, GlyphVariant::Fill));
  }
  EXPECT_EQ(atlas.RasterisedGlyphCount(), 4u) << "H, e, l, o";
  for (std::size_t index = 0; index < first.size(); ++index) {
    const Glyph again = atlas.GetGlyph(font, U"Hello"[index], GlyphVariant::Fill);
    EXPECT_EQ(again.uvMin, first[index].uvMin);
    EXPECT_EQ(again.size, first[index].size);
  }
  EXPECT_EQ(atlas.RasterisedGlyphCount(), 4u) << "the second pass is all cache hits";

  // Fill and outline are cached apart, so this H costs one more rasterisation and gets its own,
  // wider place. The equal advance lets both layers share a pen position.
  const Glyph outline = atlas.GetGlyph(font, U'H', GlyphVariant::Outline);
  EXPECT_EQ(atlas.RasterisedGlyphCount(), 5u);
  EXPECT_NE(outline.uvMin, first[0].uvMin);
  EXPECT_GT(outline.size.x, first[0].size.x);
  EXPECT_EQ(outline.advance, first[0].advance);
  EXPECT_EQ(atlas.CachedGlyphCount(), 5u);
}

TEST(GlyphAtlas, PackedGlyphsNeverOverlapAndHoldExactlyTheirCoverage) {
  constexpr int kPadding = 2;
  GlyphAtlas atlas(GlyphAtlasDef{1024, 1024, kPadding});
  const FontId regular = atlas.AddFont(test::LoadComfortaa("Regular", 36));
  const FontId bold = atlas.AddFont(test::LoadComfortaa("Bold", 52, 4));
  // A second load of the same font, kept out of the atlas, supplies the bitmap for the final texel
  // comparison.
  const auto reference = test::LoadComfortaa("Bold", 52, 4);
  ASSERT_NE(reference, nullptr);

  std::u32string codepoints = U"\u00E9\u00E8\u00E0\u00FC\u00C9\u20AC\u00B0";
  // Starts at '!' because a space has no texels and would fail the size check. The 94 ASCII
  // characters plus 7 others, in three font and variant pairs, give 303 rectangles.
  for (char32_t ascii = U'!'; ascii <= U'~'; ++ascii) codepoints.push_back(ascii);
  std::vector<PixelRect> rects;
  for (const char32_t codepoint : codepoints) {
    for (const auto& [font, variant] :
         {std::pair{regular, GlyphVariant::Fill}, std::pair{bold, GlyphVariant::Fill},
          std::pair{bold, GlyphVariant::Outline}}) {
      const Glyph glyph = atlas.GetGlyph(font, codepoint, variant);
      ASSERT_GT(glyph.size.x, 0);
      rects.push_back(TexelRect(atlas, glyph));
    }
  }
  ASSERT_EQ(atlas.Generation(), 0u) << "everything fits: the test is about packing, not clearing";

  const PixelRect inside{kPadding, kPadding, atlas.Width() - 2 * kPadding, atlas.Height() - 2 * kPadding};
  for (std::size_t index = 0; index < rects.size(); ++index) {
    ASSERT_TRUE(Contains(inside, rects[index])) << "glyph " << index;
    // One rectangle of the pair grows by the padding on each side, so the comparisons demand a gap
    // of at least 2. A glyph spanning x 2 to 12 grows to 14: a neighbour starting at 14 passes,
    // one at 13 fails.
    const PixelRect grown{rects[index].x - kPadding, rects[index].y - kPadding,
                          rects[index].width + 2 * kPadding, rects[index].height + 2 * kPadding};
    for (std::size_t other = index + 1; other < rects.size(); ++other) {
      const PixelRect& b = rects[other];
      const bool overlap = grown.x < b.x + b.width && b.x < grown.x + grown.width &&
                           grown.y < b.y + b.height && b.y < grown.y + grown.height;
      ASSERT_FALSE(overlap) << "glyphs " << index << " and " << other << " are closer than the padding";
    }
  }

  // Every inked texel belongs to a glyph, and a glyph's texels are its coverage, unchanged.
  std::size_t inkInRects = 0;
  // The rectangles are disjoint by now, so no texel is counted twice. A stray inked texel in the
  // padding would raise the second total alone.
  for (const PixelRect& rect : rects) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      for (int x = rect.x; x < rect.x + rect.width; ++x) inkInRects += AlphaAt(atlas, x, y) > 0 ? 1 : 0;
    }
  }
  std::size_t inkEverywhere = 0;
  for (int y = 0; y < atlas.Height(); ++y) {
    for (int x = 0; x < atlas.Width(); ++x) inkEverywhere += AlphaAt(atlas, x, y) > 0 ? 1 : 0;
  }
  EXPECT_EQ(inkEverywhere, inkInRects);
  const Glyph euro = atlas.GetGlyph(bold, U'\u20AC', GlyphVariant::Outline);
  const auto bitmap = reference->Rasterise(U'\u20AC', GlyphVariant::Outline);
  ASSERT_TRUE(bitmap.has_value());
  ASSERT_EQ(euro.size, bitmap->size);
  const PixelRect rect = TexelRect(atlas, euro);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      ASSERT_EQ(AlphaAt(atlas, rect.x + x, rect.y + y),
                bitmap->coverage[static_cast<std::size_t>(y * rect.width + x)]);
    }
  }
}

// Taking the dirty rectangle also resets it. The first take removes the whole-atlas upload that a
// new atlas starts with, so the later takes report glyph changes alone.
TEST(GlyphAtlas, DirtyRectCoversNewGlyphsUntilTaken) {
  GlyphAtlas atlas;
  const FontId font = atlas.AddFont(test::LoadComfortaa("Regular", 32));
  EXPECT_EQ(atlas.TakeDirtyRect(), (PixelRect{0, 0, atlas.Width(), atlas.Height()}))
      << "first upload is whole";
  EXPECT_FALSE(atlas.TakeDirtyRect().has_value());

  const PixelRect a = TexelRect(atlas, atlas.GetGlyph(font, U'a', GlyphVariant::Fill));
  const PixelRect b = TexelRect(atlas, atlas.GetGlyph(font, U'b', GlyphVariant::Fill));
  const auto dirty = atlas.TakeDirtyRect();
  ASSERT_TRUE(dirty.has_value());
  EXPECT_TRUE(Contains(*dirty, a));
  EXPECT_TRUE(Contains(*dirty, b));
  // The factor 4 leaves slack for padding and placement: two 20x20 glyphs allow 4 * 40 * 20 = 3200
  // texels.
  EXPECT_LE(dirty->width * dirty->height, 4 * (a.width + b.width) * std::max(a.height, b.height))
      << "only the changed corner is uploaded";

  (void)atlas.GetGlyph(font, U'a', GlyphVariant::Fill);
  (void)atlas.GetGlyph(font, U' ', GlyphVariant::Fill);
  EXPECT_FALSE(atlas.TakeDirtyRect().has_value()) << "cache hits and blanks change no texel";
}

TEST(GlyphAtlas, AFullAtlasIsClearedWithOneLogLineAndKeepsServingGlyphs) {
  GlyphAtlas atlas(GlyphAtlasDef{128, 128, 1});
  const FontId font = atlas.AddFont(test::LoadComfortaa("Bold", 40));
  const log::ScopedLogCapture capture;
  Glyph last;
  for (int round = 0; round < 3; ++round) {
    for (char32_t codepoint = U'A'; codepoint <= U'Z'; ++codepoint) {
      last = atlas.GetGlyph(font, codepoint, GlyphVariant::Fill);
      ASSERT_GT(last.size.x, 0) << "a cleared atlas still packs the glyph that did not fit";
    }
  }
  EXPECT_GE(atlas.Generation(), 2u) << "26 capitals at 40px do not fit 128x128";
  EXPECT_EQ(capture.Lines().size(), 1u) << "one warning, however often it fills up";
  EXPECT_TRUE(capture.Contains(log::Level::Warn, "full"));
  EXPECT_EQ(atlas.TakeDirtyRect(), (PixelRect{0, 0, 128, 128})) << "a clear re-uploads everything";

  // The last glyph was packed after the latest clear, so its coordinates are live; earlier ones
  // may point at reused texels.
  const PixelRect rect = TexelRect(atlas, last);
  int inked = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) inked += AlphaAt(atlas, x, y) > 0 ? 1 : 0;
  }
  EXPECT_GT(inked, rect.width * rect.height / 4) << "the newest Z is really in the pixels";
}

// Fetching '?' first fixes its place in the atlas; the missing codepoint must then return that
// same place, and asking again must add no log line.
TEST(GlyphAtlas, GlyphsTheFontLacksDrawAsQuestionMarkWithOneLogLine) {
  GlyphAtlas atlas;
  const FontId font = atlas.AddFont(test::LoadComfortaa("Regular", 32));
  const Glyph question = atlas.GetGlyph(font, U'?', GlyphVariant::Fill);
  const log::ScopedLogCapture capture;
  const Glyph cocktail = atlas.GetGlyph(font, U'\U0001F379', GlyphVariant::Fill);
  (void)atlas.GetGlyph(font, U'\U0001F379', GlyphVariant::Fill);
  EXPECT_EQ(cocktail.uvMin, question.uvMin);
  EXPECT_EQ(cocktail.size, question.size);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_NE(capture.Lines()[0].message.find("U+1F379"), std::string::npos) << capture.Lines()[0].message;
}

// A clear makes room for a glyph that did not fit, but even an empty 32x32 atlas cannot hold this
// W. The glyph therefore gets zero size, and the generation stays 0 because nothing was wiped.
TEST(GlyphAtlas, AGlyphBiggerThanTheAtlasIsLeftBlankNotLooped) {
  GlyphAtlas atlas(GlyphAtlasDef{32, 32, 1});
  const FontId font = atlas.AddFont(test::LoadComfortaa("Bold", 64));
  const log::ScopedLogCapture capture;
  const Glyph huge = atlas.GetGlyph(font, U'W', GlyphVariant::Fill);
  EXPECT_EQ(huge.size, glm::ivec2(0));
  EXPECT_GT(huge.advance, 0) << "the pen still moves past it";
  EXPECT_EQ(atlas.Generation(), 0u) << "clearing would not have helped";
  EXPECT_TRUE(capture.Contains(log::Level::Warn, "bigger than"));
}

}  // namespace
}  // namespace engine
