/*
 * Draws text on the CPU so that tests can inspect pixels and save them as PNG files. A Picture
 * keeps its pixels in one RGBA8 byte array, and At and Set do the index arithmetic for both
 * drawing routines. DrawQuads and AtlasPicture fetch texels from the GlyphAtlas and blend them
 * through Over, which takes and returns straight alpha. The stb writer is compiled into this
 * translation unit with static linkage, so its functions cannot clash with another copy in the
 * program.
 */
#include "text_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::test {

std::filesystem::path ComfortaaPath(const std::string& face) {
  return std::filesystem::path(DM_ASSETS_DIR) / "Fonts" / ("Comfortaa-" + face + ".ttf");
}

std::unique_ptr<Font> LoadComfortaa(const std::string& face, int pixelSize, int outlinePixels) {
  auto font = Font::Load(FontDef{ComfortaaPath(face), pixelSize, outlinePixels});
  // A non-fatal check: the test is marked as failed but the null pointer is still returned, so
  // callers must test it before use.
  EXPECT_NE(font, nullptr) << "the build copies Comfortaa-" << face << ".ttf into the assets";
  return font;
}

std::filesystem::path PictureFolder() {
  const auto folder = std::filesystem::path(DM_ASSETS_DIR).parent_path() / "test_pictures" / "text";
  // An existing folder is not an error here, so repeated calls are fine.
  std::filesystem::create_directories(folder);
  return folder;
}

// Sizes must not be negative and their product must fit an int. Each pixel takes four bytes.
Picture::Picture(int pictureWidth, int pictureHeight, glm::u8vec4 fill)
    : width(pictureWidth),
      height(pictureHeight),
      rgba(static_cast<std::size_t>(pictureWidth * pictureHeight) * 4) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Set(x, y, fill);
  }
}

// There is no bounds check, so x and y must lie inside the picture. With a width of 10, pixel (3,
// 2) starts at byte (2 * 10 + 3) * 4 = 92.
glm::u8vec4 Picture::At(int x, int y) const {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void Picture::Set(int x, int y, glm::u8vec4 texel) {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  for (int channel = 0; channel < 4; ++channel) rgba[at + static_cast<std::size_t>(channel)] = texel[channel];
}

namespace {

// Weights each colour by its share of the coverage, then divides by the combined alpha to get back
// to straight alpha. White at alpha 0.2 over opaque black gives alpha 1 and 0.2 * 255 = 51 per
// channel.
glm::u8vec4 Over(glm::vec4 source, glm::u8vec4 destination) {
  const glm::vec4 below = glm::vec4(destination) / 255.0f;
  const float alpha = source.a + below.a * (1.0f - source.a);
  glm::vec3 color{0.0f};
  // With both alphas at zero the division would be 0 / 0; the colour stays black and fully
  // transparent instead.
  if (alpha > 0.0f) {
    color = (glm::vec3(source) * source.a + glm::vec3(below) * below.a * (1.0f - source.a)) / alpha;
  }
  return glm::u8vec4(glm::round(glm::clamp(glm::vec4(color, alpha), 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void DrawQuads(std::span<const SpriteVertex> vertices, const GlyphAtlas& atlas, Picture& picture) {
  const std::span<const std::uint8_t> texels = atlas.Pixels();
  // Six vertices form one quad. Vertex 0 must be its upper left corner and vertex 2 its lower
  // right, as no others are read; an incomplete group at the end is skipped.
  for (std::size_t quad = 0; quad + 6 <= vertices.size(); quad += 6) {
    const SpriteVertex& upperLeft = vertices[quad];
    const SpriteVertex& lowerRight = vertices[quad + 2];
    const float left = upperLeft.position.x;
    const float right = lowerRight.position.x;
    // Flips y: in a picture 100 high, a position of y = 90 becomes a top edge at row 10.
    const float top = static_cast<float>(picture.height) - upperLeft.position.y;
    const float bottom = static_cast<float>(picture.height) - lowerRight.position.y;
    // Visits the pixels the quad touches, clipped to the picture because Set and At do not check
    // their range.
    for (int row = std::max(0, static_cast<int>(std::floor(top)));
         row < std::min(picture.height, static_cast<int>(std::ceil(bottom))); ++row) {
      for (int column = std::max(0, static_cast<int>(std::floor(left)));
           column < std::min(picture.width, static_cast<int>(std::ceil(right))); ++column) {
        const glm::vec2 centre{static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f};
        // A pixel is drawn only if its centre lies in the quad, which also keeps the interpolation
        // factors between 0 and 1.
        if (centre.x < left || centre.x > right || centre.y < top || centre.y > bottom) continue;
        const glm::vec2 along{(centre.x - left) / (right - left), (centre.y - top) / (bottom - top)};
        const glm::vec2 uv = glm::mix(upperLeft.uv, lowerRight.uv, along);
        // A uv of exactly 1 would index one texel past the end, hence the clamp to the last one.
        const int texelX =
            std::clamp(static_cast<int>(uv.x * static_cast<float>(atlas.Width())), 0, atlas.Width() - 1);
        const int texelY =
            std::clamp(static_cast<int>(uv.y * static_cast<float>(atlas.Height())), 0, atlas.Height() - 1);
        const std::size_t at = (static_cast<std::size_t>(texelY) * static_cast<std::size_t>(atlas.Width()) +
                                static_cast<std::size_t>(texelX)) *
                               4;
        const glm::vec4 texel =
            glm::vec4(texels[at], texels[at + 1], texels[at + 2], texels[at + 3]) / 255.0f;
        // Reads back what is already drawn, so later quads cover earlier ones. The colour of
        // vertex 0 tints the whole quad.
        picture.Set(column, row, Over(texel * upperLeft.color, picture.At(column, row)));
      }
    }
  }
}

Picture AtlasPicture(const GlyphAtlas& atlas, glm::u8vec4 background) {
  Picture picture(atlas.Width(), atlas.Height(), background);
  const std::span<const std::uint8_t> texels = atlas.Pixels();
  for (int y = 0; y < atlas.Height(); ++y) {
    for (int x = 0; x < atlas.Width(); ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.Width()) +
                              static_cast<std::size_t>(x)) *
                             4;
      const glm::vec4 texel = glm::vec4(texels[at], texels[at + 1], texels[at + 2], texels[at + 3]) / 255.0f;
      picture.Set(x, y, Over(texel, background));
    }
  }
  return picture;
}

bool WritePng(const std::filesystem::path& path, const Picture& picture) {
  // The last argument is the row stride in bytes; width * 4 means the rows have no padding.
  return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4) != 0;
}

}  // namespace engine::test
