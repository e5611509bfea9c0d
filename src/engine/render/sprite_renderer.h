#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

/// Draws a sprite at its object's transform, tinted by a colour (tweens fade it through color/SetColor).
class SpriteRenderer : public Renderer {
 public:
  [[nodiscard]] const std::shared_ptr<const Sprite>& sprite() const noexcept { return shownSprite; }
  /// Null draws nothing.
  void SetSprite(std::shared_ptr<const Sprite> value) noexcept { shownSprite = std::move(value); }
  /// Straight-alpha tint multiplied with the picture.
  [[nodiscard]] glm::vec4 color() const noexcept { return tint; }
  void SetColor(const glm::vec4& value) noexcept { tint = value; }
  /// Mirrors the picture about the pivot.
  [[nodiscard]] bool flipX() const noexcept { return mirrorX; }
  [[nodiscard]] bool flipY() const noexcept { return mirrorY; }  ///< see flipX
  void SetFlipX(bool value) noexcept { mirrorX = value; }
  void SetFlipY(bool value) noexcept { mirrorY = value; }

  [[nodiscard]] const Texture2D* texture() const noexcept override;
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) override;

 private:
  std::shared_ptr<const Sprite> shownSprite;
  glm::vec4 tint{1.0f};
  bool mirrorX = false;
  bool mirrorY = false;
};

}  // namespace engine
