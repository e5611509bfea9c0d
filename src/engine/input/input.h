#pragma once

#include <SDL_scancode.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/touch.h"
#include "engine/scene/world_system.h"

union SDL_Event;

namespace engine {

/// Per-frame touch and key state. SDL events (and injected ones, which become SDL events) queue up and
/// are applied at the start of the next frame, so every frame sees one consistent picture. The mouse's
/// primary button is touch kMousePointerId; fingers are touches under their own ids. Other mouse buttons
/// make no touch but still appear in pointerEvents(), so UI controls can see and ignore them.
/// A touch that goes down and up within one frame is still seen as Began, then Ended a frame later.
/// Add it to the World before any system that reads it (the UI event system).
class Input final : public WorldSystem {
 public:
  static constexpr std::size_t kMaxTouches = 10;

  Input();

  /// Screen size in pixels and the window size in the points SDL's mouse events use (they differ on
  /// high-DPI displays); positions are reported in pixels.
  void SetScreenSize(glm::vec2 pixelSize, glm::vec2 windowPointSize) noexcept;
  void SetScreenSize(glm::vec2 pixelSize) noexcept { SetScreenSize(pixelSize, pixelSize); }
  [[nodiscard]] glm::vec2 screenSize() const noexcept { return pixels; }

  /// Queues an SDL event; true when it was a pointer, key or focus event this class takes.
  bool HandleEvent(const SDL_Event& event);
  /// Queues a mouse event at `screenPos` (pixels, y down), built as an SDL event and taken by HandleEvent.
  void InjectPointer(glm::vec2 screenPos, PointerAction action,
                     PointerButton button = PointerButton::Primary);
  /// Queues an SDL finger event for `fingerId` at `screenPos` (pixels, y down).
  void InjectFinger(std::int64_t fingerId, glm::vec2 screenPos, PointerAction action);
  /// Queues an SDL key event (no repeat).
  void InjectKey(SDL_Scancode key, bool down);
  /// Queues a cancel for every touch, as when the window loses focus.
  void CancelAllTouches();

  /// Ages last frame's touches (Began/Moved -> Stationary, Ended/Canceled -> removed), then applies the
  /// queue.
  void BeginFrame() override;

  [[nodiscard]] int touchCount() const noexcept { return static_cast<int>(touches.size()); }
  /// Touch `index` below touchCount(), oldest first; asserts the index.
  [[nodiscard]] const Touch& GetTouch(int index) const noexcept;
  /// Pointer transitions applied this frame, in arrival order. The list is transient: do not keep it.
  [[nodiscard]] std::span<const PointerEvent> pointerEvents() const noexcept { return frameEvents; }

  /// Whether the key is held / went down this frame.
  [[nodiscard]] bool GetKey(SDL_Scancode key) const noexcept;
  [[nodiscard]] bool GetKeyDown(SDL_Scancode key) const noexcept;
  /// The space key went down this frame (the screenshot key).
  [[nodiscard]] bool spaceKeyDown() const noexcept { return GetKeyDown(SDL_SCANCODE_SPACE); }

  /// Frames begun so far; lets readers check they run after the input.
  [[nodiscard]] std::uint64_t framesBegun() const noexcept { return frameSerial; }

 private:
  struct QueuedPointer {
    std::int64_t pointerId = 0;
    PointerButton button = PointerButton::Primary;
    PointerAction action = PointerAction::Down;
    glm::vec2 position{0.0f};
  };
  struct QueuedKey {
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    bool down = false;
  };

  void Enqueue(std::int64_t pointerId, PointerButton button, PointerAction action, glm::vec2 position);
  void AgeTouches() noexcept;
  void ApplyPointers();
  [[nodiscard]] bool Apply(const QueuedPointer& queued);
  [[nodiscard]] bool ApplyToTouch(const QueuedPointer& queued);
  void ApplyKeys() noexcept;
  void Record(const QueuedPointer& queued);
  [[nodiscard]] Touch* FindTouch(std::int64_t fingerId) noexcept;
  [[nodiscard]] bool HasDeferred(std::int64_t pointerId, PointerButton button) const noexcept;
  [[nodiscard]] glm::vec2 YUp(glm::vec2 position) const noexcept {
    return {position.x, pixels.y - position.y};
  }

  glm::vec2 pixels{1080.0f, 1920.0f};
  glm::vec2 pixelsPerPoint{1.0f};
  std::vector<Touch> touches;
  std::vector<PointerEvent> frameEvents;
  std::vector<QueuedPointer> queuedPointers;
  std::vector<QueuedPointer> deferredPointers;  // scratch: what could not apply this frame
  std::vector<QueuedKey> queuedKeys;
  std::array<bool, SDL_NUM_SCANCODES> keysHeld{};
  std::array<bool, SDL_NUM_SCANCODES> keysDown{};
  std::uint64_t frameSerial = 0;
};

}  // namespace engine
