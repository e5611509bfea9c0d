/*
 * Ties a bus handler's lifetime to a movable holder: bus and id are filled and emptied as a pair,
 * and moves, assignment and destruction all hand over or release that pair.
 */
#include "engine/events/subscription.h"

#include <utility>

namespace engine {

Subscription::Subscription(EventBus& events, const Object& owner, std::string_view name,
                           EventBus::Handler handler)
    : id(events.Subscribe(owner, name, std::move(handler))) {
  // A refused subscription leaves bus null, so Reset() makes no Unsubscribe call for it.
  if (id.IsValid()) bus = &events;
}

Subscription::Subscription(Subscription&& other) noexcept
    : bus(std::exchange(other.bus, nullptr)), id(std::exchange(other.id, SubscriptionId{})) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  // Without this test, self-assignment would unsubscribe the handler it should keep.
  if (this != &other) {
    Reset();
    bus = std::exchange(other.bus, nullptr);
    id = std::exchange(other.id, SubscriptionId{});
  }
  return *this;
}

Subscription::~Subscription() {
  Reset();
}

void Subscription::Reset() noexcept {
  // Cleared before unsubscribing so a handler that resets its own holder cannot run this twice.
  EventBus* const owner = std::exchange(bus, nullptr);
  const SubscriptionId held = std::exchange(id, SubscriptionId{});
  if (owner != nullptr) owner->Unsubscribe(held);
}

}  // namespace engine
