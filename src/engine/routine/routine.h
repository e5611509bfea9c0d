#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;

/// What a suspended routine waits for before the scheduler resumes it.
enum class WaitKind : std::uint8_t {
  None,
  Seconds,
  Realtime,
  NextFrame,
  EndOfFrame,
  FixedStep,
  Until,
  Child
};

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0.0;             // Seconds, Realtime: length of the wait
  std::function<bool()> predicate;  // Until
};

/// Names a started routine; stays valid (and reports not running) after it ends.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const noexcept { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

/// A resumable sequence: a coroutine that `co_await`s the waits below. Start it with
/// Behaviour::StartRoutine; it runs at once up to its first wait.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t entryId = 0;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle) handle.destroy();
      handle = std::exchange(other.handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle) handle.destroy();
  }

  /// Hands the coroutine over to the scheduler.
  [[nodiscard]] Handle Release() noexcept { return std::exchange(handle, {}); }

  // Awaiting a routine starts it as a child of the awaiting one and resumes the parent when it ends.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle h) noexcept : handle(h) {}
  Handle handle;
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) noexcept { routine.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resume after `seconds` of scaled game time.
inline detail::WaitAwaiter Wait(double seconds) {
  return {{WaitKind::Seconds, seconds, {}}};
}
/// Resume after `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealtime(double seconds) {
  return {{WaitKind::Realtime, seconds, {}}};
}
/// Resume in the next frame, after its updates.
inline detail::WaitAwaiter NextFrame() {
  return {{WaitKind::NextFrame, 0.0, {}}};
}
/// Resume at the end of this frame, after rendering.
inline detail::WaitAwaiter EndOfFrame() {
  return {{WaitKind::EndOfFrame, 0.0, {}}};
}
/// Resume after the next physics step.
inline detail::WaitAwaiter FixedStep() {
  return {{WaitKind::FixedStep, 0.0, {}}};
}
/// Resume on the first frame on which `predicate` holds.
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
  return {{WaitKind::Until, 0.0, std::move(predicate)}};
}

}  // namespace engine
