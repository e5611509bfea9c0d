#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/object.h"
#include "engine/scene/owned_callback.h"
#include "engine/tween/easing.h"

namespace engine {

enum class LoopType : std::uint8_t { Restart, Yoyo };

/// Names a tween after the call that made it; reports not alive once it ended or was killed.
struct TweenHandle {
  std::uint64_t id = 0;
  explicit operator bool() const noexcept { return id != 0; }
};

/// One value animation. Configure it right after creation; the reference is valid until it ends.
class Tween {
 public:
  /// Reads the start value when the tween begins (after its delay).
  using Begin = std::function<void()>;
  /// Writes the value for eased progress `t` (0 = start, 1 = end; may overshoot with back curves).
  using Apply = std::function<void(float t)>;

  Tween& SetEase(Ease value) noexcept {
    ease = value;
    return *this;
  }
  Tween& SetDelay(double seconds) noexcept {
    delay = seconds;
    return *this;
  }
  /// `loops` cycles in all (-1 for endless); Yoyo plays every second cycle backwards.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart) noexcept {
    loops = count;
    loopType = type;
    return *this;
  }
  /// Runs once after the last cycle while `owner` lives; not for killed tweens or destroyed targets.
  Tween& OnComplete(const Object& owner, std::function<void()> action) {
    onComplete = OwnedCallback<>(owner, std::move(action));
    return *this;
  }
  /// Counts real time instead of scaled game time.
  Tween& SetUnscaled(bool value = true) noexcept {
    unscaled = value;
    return *this;
  }

  [[nodiscard]] TweenHandle Handle() const noexcept { return {id}; }
  [[nodiscard]] ObjectId Target() const noexcept { return target.Id(); }
  [[nodiscard]] double Duration() const noexcept { return duration; }

 private:
  friend class TweenManager;

  std::uint64_t id = 0;
  Ref<Object> target;
  double duration = 0.0;
  double delay = 0.0;
  double elapsed = 0.0;
  Ease ease = Ease::Linear;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool begun = false;
  bool dead = false;
  std::int64_t createdFrame = 0;
  Begin begin;
  Apply apply;
  OwnedCallback<> onComplete;
};

}  // namespace engine
