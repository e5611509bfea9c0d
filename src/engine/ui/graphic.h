#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/sprite_vertex.h"
#include "engine/scene/object.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_part.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

class Canvas;
struct LayoutAccess;

/// Base of what a canvas draws and raycasts: a colour, a raycast switch, and the placement its canvas
/// gave it in the last layout pass. UI world space is screen pixels with y up from the lower-left corner.
/// Put it on an object with a RectTransform.
class Graphic : public UiPart {
 public:
  /// Receives pointer events when true (and when nothing covers it).
  bool raycastTarget = true;

  [[nodiscard]] const glm::vec4& color() const noexcept { return tint; }
  void SetColor(const glm::vec4& value) noexcept { tint = value; }

  /// The object's RectTransform; asserts that it has one.
  [[nodiscard]] RectTransform& rectTransform() const noexcept;
  /// The canvas that laid this out last, or the nearest one above it; null outside any canvas.
  [[nodiscard]] Canvas* canvas() const;

  /// Texture to draw with; 0 means plain white.
  [[nodiscard]] virtual std::uint32_t textureId() const noexcept { return 0; }
  /// Size it would like when a layout group controls its size (0 when it has no opinion).
  [[nodiscard]] virtual glm::vec2 preferredSize() const noexcept { return glm::vec2(0.0f); }
  /// Appends this frame's triangles in UI world space, indices counted from the vertices already in
  /// `vertices`, clipped by the masks above it. Appends nothing when hidden or fully clipped.
  virtual void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) = 0;
  /// Appends a debug frame along the rectangle's edges, `thickness` pixels wide, to draw with plain white.
  void AppendOutline(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices,
                     float thickness, const glm::vec4& outlineColor) const;

  /// Whether a screen point (pixels, y up) falls on the rectangle and inside the masks above it.
  [[nodiscard]] bool HitTest(glm::vec2 screenPoint) const noexcept;
  /// The rectangle's corners in UI world space: lower-left, lower-right, upper-right, upper-left.
  [[nodiscard]] std::array<glm::vec3, 4> WorldCorners() const noexcept;

  /// Local-to-UI-world matrix from the last layout pass.
  [[nodiscard]] const glm::mat4& worldMatrix() const noexcept { return placement; }
  /// World rectangle the masks above it leave visible.
  [[nodiscard]] const Rect& clipRect() const noexcept { return clip; }
  /// Product of the alphas of the canvas groups above it.
  [[nodiscard]] float groupAlpha() const noexcept { return inheritedAlpha; }
  /// False when a canvas group above it blocks raycasts.
  [[nodiscard]] bool groupBlocksRaycasts() const noexcept { return inheritedBlocks; }
  /// False for the graphic of a mask whose own graphic is hidden.
  [[nodiscard]] bool isDrawn() const noexcept { return drawn; }
  /// Position in its canvas's draw order, back (0) to front.
  [[nodiscard]] int drawIndex() const noexcept { return orderInCanvas; }

 protected:
  Graphic() noexcept : UiPart(UiPartKind::Graphic) {}
  /// Called by the layout pass before the graphic is placed; resolve what drawing needs here, once.
  virtual void Prepare() {}
  /// Appends one quad for a local rectangle with its texture rectangle, clipped by clipRect().
  void AppendQuad(const Rect& local, const Rect& uv, const glm::vec4& quadColor,
                  std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) const;
  /// colour() with the group alpha applied.
  [[nodiscard]] glm::vec4 DrawColor() const noexcept;

 private:
  friend struct LayoutAccess;

  glm::vec4 tint{1.0f};
  glm::mat4 placement{1.0f};
  Rect clip = Rect::Everything();
  float inheritedAlpha = 1.0f;
  bool inheritedBlocks = true;
  bool drawn = true;
  int orderInCanvas = 0;
  Ref<Canvas> layoutCanvas;
};

}  // namespace engine::ui
