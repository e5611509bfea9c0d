#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

/// What happens when content is pulled past its ends.
enum class MovementType : std::uint8_t { Unrestricted, Elastic, Clamped };

/// A vertical scroll list: the finger drags `content` (a direct child of the viewport) up and down; on
/// release it glides on with decelerating velocity and, when elastic, springs back inside the viewport.
/// Needs a raycast-target graphic on its object or below it to catch the drag.
class ScrollRect final : public Component, public IDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  ///< empty: this object's own rectangle
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;          ///< seconds an elastic bounce takes to settle back
  bool inertia = true;              ///< keep moving after release
  float decelerationRate = 0.135f;  ///< share of the velocity left after one second of gliding

  /// Content velocity in canvas units per second, y up.
  [[nodiscard]] float velocity() const noexcept { return speed; }
  void StopMovement() noexcept { speed = 0.0f; }
  [[nodiscard]] bool isDragging() const noexcept { return dragging; }

  /// 1 shows the top of the content, 0 its bottom.
  [[nodiscard]] float verticalNormalizedPosition() const;
  /// Moves the content to a normalized position and stops it.
  void SetVerticalNormalizedPosition(float value);

  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;
  /// Glides, bounces and measures the drag velocity, on unscaled time.
  void Update() override;
  void OnDisable() override;

 private:
  struct Span {
    float min = 0.0f;
    float max = 0.0f;
  };
  [[nodiscard]] RectTransform* ViewportRect() const noexcept;
  [[nodiscard]] bool Ready() const;
  [[nodiscard]] Span ContentSpan() const noexcept;
  [[nodiscard]] float OffsetAfter(float moveBy) const noexcept;
  [[nodiscard]] bool LocalCursor(glm::vec2 screenPoint, glm::vec2& local) const noexcept;
  void SetContentY(float anchoredY) const noexcept;

  float speed = 0.0f;
  float previousY = 0.0f;
  float dragStartContentY = 0.0f;
  glm::vec2 dragStartCursor{0.0f};
  bool dragging = false;
  mutable bool reportedBadContent = false;
};

}  // namespace engine::ui
