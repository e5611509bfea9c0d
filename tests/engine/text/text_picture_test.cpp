/*
 * Renders laid-out text into pictures and inspects the pixels. Quads from Build are drawn through
 * the atlas onto a canvas; one test compares the result with SDL_ttf's rendering of the same line,
 * the other searches the canvas for gaps in a title's outline. Both also write PNG files to the
 * picture folder for viewing, and fail if that does not succeed.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/text_layout.h"
#include "text_test_support.h"

namespace engine {
namespace {

struct FaceCloser {
  void operator()(TTF_Font* face) const noexcept { TTF_CloseFont(face); }
};
struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const noexcept { SDL_FreeSurface(surface); }
};

// The font library's own rendering of a whole line, as a white coverage picture.
test::Picture ReferenceLine(const std::string& face, int pixelSize, const std::string& text) {
  // A font held open keeps the library initialised for the calls below.
  const auto keepAlive = test::LoadComfortaa(face, pixelSize);
  // Declared after keepAlive and so destroyed before it: the face and the surfaces are released
  // while the library is still initialised.
  const std::unique_ptr<TTF_Font, FaceCloser> font(
      TTF_OpenFont(test::ComfortaaPath(face).c_str(), pixelSize));
  EXPECT_NE(font, nullptr) << TTF_GetError();
  const std::unique_ptr<SDL_Surface, SurfaceFreer> rendered(
      TTF_RenderUTF8_Blended(font.get(), text.c_str(), SDL_Color{255, 255, 255, 255}));
  EXPECT_NE(rendered, nullptr) << TTF_GetError();
  // On little-endian machines this format stores bytes as red, green, blue, alpha, which is why
  // the loop reads alpha at offset 3.
  const std::unique_ptr<SDL_Surface, SurfaceFreer> surface(
      SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ABGR8888, 0));
  test::Picture picture(surface->w, surface->h, {255, 255, 255, 0});
  for (int y = 0; y < surface->h; ++y) {
    // Rows are stepped by pitch, in bytes, since SDL may pad them beyond w * 4.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) picture.Set(x, y, {255, 255, 255, row[x * 4 + 3]});
  }
  return picture;
}

TEST(TextPicture, ALaidOutLineMatchesTheFontLibrarysOwnRendering) {
  // Kerned pairs (Ta, Av, vo, Ca), an accent, symbols and figures.
  const std::string text = "Tasty Avocado Caf\u00e9 4,50 \u20ac 22\u00b0";
  GlyphAtlas atlas;
  const FontId font = atlas.AddFont(test::LoadComfortaa("Regular", 40));
  const test::Picture reference = ReferenceLine("Regular", 40, text);

  test::Picture ours(reference.width, reference.height, {255, 255, 255, 0});
  // The box has the reference's size, so both lines start at the same corner and texels can be
  // compared one to one.
  const TextBox box{{0.0f, 0.0f}, {static_cast<float>(ours.width), static_cast<float>(ours.height)}};
  std::vector<SpriteVertex> vertices;
  (void)TextLayout().Build(atlas, text, TextStyle{.font = font}, box, vertices);
  test::DrawQuads(vertices, atlas, ours);

  // Ours in red, the library's in green: yellow where they agree.
  test::Picture both(ours.width, ours.height, {0, 0, 0, 255});
  int differing = 0;
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      both.Set(x, y, {ours.At(x, y).a, reference.At(x, y).a, 0, 255});
      // A difference of up to 8 levels out of 255 is tolerated; a single texel beyond that fails
      // the test.
      differing += std::abs(int{ours.At(x, y).a} - int{reference.At(x, y).a}) > 8 ? 1 : 0;
    }
  }
  EXPECT_TRUE(test::WritePng(test::PictureFolder() / "line_compared.png", both));
  EXPECT_EQ(differing, 0) << "glyph placement or kerning drifted; see line_compared.png in "
                          << test::PictureFolder();
}

TEST(TextPicture, AnOutlinedTitleKeepsItsFillInsideTheOutline) {
  GlyphAtlas atlas;
  const FontId title = atlas.AddFont(test::LoadComfortaa("Bold", 72, 6));
  const FontId body = atlas.AddFont(test::LoadComfortaa("Regular", 36));
  constexpr glm::u8vec4 kCream{253, 244, 227, 255};
  test::Picture picture(720, 400, kCream);
  const TextBox box{{20.0f, 20.0f}, {680.0f, 360.0f}};
  const glm::vec4 peach{1.0f, 0.72f, 0.55f, 1.0f};
  std::vector<SpriteVertex> titleVertices;
  (void)TextLayout().Build(
      atlas, "Level 12 complete!",
      TextStyle{.font = title, .color = peach, .outline = true, .alignX = TextAlignX::Centre, .wrap = true},
      box, titleVertices);
  test::DrawQuads(titleVertices, atlas, picture);

  // Every texel that is mostly fill has no bare background next to it: the outline surrounds the letters.
  const glm::u8vec4 fill(glm::round(peach * 255.0f));
  int fillTexels = 0;
  int exposed = 0;
  // Channels are widened to signed integers first, as 3 - 5 in unsigned bytes would wrap to 254.
  const auto near = [](glm::u8vec4 a, glm::u8vec4 b) {
    return glm::all(glm::lessThanEqual(glm::abs(glm::ivec4(a) - glm::ivec4(b)), glm::ivec4(6)));
  };
  // The picture's border is left out so that the four neighbours exist.
  for (int y = 1; y + 1 < picture.height; ++y) {
    for (int x = 1; x + 1 < picture.width; ++x) {
      if (!near(picture.At(x, y), fill)) continue;
      ++fillTexels;
      for (const glm::ivec2 step :
           {glm::ivec2{1, 0}, glm::ivec2{-1, 0}, glm::ivec2{0, 1}, glm::ivec2{0, -1}}) {
        exposed += picture.At(x + step.x, y + step.y) == kCream ? 1 : 0;
      }
    }
  }
  // Guards the next check, which would pass trivially if no fill had been drawn.
  EXPECT_GT(fillTexels, 5000);
  EXPECT_EQ(exposed, 0);

  // The body text is drawn after the title's texels were inspected and from its own vertex list,
  // so it neither affects the counts nor draws the title twice. Both texts share the box, with the
  // body aligned to its bottom.
  std::vector<SpriteVertex> bodyVertices;
  (void)TextLayout().Build(
      atlas,
      "You mixed a <color=#3fa88b>Mint Lemonade</color> for 4,50 \u20ac. Served at 6\u00b0, tr\u00e8s bien!",
      TextStyle{.font = body,
                .color = kTitleOutlineColor,
                .alignX = TextAlignX::Centre,
                .alignY = TextAlignY::Bottom,
                .wrap = true},
      box, bodyVertices);
  test::DrawQuads(bodyVertices, atlas, picture);
  EXPECT_TRUE(test::WritePng(test::PictureFolder() / "title_card.png", picture));
  EXPECT_TRUE(
      test::WritePng(test::PictureFolder() / "atlas.png", test::AtlasPicture(atlas, {40, 20, 40, 255})));
}

}  // namespace
}  // namespace engine
