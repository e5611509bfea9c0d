/*
 * Draws triangles in software so that tests can inspect and save effect geometry without a
 * graphics device. The constructor fills the pixels with the background; each Fill then maps
 * vertices from world to pixel space and blends over what is already there, so the order of Fill
 * calls decides what lies on top. At and PixelOf read the result back, and WritePng saves it.
 */
#include "engine/fx/cpu_raster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fx_test {
namespace {

// Cross product of the edge and the vector to the point: twice the signed area of that triangle.
// From (0,0) to (4,0) with point (1,2) it gives 4 * 2 - 0 = 8; the sign tells the side.
float EdgeSide(glm::vec2 from, glm::vec2 to, glm::vec2 point) noexcept {
  return (to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x);
}

float Sample(SampledTexture texture, glm::vec2 uv) noexcept {
  if (texture == SampledTexture::White) return 1.0f;
  constexpr float kEdgeSoftness = 0.04f;  // in uv units, roughly what a filtered sprite edge looks like
  // The fade lies just inside the disc's radius of 0.5: full up to distance 0.46, half at 0.48,
  // zero from 0.5 outwards.
  return std::clamp((0.5f - glm::distance(uv, glm::vec2{0.5f})) / kEdgeSoftness, 0.0f, 1.0f);
}

}  // namespace

CpuRaster::CpuRaster(int width, int height, glm::vec2 worldMin, glm::vec2 worldMax, glm::vec4 background)
    : pixelWidth(width),
      pixelHeight(height),
      viewMin(worldMin),
      viewMax(worldMax),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

// Flips y, since world y grows upwards and rows grow downwards: viewMax.y lands on row 0. The view
// must have a nonzero width and height, as both are divisors.
glm::vec2 CpuRaster::ToScreen(const glm::vec3& world) const noexcept {
  return {(world.x - viewMin.x) / (viewMax.x - viewMin.x) * static_cast<float>(pixelWidth),
          (viewMax.y - world.y) / (viewMax.y - viewMin.y) * static_cast<float>(pixelHeight)};
}

// Floor, not a plain cast, so a point just left of or above the view gives -1 instead of being
// pulled into pixel 0.
glm::ivec2 CpuRaster::PixelOf(glm::vec2 world) const noexcept {
  const glm::vec2 screen = ToScreen(glm::vec3{world, 0.0f});
  return {static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y))};
}

glm::vec4 CpuRaster::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth || y >= pixelHeight)
    throw std::out_of_range("pixel outside the raster");
  return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) +
                   static_cast<std::size_t>(x));
}

void CpuRaster::Fill(const std::vector<engine::SpriteVertex>& vertices,
                     const std::vector<std::uint32_t>& indices, SampledTexture texture) {
  // One or two leftover indices at the end are ignored.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    FillTriangle(vertices.at(indices[i]), vertices.at(indices[i + 1]), vertices.at(indices[i + 2]), texture);
  }
}

void CpuRaster::FillTriangle(const engine::SpriteVertex& a, const engine::SpriteVertex& b,
                             const engine::SpriteVertex& c, SampledTexture texture) {
  const glm::vec2 pa = ToScreen(a.position);
  const glm::vec2 pb = ToScreen(b.position);
  const glm::vec2 pc = ToScreen(c.position);
  const float area = EdgeSide(pa, pb, pc);
  // Degenerate triangles cover nothing and would make the weights divide by about zero.
  if (std::abs(area) < 1e-8f) return;
  // The bounding box is clamped to the raster, so the unchecked pixel access below stays in range;
  // a triangle wholly outside gives an empty loop.
  const int left = std::max(0, static_cast<int>(std::floor(std::min({pa.x, pb.x, pc.x}))));
  const int right = std::min(pixelWidth - 1, static_cast<int>(std::ceil(std::max({pa.x, pb.x, pc.x}))));
  const int top = std::max(0, static_cast<int>(std::floor(std::min({pa.y, pb.y, pc.y}))));
  const int bottom = std::min(pixelHeight - 1, static_cast<int>(std::ceil(std::max({pa.y, pb.y, pc.y}))));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const glm::vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      // Barycentric weights; dividing by the signed area accepts either winding.
      const float wa = EdgeSide(pb, pc, centre) / area;
      const float wb = EdgeSide(pc, pa, centre) / area;
      const float wc = EdgeSide(pa, pb, centre) / area;
      // A weight of exactly zero counts as inside, so a centre lying on an edge is covered.
      if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
      glm::vec4 source = a.color * wa + b.color * wb + c.color * wc;
      source.a *= Sample(texture, a.uv * wa + b.uv * wb + c.uv * wc);
      glm::vec4& target = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) +
                                 static_cast<std::size_t>(x)];
      // The old colour is weighted by what the source leaves uncovered: alpha 0.25 keeps 75% of
      // it. Over an opaque background alpha stays 1.
      target = glm::vec4{glm::vec3{source} * source.a + glm::vec3{target} * (1.0f - source.a),
                         source.a + target.a * (1.0f - source.a)};
    }
  }
}

bool CpuRaster::WritePng(const std::filesystem::path& file) const {
  std::error_code ignored;
  // An error here is not reported separately; if the folder is missing, the write below fails and
  // returns false.
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::vector<unsigned char> bytes;
  bytes.reserve(pixels.size() * 4);
  for (const glm::vec4& pixel : pixels) {
    for (int channel = 0; channel < 4; ++channel) {
      // Clamping first keeps values outside 0 to 1 from wrapping in the byte; 0.5 becomes 127.5
      // and rounds to 128.
      bytes.push_back(
          static_cast<unsigned char>(std::lround(std::clamp(pixel[channel], 0.0f, 1.0f) * 255.0f)));
    }
  }
  return stbi_write_png(file.c_str(), pixelWidth, pixelHeight, 4, bytes.data(), pixelWidth * 4) != 0;
}

std::filesystem::path SnapshotFolder() {
  return std::filesystem::path(DM_ASSETS_DIR).parent_path() / "fx_snapshots";
}

}  // namespace fx_test
