#pragma once

#include <functional>
#include <utility>

#include "engine/scene/object.h"

namespace engine {

/// A stored function tied to the object whose state it touches: it runs only while that owner lives,
/// so a callback that outlives the call can never reach a destroyed object. The engine's callback
/// APIs (tween completion, signals, level steps) take this instead of a bare function.
template <class... Args>
class OwnedCallback {
 public:
  OwnedCallback() = default;
  /// `action` runs on calls made while `owner` exists; capture `this` of the owner, or Refs.
  OwnedCallback(const Object& owner, std::function<void(Args...)> action)
      : ownerId(owner.Id()), function(std::move(action)) {}

  /// Runs the function when it is set and its owner lives; returns whether it ran.
  bool operator()(Args... args) const {
    if (!IsLive()) return false;
    function(args...);
    return true;
  }
  /// True while there is a function and its owner exists.
  [[nodiscard]] bool IsLive() const noexcept {
    return function && detail::Objects().Find(ownerId) != nullptr;
  }
  explicit operator bool() const noexcept { return IsLive(); }
  [[nodiscard]] ObjectId Owner() const noexcept { return ownerId; }
  void Reset() noexcept {
    ownerId = {};
    function = nullptr;
  }

 private:
  ObjectId ownerId;
  std::function<void(Args...)> function;
};

}  // namespace engine
