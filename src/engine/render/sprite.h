#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/texture_2d.h"
#include "engine/text/shelf_packer.h"  // PixelRect, shared with the glyph atlas

namespace engine {

/// A picture to draw: a rectangle of a texture, a pivot and a scale from pixels to world units.
class Sprite {
 public:
  /// `rect` inside `texture`; `pivot` in 0..1 of the rect with y up; asserts a texture and a positive scale.
  Sprite(std::shared_ptr<const Texture2D> texture, PixelRect rect, glm::vec2 pivot, float pixelsPerUnit,
         std::string name = {}, glm::vec4 border = glm::vec4(0.0f));
  /// The whole texture as one sprite.
  [[nodiscard]] static std::shared_ptr<const Sprite> Whole(std::shared_ptr<const Texture2D> texture,
                                                           glm::vec2 pivot, float pixelsPerUnit,
                                                           std::string name = {});

  [[nodiscard]] const std::shared_ptr<const Texture2D>& texture() const noexcept { return sheet; }
  [[nodiscard]] const PixelRect& rect() const noexcept { return pixelRect; }
  [[nodiscard]] glm::vec2 pivot() const noexcept { return pivotPoint; }
  [[nodiscard]] float pixelsPerUnit() const noexcept { return unitsScale; }
  [[nodiscard]] const std::string& name() const noexcept { return spriteName; }
  /// Pixels at the left, bottom, right and top edges that keep their size when the sprite is stretched.
  [[nodiscard]] const glm::vec4& border() const noexcept { return sliceBorder; }
  /// Width and height in world units at scale 1.
  [[nodiscard]] glm::vec2 size() const noexcept;
  /// Lower-left and upper-right corners in the sprite's local space, relative to the pivot.
  [[nodiscard]] glm::vec2 LocalMin() const noexcept;
  [[nodiscard]] glm::vec2 LocalMax() const noexcept;  ///< see LocalMin
  /// Texture coordinates of the lower-left and upper-right corners of the picture.
  [[nodiscard]] glm::vec2 UvMin() const noexcept { return uvLowerLeft; }
  [[nodiscard]] glm::vec2 UvMax() const noexcept { return uvUpperRight; }  ///< see UvMin

 private:
  std::shared_ptr<const Texture2D> sheet;
  PixelRect pixelRect;
  glm::vec4 sliceBorder{0.0f};
  glm::vec2 pivotPoint;
  float unitsScale;
  std::string spriteName;
  glm::vec2 uvLowerLeft;
  glm::vec2 uvUpperRight;
};

}  // namespace engine
