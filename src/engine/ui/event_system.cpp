/*
 * Turns each frame's pointer events into down, up, click and drag calls on components. A Down
 * opens a press that remembers the handlers found under the pointer, a Move may turn it into a
 * drag, and an Up or Cancel closes it. Hits come from a list of root canvases sorted by order,
 * each laid out first if it has not been this frame. Targets and canvases are held as Refs and
 * checked again before use, since handlers may destroy or disable them.
 */
#include "engine/ui/event_system.h"

#include <cassert>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui {
namespace {

constexpr std::size_t kTypicalPresses = 8;
constexpr std::size_t kTypicalCanvases = 8;

// First active, enabled component from `from` up to the root that implements Handler.
template <class Handler>
Component* FindHandler(const GameObject& from) {
  // The nearest object wins: pressing a label inside a button finds nothing on the label and
  // climbs to the button. Disabled handlers are passed over and the climb goes on.
  for (const Transform* at = &from.transform(); at; at = at->parent()) {
    for (const auto& component : at->gameObject().Components()) {
      if (component->isActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return component.get();
    }
  }
  return nullptr;
}

// The target as a Handler while it still exists and is active and enabled.
template <class Handler>
Handler* Live(const Ref<Component>& target) {
  Component* component = target.Get();
  return component && component->isActiveAndEnabled() ? dynamic_cast<Handler*>(component) : nullptr;
}

}  // namespace

EventSystem::EventSystem(World& owner, Input& source) : world(owner), input(source) {
  canvases.reserve(kTypicalCanvases);
  found.reserve(kTypicalCanvases);
  presses.reserve(kTypicalPresses);
}

void EventSystem::BeginFrame() {
  // Without a newly begun input frame, the previous frame's events would be handled twice.
  assert(input.framesBegun() > inputFramesSeen && "add the Input to the World before the EventSystem");
  inputFramesSeen = input.framesBegun();
  for (const PointerEvent& event : input.pointerEvents()) Handle(event);
}

void EventSystem::Handle(const PointerEvent& event) {
  switch (event.action) {
    case PointerAction::Down:
      BeginPress(event);
      return;
    case PointerAction::Move:
      // Moves that belong to no open press, such as hovering, are dropped.
      if (Press* press = FindPress(event.pointerId, event.button)) MovePress(*press, event);
      return;
    case PointerAction::Up:
    case PointerAction::Cancel:
      for (std::size_t i = 0; i < presses.size(); ++i) {
        if (presses[i].pointerId == event.pointerId && presses[i].button == event.button) {
          EndPress(i, event);
          return;
        }
      }
      return;
  }
}

void EventSystem::BeginPress(const PointerEvent& event) {
  for (std::size_t i = 0; i < presses.size(); ++i) {
    // A press whose release never came is cancelled before the new one.
    if (presses[i].pointerId == event.pointerId && presses[i].button == event.button) {
      // Cancelling still sends the up and end-drag calls but no click.
      EndPress(i, {event.pointerId, event.button, PointerAction::Cancel, event.position, event.positionYUp});
      break;
    }
  }
  // Canvases created since the last press are picked up here.
  RefreshCanvases();
  Press press;
  press.pointerId = event.pointerId;
  press.button = event.button;
  press.pressPosition = event.positionYUp;
  press.lastPosition = event.positionYUp;
  // Targets are chosen once, at the press, so up and drag calls go to the same components even
  // when the pointer has left them. A press that hits nothing is still recorded, with empty
  // targets.
  if (const Graphic* hit = Raycast(event.positionYUp)) {
    const GameObject& object = hit->gameObject();
    press.downTarget = FindHandler<IPointerDownHandler>(object);
    press.upTarget = FindHandler<IPointerUpHandler>(object);
    press.clickTarget = FindHandler<IPointerClickHandler>(object);
    press.dragTarget = FindHandler<IDragHandler>(object);
  }
  presses.push_back(press);
  // Works on the local copy, which stays valid even if the handler changes the list of presses.
  if (auto* handler = Live<IPointerDownHandler>(press.downTarget)) {
    handler->OnPointerDown(DataFor(press, event.positionYUp, glm::vec2(0.0f)));
  }
}

void EventSystem::MovePress(Press& press, const PointerEvent& event) {
  const glm::vec2 delta = event.positionYUp - press.lastPosition;
  press.lastPosition = event.positionYUp;
  // Distance is measured from the press position, so slow moves add up: with a threshold of 10,
  // steps of 4 in one direction start the drag on the third, at 12.
  if (!press.dragging && press.button == PointerButton::Primary &&
      glm::distance(event.positionYUp, press.pressPosition) >= dragThreshold) {
    // Without a live drag handler the press stays clickable however far it moves.
    if (auto* handler = Live<IDragHandler>(press.dragTarget)) {
      press.dragging = true;
      press.clickable = false;
      handler->OnBeginDrag(DataFor(press, event.positionYUp, delta));
    }
  }
  if (!press.dragging) return;
  // The move that starts a drag reaches this line too, so OnBeginDrag is followed at once by
  // OnDrag with the same delta.
  if (auto* handler = Live<IDragHandler>(press.dragTarget))
    handler->OnDrag(DataFor(press, event.positionYUp, delta));
}

void EventSystem::EndPress(std::size_t index, const PointerEvent& event) {
  // Off the list before any handler runs, so the list never holds a finished press.
  const Press press = presses[index];
  presses.erase(presses.begin() + static_cast<std::ptrdiff_t>(index));
  // Built once, so the up, click and end-drag calls that follow, in that order, all get the same
  // data.
  const PointerEventData data = DataFor(press, event.positionYUp, event.positionYUp - press.lastPosition);
  if (auto* handler = Live<IPointerUpHandler>(press.upTarget)) handler->OnPointerUp(data);
  const bool released = event.action == PointerAction::Up;
  if (released && press.clickable && press.button == PointerButton::Primary && press.clickTarget) {
    // A click needs the release to lead to the same handler, not the same graphic: pressing a
    // button's label and releasing on its background still counts.
    const Graphic* hit = Raycast(event.positionYUp);
    const Component* clickAt = hit ? FindHandler<IPointerClickHandler>(hit->gameObject()) : nullptr;
    if (clickAt && clickAt == press.clickTarget.Get()) {
      if (auto* handler = Live<IPointerClickHandler>(press.clickTarget)) handler->OnPointerClick(data);
    }
  }
  // Also reached on Cancel, so a drag that began is ended either way while its target is live.
  if (press.dragging) {
    if (auto* handler = Live<IDragHandler>(press.dragTarget)) handler->OnEndDrag(data);
  }
}

EventSystem::Press* EventSystem::FindPress(std::int64_t pointerId, PointerButton button) noexcept {
  for (Press& press : presses) {
    if (press.pointerId == pointerId && press.button == button) return &press;
  }
  return nullptr;
}

PointerEventData EventSystem::DataFor(const Press& press, glm::vec2 position, glm::vec2 delta) noexcept {
  return {press.pointerId, press.button, position, press.pressPosition, delta, press.dragging};
}

void EventSystem::RefreshCanvases() {
  found.clear();
  world.FindObjectsOfType(found);
  canvases.clear();
  for (Canvas* canvas : found) {
    if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    // Insertion keeps equal orders in the order they were found (creation order).
    auto at = canvases.end();
    while (at != canvases.begin() && (at - 1)->Get()->sortingOrder > canvas->sortingOrder) --at;
    // Ascending order, which Raycast walks backwards. Canvases A, B and C found with orders 0, 5
    // and 0 end up as A, C, B.
    canvases.insert(at, Ref<Canvas>(canvas));
  }
  // Drops the raw pointers, which could outlive their canvases, but keeps the buffer's capacity
  // for the next refresh.
  found.clear();
}

// Hits depend on rectangles from the layout pass, so the first raycast of a frame brings them up
// to date and later ones in that frame reuse them.
void EventSystem::LayOutStaleCanvases() {
  const std::int64_t frame = world.time().frameCount;
  for (const Ref<Canvas>& ref : canvases) {
    Canvas* canvas = ref.Get();
    if (canvas && canvas->isActiveAndEnabled() && canvas->layoutFrame() != frame) canvas->UpdateLayout();
  }
}

Graphic* EventSystem::Raycast(glm::vec2 screenPoint) {
  // Covers queries made before any press has filled the list.
  if (canvases.empty()) RefreshCanvases();
  LayOutStaleCanvases();
  for (auto at = canvases.rbegin(); at != canvases.rend(); ++at) {
    const Canvas* canvas = at->Get();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    // A canvas without a hit lets the point through to the canvases behind it.
    if (Graphic* hit = canvas->Raycast(screenPoint)) return hit;
  }
  return nullptr;
}

// An index outside the current touches counts as not over the UI. Only graphics that accept
// raycasts count, so a purely decorative image does not.
bool EventSystem::IsPointerOverUI(int touchIndex) {
  if (touchIndex < 0 || touchIndex >= input.touchCount()) return false;
  return Raycast(input.GetTouch(touchIndex).positionYUp) != nullptr;
}

}  // namespace engine::ui
