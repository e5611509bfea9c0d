#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "engine/scene/owned_callback.h"

namespace engine {

/// Names one listener of a Signal, for RemoveListener; 0 names none.
using ListenerId = std::uint64_t;

/// A list of listeners called in the order they were added. Listeners may add or remove listeners, or
/// replace or destroy the signal, while it is being invoked: a listener added during Invoke is first
/// called by the next Invoke, a listener removed during Invoke is not called after its removal.
/// Every listener has an owner; once the owner is destroyed its listener is skipped and dropped.
template <class... Args>
class Signal {
 public:
  Signal() : state(std::make_shared<State>()) {}
  /// A copy has the same listeners (under the same ids) and is independent afterwards.
  Signal(const Signal& other) : state(std::make_shared<State>(other.state->Copy())) {}
  Signal& operator=(const Signal& other) {
    if (this != &other) state = std::make_shared<State>(other.state->Copy());
    return *this;
  }
  Signal(Signal&& other) noexcept : state(std::exchange(other.state, std::make_shared<State>())) {}
  Signal& operator=(Signal&& other) noexcept {
    if (this != &other) state = std::exchange(other.state, std::make_shared<State>());
    return *this;
  }
  ~Signal() = default;

  /// Adds a listener that lives as long as `owner`; returns its id.
  ListenerId AddListener(const Object& owner, std::function<void(Args...)> listener) {
    const ListenerId id = ++state->lastId;
    state->entries.push_back({id, OwnedCallback<Args...>(owner, std::move(listener)), true});
    ++state->liveCount;
    return id;
  }
  /// Removes the listener; an unknown id is ignored.
  void RemoveListener(ListenerId id) noexcept {
    for (Entry& entry : state->entries) {
      if (entry.id == id && entry.live) state->Retire(entry);
    }
    state->CompactIfIdle();
  }
  void RemoveAllListeners() noexcept {
    for (Entry& entry : state->entries) {
      if (entry.live) state->Retire(entry);
    }
    state->CompactIfIdle();
  }
  /// Listeners not removed; one whose owner is gone counts until the next Invoke drops it.
  [[nodiscard]] std::size_t ListenerCount() const noexcept { return state->liveCount; }

  /// Calls every listener that was present when the call began and is still present.
  void Invoke(Args... args) const {
    // Keeps the listener list alive even if a listener replaces or destroys this signal.
    const std::shared_ptr<State> running = state;
    ++running->invokeDepth;
    const std::size_t count = running->entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      // A deque never moves its elements on push_back, so the entry being called stays put.
      Entry& entry = running->entries[i];
      if (entry.live && !entry.listener(args...)) running->Retire(entry);
    }
    --running->invokeDepth;
    running->CompactIfIdle();
  }

 private:
  struct Entry {
    ListenerId id = 0;
    OwnedCallback<Args...> listener;
    bool live = false;
  };
  struct State {
    std::deque<Entry> entries;
    ListenerId lastId = 0;
    std::size_t liveCount = 0;
    int invokeDepth = 0;
    bool hasRetired = false;

    [[nodiscard]] State Copy() const {
      State copy;
      for (const Entry& entry : entries) {
        if (entry.live) copy.entries.push_back(entry);
      }
      copy.lastId = lastId;
      copy.liveCount = copy.entries.size();
      return copy;
    }
    void Retire(Entry& entry) noexcept {
      entry.live = false;
      --liveCount;
      hasRetired = true;
    }
    // Entries are only erased when no Invoke is walking them.
    void CompactIfIdle() noexcept {
      if (invokeDepth > 0 || !hasRetired) return;
      std::erase_if(entries, [](const Entry& entry) { return !entry.live; });
      hasRetired = false;
    }
  };

  std::shared_ptr<State> state;
};

}  // namespace engine
