#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

/// Where a touch is in its life; Ended and Canceled last one frame, then the touch is gone.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// Which mouse button a pointer event came from; fingers are always Primary.
enum class PointerButton : std::uint8_t { Primary, Secondary, Middle };

/// What happened to a pointer.
enum class PointerAction : std::uint8_t { Down, Up, Move, Cancel };

/// Pointer id of the mouse; fingers use the ids the platform gives them.
inline constexpr std::int64_t kMousePointerId = -1;

/// One finger (or the primary mouse button) on the screen this frame.
struct Touch {
  std::int64_t fingerId = 0;      ///< kMousePointerId for the mouse
  glm::vec2 position{0.0f};       ///< screen pixels, y down from the top-left corner
  glm::vec2 positionYUp{0.0f};    ///< screen pixels, y up from the bottom-left corner
  glm::vec2 deltaPosition{0.0f};  ///< movement since last frame, y down
  TouchPhase phase = TouchPhase::Began;
};

/// A pointer transition applied this frame, for the UI event system; any mouse button appears here.
struct PointerEvent {
  std::int64_t pointerId = 0;
  PointerButton button = PointerButton::Primary;
  PointerAction action = PointerAction::Down;
  glm::vec2 position{0.0f};     ///< screen pixels, y down
  glm::vec2 positionYUp{0.0f};  ///< screen pixels, y up
};

}  // namespace engine
