#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/sprite_vertex.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"

namespace engine::test {

/// A game font copied into the build's assets ("Regular" or "Bold").
[[nodiscard]] std::filesystem::path ComfortaaPath(const std::string& face);
/// Loads a game font and fails the calling test when it cannot.
[[nodiscard]] std::unique_ptr<Font> LoadComfortaa(const std::string& face, int pixelSize,
                                                  int outlinePixels = 0);
/// Folder for pictures the tests write so a person can look at them; made on first use.
[[nodiscard]] std::filesystem::path PictureFolder();

/// Straight-alpha RGBA8 picture, rows top first.
struct Picture {
  Picture(int pictureWidth, int pictureHeight, glm::u8vec4 fill);
  [[nodiscard]] glm::u8vec4 At(int x, int y) const;
  void Set(int x, int y, glm::u8vec4 texel);

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// Draws glyph quads onto `picture` the way the sprite pipeline would (nearest texel, alpha over). Box
/// units map to pixels one to one with y up: x = column, y = picture.height - row.
void DrawQuads(std::span<const SpriteVertex> vertices, const GlyphAtlas& atlas, Picture& picture);
/// The atlas as a picture: its coverage over `background`.
[[nodiscard]] Picture AtlasPicture(const GlyphAtlas& atlas, glm::u8vec4 background);
/// Writes a PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Picture& picture);

}  // namespace engine::test
