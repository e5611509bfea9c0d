/*
 * Checks that a Subscription ties a handler on the bus to the life of one holder object.
 * Destroying, resetting or assigning over the holder removes the handler, and a move passes that
 * duty on. The bus is declared before its holders, so it is destroyed after them.
 */
#include "engine/events/subscription.h"

#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The object every handler here belongs to; a bus needs no World.
const Object handlerOwner("handler owner");

TEST(Subscription, UnsubscribesWhenDestroyed) {
  EventBus bus;
  int runs = 0;
  {
    const Subscription held(bus, handlerOwner, "A", [&](const EventArgs&) { ++runs; });
    EXPECT_TRUE(held.IsActive());
    bus.Emit("A");
  }
  bus.Emit("A");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(bus.HandlerCount("A"), 0U);
}

// After the move only `target` may unsubscribe; if `source` still did, the handler would be lost
// or removed twice.
TEST(Subscription, MoveTransfersOwnershipOnce) {
  EventBus bus;
  int firstRuns = 0;
  int secondRuns = 0;
  Subscription source(bus, handlerOwner, "A", [&](const EventArgs&) { ++firstRuns; });
  Subscription target(std::move(source));
  EXPECT_FALSE(source.IsActive());  // NOLINT(bugprone-use-after-move): checking the moved-from state
  EXPECT_TRUE(target.IsActive());
  bus.Emit("A");

  // Assigning over a live holder drops what it held.
  target = Subscription(bus, handlerOwner, "A", [&](const EventArgs&) { ++secondRuns; });
  bus.Emit("A");
  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(secondRuns, 1);
  EXPECT_EQ(bus.HandlerCount("A"), 1U);

  // The second Reset finds nothing held and must do nothing.
  target.Reset();
  target.Reset();
  EXPECT_FALSE(target.IsActive());
  EXPECT_FALSE(target.Id().IsValid());
  EXPECT_EQ(bus.HandlerCount("A"), 0U);
}

// The handler destroys its own holder while it is being called, so the bus must keep the callable
// alive until it returns. It runs once over two emits.
TEST(Subscription, HolderResetFromInsideItsOwnHandler) {
  EventBus bus;
  int runs = 0;
  std::optional<Subscription> held;
  held.emplace(bus, handlerOwner, "A", [&](const EventArgs&) {
    ++runs;
    held.reset();
  });
  bus.Emit("A");
  bus.Emit("A");
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(held.has_value());
}

}  // namespace
}  // namespace engine
