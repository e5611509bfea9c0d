/*
 * Works out a sprite's texture coordinates once at construction, and its size and corners in world
 * units on each call, from the pixel rectangle, pivot and scale.
 */
#include "engine/render/sprite.h"

#include <cassert>

namespace engine {

Sprite::Sprite(std::shared_ptr<const Texture2D> texture, PixelRect rect, glm::vec2 pivot, float pixelsPerUnit,
               std::string name, glm::vec4 border)
    : sheet(std::move(texture)),
      pixelRect(rect),
      sliceBorder(glm::max(border, glm::vec4(0.0f))),
      pivotPoint(pivot),
      unitsScale(pixelsPerUnit),
      spriteName(std::move(name)) {
  assert(sheet && "a sprite needs a texture");
  assert(unitsScale > 0.0f && "a sprite needs a positive pixels-per-unit");
  const glm::vec2 topLeft(static_cast<float>(rect.x), static_cast<float>(rect.y));
  const glm::vec2 extent(static_cast<float>(rect.width), static_cast<float>(rect.height));
  // Pixel rows count downwards, so the lower edge is at y + height: a rect at y 10 with height 20
  // has its lower-left corner at row 30.
  uvLowerLeft = sheet->UvOfPixel({topLeft.x, topLeft.y + extent.y});
  uvUpperRight = sheet->UvOfPixel({topLeft.x + extent.x, topLeft.y});
}

std::shared_ptr<const Sprite> Sprite::Whole(std::shared_ptr<const Texture2D> texture, glm::vec2 pivot,
                                            float pixelsPerUnit, std::string name) {
  // Reads the size before texture is moved from; texture must not be null.
  const PixelRect rect{0, 0, texture->width(), texture->height()};
  return std::make_shared<const Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, std::move(name));
}

glm::vec2 Sprite::size() const noexcept {
  return glm::vec2(static_cast<float>(pixelRect.width), static_cast<float>(pixelRect.height)) / unitsScale;
}

glm::vec2 Sprite::LocalMin() const noexcept {
  // With size (2, 1) and pivot (0.5, 0), the corners are (-1, 0) and (1, 1).
  return -pivotPoint * size();
}

glm::vec2 Sprite::LocalMax() const noexcept {
  return (glm::vec2(1.0f) - pivotPoint) * size();
}

}  // namespace engine
