/*
 * Supplies a sprite's texture and its four tinted world-space corners to the batch, or nothing
 * while no sprite is set.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/scene/transform.h"

namespace engine {

const Texture2D* SpriteRenderer::texture() const noexcept {
  return shownSprite ? shownSprite->texture().get() : nullptr;
}

void SpriteRenderer::AppendGeometry(std::vector<SpriteVertex>& vertices,
                                    std::vector<std::uint32_t>& indices) {
  if (!shownSprite) return;
  glm::vec2 low = shownSprite->LocalMin();
  glm::vec2 high = shownSprite->LocalMax();
  glm::vec2 uvLow = shownSprite->UvMin();
  glm::vec2 uvHigh = shownSprite->UvMax();
  // Mirroring about the pivot swaps the texture edges along with the corners.
  if (mirrorX) {
    // The u values stay with their corners: x from -0.25 to 0.75 becomes 0.25 to -0.75, so the
    // picture's left edge lands right of the pivot.
    low.x = -low.x;
    high.x = -high.x;
  }
  if (mirrorY) {
    low.y = -low.y;
    high.y = -high.y;
  }
  const glm::mat4 toWorld = transform().LocalToWorldMatrix();
  const auto corner = [&](float x, float y, float u, float v) {
    vertices.push_back({glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)), {u, v}, tint});
  };
  // Corners go round the outline, so 0-1 and 1-2 are neighbouring sides, which
  // SpriteBatch::AsPoint measures.
  corner(low.x, low.y, uvLow.x, uvLow.y);
  corner(low.x, high.y, uvLow.x, uvHigh.y);
  corner(high.x, high.y, uvHigh.x, uvHigh.y);
  corner(high.x, low.y, uvHigh.x, uvLow.y);
  indices.insert(indices.end(), {0u, 1u, 2u, 2u, 3u, 0u});
}

}  // namespace engine
