#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/touch.h"
#include "engine/scene/object.h"
#include "engine/scene/world_system.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {
class Component;
class GameObject;
class Input;
class World;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

/// Turns this frame's pointer events into UI events. A press goes to the front-most raycast-target
/// graphic under it (higher canvas sorting order first, then later in the hierarchy); each event goes to
/// the first active, enabled component up the tree from that graphic that handles it. A release goes to
/// the press's up handler wherever the pointer is; a click needs a primary press and release over the
/// same click handler with no drag in between; moving past dragThreshold hands the press to a drag handler.
/// Add it to the World after the Input it reads. Canvases are gathered when a pointer goes down.
class EventSystem final : public WorldSystem {
 public:
  EventSystem(World& world, Input& input);

  float dragThreshold = 10.0f;  ///< pixels a press moves before a drag begins

  void BeginFrame() override;

  /// Whether touch `touchIndex` is over a raycast-target graphic; false when there is no such touch.
  [[nodiscard]] bool IsPointerOverUI(int touchIndex = 0);
  /// The front-most raycast-target graphic under a screen point (pixels, y up) across the canvases, or null.
  [[nodiscard]] Graphic* Raycast(glm::vec2 screenPoint);
  /// Gathers the active root canvases again (done by itself on every press).
  void RefreshCanvases();

 private:
  struct Press {
    std::int64_t pointerId = 0;
    PointerButton button = PointerButton::Primary;
    Ref<Component> downTarget;
    Ref<Component> upTarget;
    Ref<Component> clickTarget;
    Ref<Component> dragTarget;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    bool dragging = false;
    bool clickable = true;
  };

  void Handle(const PointerEvent& event);
  void BeginPress(const PointerEvent& event);
  void MovePress(Press& press, const PointerEvent& event);
  void EndPress(std::size_t index, const PointerEvent& event);
  void LayOutStaleCanvases();
  [[nodiscard]] Press* FindPress(std::int64_t pointerId, PointerButton button) noexcept;
  [[nodiscard]] static PointerEventData DataFor(const Press& press, glm::vec2 position,
                                                glm::vec2 delta) noexcept;

  World& world;
  Input& input;
  std::vector<Ref<Canvas>> canvases;  // root canvases, lowest sorting order first
  std::vector<Canvas*> found;         // scratch for RefreshCanvases
  std::vector<Press> presses;
  std::uint64_t inputFramesSeen = 0;
};

}  // namespace engine::ui
