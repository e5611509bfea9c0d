#pragma once

#include <string_view>

#include "engine/events/event_bus.h"

namespace engine {

/// Owns one handler on an EventBus and unsubscribes it on destruction; the bus must outlive it.
class Subscription {
 public:
  Subscription() noexcept = default;
  /// Subscribes handler, living as long as `owner`, to name on bus.
  Subscription(EventBus& bus, const Object& owner, std::string_view name, EventBus::Handler handler);
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  /// Takes over the other holder's handler; the other holder becomes empty.
  Subscription(Subscription&& other) noexcept;
  /// Drops the handler held now, then takes over the other holder's.
  Subscription& operator=(Subscription&& other) noexcept;
  ~Subscription();

  /// Unsubscribes now; safe inside the handler itself and on an empty holder.
  void Reset() noexcept;
  /// True while this holder owns a handler.
  [[nodiscard]] bool IsActive() const noexcept { return bus != nullptr; }
  /// The held subscription, invalid when empty.
  [[nodiscard]] SubscriptionId Id() const noexcept { return id; }

 private:
  EventBus* bus = nullptr;
  SubscriptionId id;
};

}  // namespace engine
