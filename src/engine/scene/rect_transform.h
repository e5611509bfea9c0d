#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect.h"

namespace engine {
namespace ui {
struct LayoutAccess;
class UiPart;
}  // namespace ui

/// Transform of a UI element: anchors and pivot relative to the parent rectangle, in canvas units.
class RectTransform final : public Transform {
 public:
  [[nodiscard]] const glm::vec2& anchorMin() const noexcept { return minAnchor; }
  [[nodiscard]] const glm::vec2& anchorMax() const noexcept { return maxAnchor; }
  void SetAnchors(const glm::vec2& min, const glm::vec2& max) noexcept {
    minAnchor = min;
    maxAnchor = max;
  }
  [[nodiscard]] const glm::vec2& pivot() const noexcept { return pivotPoint; }
  void SetPivot(const glm::vec2& value) noexcept { pivotPoint = value; }
  /// Position of the pivot relative to the anchor reference point.
  [[nodiscard]] const glm::vec2& anchoredPosition() const noexcept { return anchoredPos; }
  void SetAnchoredPosition(const glm::vec2& value) noexcept { anchoredPos = value; }
  /// Size beyond the distance between the anchors (equals the size when the anchors meet).
  [[nodiscard]] const glm::vec2& sizeDelta() const noexcept { return deltaSize; }
  void SetSizeDelta(const glm::vec2& value) noexcept { deltaSize = value; }

  /// Size of this rectangle inside a parent rectangle of `parentSize`.
  [[nodiscard]] glm::vec2 SizeIn(const glm::vec2& parentSize) const noexcept {
    return (maxAnchor - minAnchor) * parentSize + deltaSize;
  }
  /// Lower-left corner offset from the lower-left anchor.
  [[nodiscard]] glm::vec2 offsetMin() const noexcept { return anchoredPos - deltaSize * pivotPoint; }
  /// Upper-right corner offset from the upper-right anchor.
  [[nodiscard]] glm::vec2 offsetMax() const noexcept {
    return anchoredPos + deltaSize * (glm::vec2(1.0f) - pivotPoint);
  }
  void SetOffsets(const glm::vec2& min, const glm::vec2& max) noexcept {
    deltaSize = max - min;
    anchoredPos = min + deltaSize * pivotPoint;
  }

  /// The rectangle as its canvas last laid it out, in this element's own units with the pivot at (0, 0).
  [[nodiscard]] const Rect& rect() const noexcept { return laidOutRect; }

 private:
  friend struct ui::LayoutAccess;
  friend class ui::UiPart;
  glm::vec2 minAnchor{0.5f};
  glm::vec2 maxAnchor{0.5f};
  glm::vec2 pivotPoint{0.5f};
  glm::vec2 anchoredPos{0.0f};
  glm::vec2 deltaSize{100.0f};
  Rect laidOutRect{glm::vec2(-50.0f), glm::vec2(50.0f)};
  // Local x, y the layout wrote last; a different value means the Transform itself was moved.
  glm::vec2 laidOutLocal{0.0f};
  // The enabled UI components on this object, kept by the components themselves.
  std::vector<Ref<ui::UiPart>> uiParts;
};

}  // namespace engine
