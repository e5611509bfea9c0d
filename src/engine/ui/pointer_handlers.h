#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/input/touch.h"

namespace engine::ui {

/// What a UI handler is told about one pointer event. The data is transient: do not keep a reference.
struct PointerEventData {
  std::int64_t pointerId = 0;                     ///< kMousePointerId or a finger id
  PointerButton button = PointerButton::Primary;  ///< fingers are always Primary
  glm::vec2 position{0.0f};                       ///< screen pixels, y up
  glm::vec2 pressPosition{0.0f};                  ///< where the pointer went down
  glm::vec2 delta{0.0f};                          ///< movement since the pointer's previous event
  bool dragging = false;                          ///< a drag handler has taken over this press
};

/// Told when a pointer goes down on this component's object or a child of it.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};

/// Told when a pointer that went down on this object comes up, wherever it is then.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

/// Told when a primary pointer goes down and comes up over this object without a drag in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};

/// Takes over a press once the pointer has moved past the drag threshold; the press then makes no click.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& event) = 0;
  virtual void OnDrag(const PointerEventData& event) = 0;
  virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace engine::ui
