#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/sprite_vertex.h"

namespace fx_test {

/// How the raster samples a texture coordinate: a plain white texture or a round sprite.
enum class SampledTexture { White, Disc };

/// A small software target for looking at geometry: fills triangles with interpolated colour,
/// blends straight alpha over the background, and writes the picture as a PNG.
class CpuRaster {
 public:
  /// `width` x `height` pixels showing the world rectangle from `worldMin` to `worldMax`.
  CpuRaster(int width, int height, glm::vec2 worldMin, glm::vec2 worldMax, glm::vec4 background);

  /// Draws indexed triangles over what is already there.
  void Fill(const std::vector<engine::SpriteVertex>& vertices, const std::vector<std::uint32_t>& indices,
            SampledTexture texture = SampledTexture::White);
  /// Colour of one pixel (row 0 at the top); throws outside the raster.
  [[nodiscard]] glm::vec4 At(int x, int y) const;
  /// Pixel holding a world point, row 0 at the top.
  [[nodiscard]] glm::ivec2 PixelOf(glm::vec2 world) const noexcept;
  [[nodiscard]] int width() const noexcept { return pixelWidth; }
  [[nodiscard]] int height() const noexcept { return pixelHeight; }
  /// Writes the picture, making the folder if needed; false when the file could not be written.
  [[nodiscard]] bool WritePng(const std::filesystem::path& file) const;

 private:
  void FillTriangle(const engine::SpriteVertex& a, const engine::SpriteVertex& b,
                    const engine::SpriteVertex& c, SampledTexture texture);
  [[nodiscard]] glm::vec2 ToScreen(const glm::vec3& world) const noexcept;

  int pixelWidth;
  int pixelHeight;
  glm::vec2 viewMin;
  glm::vec2 viewMax;
  std::vector<glm::vec4> pixels;
};

/// Folder under the build tree where looked-at pictures go.
[[nodiscard]] std::filesystem::path SnapshotFolder();

}  // namespace fx_test
