#pragma once

#include <glm/glm.hpp>

namespace engine {
class Input;
namespace ui {
class EventSystem;
}
}  // namespace engine

namespace dm {

/// The screen manager's touch queries. All read touch 0 only and give a neutral answer (false, or
/// (0, 0, 0)) when no finger is on the screen. Input and event system are not owned and must outlive this.
class TouchQueries {
 public:
  /// `events` may be null where a scene has no UI; IsPoiterUI is then always false.
  TouchQueries(const engine::Input& input, engine::ui::EventSystem* events) noexcept
      : touches(&input), ui(events) {}

  /// Touch 0 began this frame.
  [[nodiscard]] bool OnPointerDown() const noexcept;
  /// Touch 0 ended this frame.
  [[nodiscard]] bool OnPointerUp() const noexcept;
  /// Touch 0 is over a UI element.
  [[nodiscard]] bool IsPoiterUI() const;
  /// Touch 0's screen position in pixels, y up, as (x, y, 0).
  [[nodiscard]] glm::vec3 PositionTouch() const noexcept;

 private:
  const engine::Input* touches;
  engine::ui::EventSystem* ui;
};

}  // namespace dm
