#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/owned_callback.h"

namespace engine {
class GameObject;
}

namespace dm {

/// Listeners wired to one event of the fluid package, called in the order they were added.
/// Raising an event that has no listener does nothing; a listener whose owner is gone is skipped.
template <class... Args>
class ListenerList {
 public:
  using Listener = engine::OwnedCallback<Args...>;

  /// Adds a listener living as long as `owner`; one added while the event is raised first runs at the next.
  void AddListener(const engine::Object& owner, std::function<void(Args...)> listener) {
    listeners.push_back(std::make_unique<Listener>(owner, std::move(listener)));
  }
  /// Removes every listener; not allowed from inside one of them.
  void RemoveAllListeners() noexcept {
    assert(raising == 0 && "listeners cannot be removed while their event is being raised");
    listeners.clear();
  }
  /// Number of listeners wired.
  [[nodiscard]] std::size_t ListenerCount() const noexcept { return listeners.size(); }

  /// Calls every listener with the arguments.
  void Invoke(Args... args) const {
    ++raising;
    // Boxed listeners stay put if one of them adds another and the list grows.
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count; ++i) (void)(*listeners[i])(args...);
    --raising;
  }

 private:
  std::vector<std::unique_ptr<Listener>> listeners;
  mutable int raising = 0;
};

/// A spawner event with two scene objects (the spawner's object and the one concerned); the pointers are
/// transient, keep a Ref if one is needed after the call.
using FluxonEvents = ListenerList<engine::GameObject*, engine::GameObject*>;

}  // namespace dm
