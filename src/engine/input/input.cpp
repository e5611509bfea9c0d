/*
 * Turns SDL events into one picture of touches and keys per frame. HandleEvent converts positions
 * to pixels and only queues, and injected input builds an SDL event and takes the same road.
 * BeginFrame then ages the touches and replays both queues. A pointer entry that cannot apply yet
 * moves to the next frame's queue with its order kept. Positions are scaled on arrival, so
 * SetScreenSize has to run before the events that depend on it.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// Only a reservation: the queues may grow past it, while kMaxTouches is a limit that ApplyToTouch
// enforces.
constexpr std::size_t kQueueCapacity = 64;

bool IsLive(TouchPhase phase) noexcept {
  return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

bool MouseButtonOf(Uint8 sdlButton, PointerButton& out) noexcept {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      out = PointerButton::Primary;
      return true;
    case SDL_BUTTON_RIGHT:
      out = PointerButton::Secondary;
      return true;
    case SDL_BUTTON_MIDDLE:
      out = PointerButton::Middle;
      return true;
    default:
      return false;
  }
}

Uint8 SdlButtonOf(PointerButton button) noexcept {
  switch (button) {
    case PointerButton::Secondary:
      return SDL_BUTTON_RIGHT;
    case PointerButton::Middle:
      return SDL_BUTTON_MIDDLE;
    case PointerButton::Primary:
      break;
  }
  return SDL_BUTTON_LEFT;
}

}  // namespace

Input::Input() {
  touches.reserve(kMaxTouches);
  frameEvents.reserve(kQueueCapacity);
  queuedPointers.reserve(kQueueCapacity);
  deferredPointers.reserve(kQueueCapacity);
  queuedKeys.reserve(kQueueCapacity);
}

void Input::SetScreenSize(glm::vec2 pixelSize, glm::vec2 windowPointSize) noexcept {
  pixels = pixelSize;
  // A window 1440 points wide with 2880 pixels gives 2, so a mouse x of 100 becomes pixel 200. A
  // side of zero or less falls back to 1, which avoids a division by zero.
  pixelsPerPoint = glm::vec2(windowPointSize.x > 0.0f ? pixelSize.x / windowPointSize.x : 1.0f,
                             windowPointSize.y > 0.0f ? pixelSize.y / windowPointSize.y : 1.0f);
}

bool Input::HandleEvent(const SDL_Event& event) {
  PointerButton button = PointerButton::Primary;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touch screens also report fingers as a mouse; the finger events are the ones we keep.
      if (event.button.which == SDL_TOUCH_MOUSEID || !MouseButtonOf(event.button.button, button))
        return false;
      Enqueue(
          kMousePointerId, button,
          event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
          glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * pixelsPerPoint);
      return true;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      // Motion is filed under Primary so that it shares the touch and the waiting order of the
      // primary button's presses.
      Enqueue(
          kMousePointerId, PointerButton::Primary, PointerAction::Move,
          glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) * pixelsPerPoint);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const PointerAction action = event.type == SDL_FINGERDOWN ? PointerAction::Down
                                   : event.type == SDL_FINGERUP ? PointerAction::Up
                                                                : PointerAction::Move;
      // SDL gives finger positions as fractions of the window, so they scale by the full pixel
      // size and not by pixelsPerPoint.
      Enqueue(event.tfinger.fingerId, PointerButton::Primary, action,
              glm::vec2(event.tfinger.x, event.tfinger.y) * pixels);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A repeat is reported as taken but not queued, since a held key is already recorded.
      if (event.key.repeat != 0) return true;
      queuedKeys.push_back({event.key.keysym.scancode, event.type == SDL_KEYDOWN});
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      CancelAllTouches();
      return true;
    default:
      return false;
  }
}

void Input::InjectPointer(glm::vec2 screenPos, PointerAction action, PointerButton button) {
  // HandleEvent multiplies by pixelsPerPoint again, so it is divided out here. SDL mouse positions
  // are whole points, so a pixel may shift: at 2 pixels per point, 101 becomes 50.5, rounds to 51
  // and comes back as 102.
  const glm::vec2 points = screenPos / pixelsPerPoint;
  const int x = static_cast<int>(std::lround(points.x));
  const int y = static_cast<int>(std::lround(points.y));
  SDL_Event event{};
  if (action == PointerAction::Move) {
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
  } else if (action == PointerAction::Cancel) {
    // There is no SDL mouse event for a cancel, so this takes the same path as a lost focus and
    // reaches every touch.
    CancelAllTouches();
    return;
  } else {
    event.type = action == PointerAction::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SdlButtonOf(button);
    event.button.state = action == PointerAction::Down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
  }
  HandleEvent(event);
}

void Input::InjectFinger(std::int64_t fingerId, glm::vec2 screenPos, PointerAction action) {
  if (action == PointerAction::Cancel) {
    CancelAllTouches();
    return;
  }
  SDL_Event event{};
  event.type = action == PointerAction::Down ? SDL_FINGERDOWN
               : action == PointerAction::Up ? SDL_FINGERUP
                                             : SDL_FINGERMOTION;
  event.tfinger.fingerId = fingerId;
  // The inverse of the scaling in HandleEvent: x 540 on a 1080 pixel screen is sent as 0.5 and
  // comes back as 540. An empty screen sends 0 instead of dividing by zero.
  event.tfinger.x = pixels.x > 0.0f ? screenPos.x / pixels.x : 0.0f;
  event.tfinger.y = pixels.y > 0.0f ? screenPos.y / pixels.y : 0.0f;
  event.tfinger.pressure = action == PointerAction::Up ? 0.0f : 1.0f;
  HandleEvent(event);
}

void Input::InjectKey(SDL_Scancode key, bool down) {
  // Zeroing the event leaves repeat at 0, so HandleEvent does not drop the key as a repeat.
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  HandleEvent(event);
}

void Input::CancelAllTouches() {
  for (const Touch& touch : touches) {
    if (IsLive(touch.phase))
      Enqueue(touch.fingerId, PointerButton::Primary, PointerAction::Cancel, touch.position);
  }
  // A press still waiting in the queue is cancelled after it lands.
  const std::size_t queued = queuedPointers.size();
  // Enqueue appends to the vector being walked, so the count is fixed beforehand. The cancels
  // added above are inside that count but are skipped, as they are not presses.
  for (std::size_t i = 0; i < queued; ++i) {
    // This must be a copy: the push in Enqueue can reallocate the vector and leave a reference
    // dangling.
    const QueuedPointer pending = queuedPointers[i];
    if (pending.button == PointerButton::Primary && pending.action == PointerAction::Down) {
      Enqueue(pending.pointerId, PointerButton::Primary, PointerAction::Cancel, pending.position);
    }
  }
}

void Input::Enqueue(std::int64_t pointerId, PointerButton button, PointerAction action, glm::vec2 position) {
  queuedPointers.push_back({pointerId, button, action, position});
}

// Ageing has to come before applying. The other way round, a new touch would turn Stationary and a
// finished one would be erased before any reader saw it.
void Input::BeginFrame() {
  ++frameSerial;
  AgeTouches();
  frameEvents.clear();
  ApplyPointers();
  ApplyKeys();
}

void Input::AgeTouches() noexcept {
  // Finished touches go first, because the loop below would otherwise set them to Stationary and
  // bring them back to life.
  std::erase_if(touches, [](const Touch& touch) { return !IsLive(touch.phase); });
  for (Touch& touch : touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = glm::vec2(0.0f);
  }
}

// A double tap queued within one frame as Down, Up, Down, Up plays out over four frames: Began,
// Ended, Began, Ended.
void Input::ApplyPointers() {
  deferredPointers.clear();
  for (const QueuedPointer& queued : queuedPointers) {
    // Once one event of a pointer waits, the later ones wait behind it, so their order holds.
    if (HasDeferred(queued.pointerId, queued.button) || !Apply(queued)) deferredPointers.push_back(queued);
  }
  // The waiting entries become the head of the next queue and new events line up behind them. The
  // old queue becomes scratch space, cleared on the next call.
  queuedPointers.swap(deferredPointers);
}

bool Input::HasDeferred(std::int64_t pointerId, PointerButton button) const noexcept {
  return std::any_of(deferredPointers.begin(), deferredPointers.end(), [&](const QueuedPointer& waiting) {
    // Matching the button too lets a right click through while a primary release of the same mouse
    // waits.
    return waiting.pointerId == pointerId && waiting.button == button;
  });
}

// True means the entry is finished, even if it was ignored; false keeps it for the next frame.
bool Input::Apply(const QueuedPointer& queued) {
  if (queued.button == PointerButton::Primary) return ApplyToTouch(queued);
  // Other mouse buttons make no touch; their presses and releases still reach the UI.
  if (queued.action == PointerAction::Down || queued.action == PointerAction::Up) Record(queued);
  return true;
}

// False means "not this frame": a touch shows each of Began and Ended for at least one frame.
bool Input::ApplyToTouch(const QueuedPointer& queued) {
  Touch* touch = FindTouch(queued.pointerId);
  switch (queued.action) {
    case PointerAction::Down:
      if (touch) return IsLive(touch->phase);  // a live duplicate press is dropped; after a release, wait
      // Ended touches still count until the next ageing. A press over the limit is lost, not
      // deferred, and its later moves and release find no touch and are ignored.
      if (touches.size() >= kMaxTouches) {
        log::Warn("input", "more than {} touches at once; finger {} ignored", kMaxTouches, queued.pointerId);
        return true;
      }
      touches.push_back(
          {queued.pointerId, queued.position, YUp(queued.position), glm::vec2(0.0f), TouchPhase::Began});
      Record(queued);
      return true;
    case PointerAction::Move:
      if (!touch || !IsLive(touch->phase)) return true;  // hovering
      // Several moves in one frame add up: from 10 to 14 to 20 gives 4 + 6 = 10.
      touch->deltaPosition += queued.position - touch->position;
      touch->position = queued.position;
      touch->positionYUp = YUp(queued.position);
      // A touch that moves in its first frame stays Began; only deltaPosition shows the movement.
      if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
      Record(queued);
      return true;
    case PointerAction::Up:
    case PointerAction::Cancel:
      if (!touch || !IsLive(touch->phase)) return true;
      // Returns before anything changes, so the entry can be replayed whole next frame, when
      // ageing has made the touch Stationary.
      if (touch->phase == TouchPhase::Began) return false;
      touch->deltaPosition += queued.position - touch->position;
      touch->position = queued.position;
      touch->positionYUp = YUp(queued.position);
      touch->phase = queued.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      Record(queued);
      return true;
  }
  return true;
}

void Input::Record(const QueuedPointer& queued) {
  frameEvents.push_back(
      {queued.pointerId, queued.button, queued.action, queued.position, YUp(queued.position)});
}

Touch* Input::FindTouch(std::int64_t fingerId) noexcept {
  const auto found = std::find_if(touches.begin(), touches.end(),
                                  [fingerId](const Touch& touch) { return touch.fingerId == fingerId; });
  return found == touches.end() ? nullptr : &*found;
}

// Keys are never deferred: a press and release in one frame leaves keysDown true and keysHeld
// false, so a quick tap is seen only through GetKeyDown.
void Input::ApplyKeys() noexcept {
  keysDown.fill(false);
  for (const QueuedKey& queued : queuedKeys) {
    const auto slot = static_cast<std::size_t>(queued.key);
    if (slot >= keysHeld.size()) continue;
    // Only the change from up to down counts, so a second press without a release between them
    // does not fire again.
    if (queued.down && !keysHeld[slot]) keysDown[slot] = true;
    keysHeld[slot] = queued.down;
  }
  queuedKeys.clear();
}

const Touch& Input::GetTouch(int index) const noexcept {
  assert(index >= 0 && index < touchCount() && "GetTouch index must be below touchCount()");
  return touches[static_cast<std::size_t>(index)];
}

bool Input::GetKey(SDL_Scancode key) const noexcept {
  // The unsigned cast turns a negative code into a huge one, so a single comparison guards both
  // ends of the array.
  const auto slot = static_cast<std::size_t>(key);
  return slot < keysHeld.size() && keysHeld[slot];
}

bool Input::GetKeyDown(SDL_Scancode key) const noexcept {
  const auto slot = static_cast<std::size_t>(key);
  return slot < keysDown.size() && keysDown[slot];
}

}  // namespace engine
