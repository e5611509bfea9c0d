// Handlers that change the bus while it is walking their event.
#include "engine/events/event_bus.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// The object every handler here belongs to; a bus needs no World.
const Object handlerOwner("handler owner");

using ::testing::ElementsAre;

// The first Emit walks both handlers while the first one removes itself; it must still finish its
// body, and the walk must still reach "after". The second Emit then adds only "after", which gives
// the three entries expected.
TEST(EventBusReentry, HandlerRemovingItselfFinishesAndNeverRunsAgain) {
  EventBus bus;
  std::vector<std::string> runs;
  // Declared before the lambda and captured by reference, because the id exists only once
  // Subscribe has returned. The handler reads it later, during Emit.
  SubscriptionId selfId;
  // The capture makes the callable large, so destroying it mid-call would be seen by the sanitizer.
  const std::string label(64, 'x');
  selfId = bus.Subscribe(handlerOwner, "A", [&, label](const EventArgs&) {
    // Removal comes before the captured label is read, so a callable freed too soon would be used
    // after its end.
    bus.Unsubscribe(selfId);
    runs.push_back("once " + std::to_string(label.size()));
  });
  (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) { runs.push_back("after"); });

  bus.Emit("A");
  bus.Emit("A");
  EXPECT_THAT(runs, ElementsAre("once 64", "after", "after"));
  EXPECT_EQ(bus.HandlerCount("A"), 1U);
}

// Removes handlers on both sides of the walk's position. "earlier" has already run when it is
// removed, so it is in the first log but not the second; "later" is removed before its turn, so it
// is in neither.
TEST(EventBusReentry, RemovedHandlerThatHasNotRunYetIsSkipped) {
  EventBus bus;
  std::vector<std::string> runs;
  SubscriptionId earlier;
  SubscriptionId later;
  earlier = bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) { runs.push_back("earlier"); });
  (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) {
    runs.push_back("remover");
    bus.Unsubscribe(earlier);
    bus.Unsubscribe(later);
  });
  later = bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) { runs.push_back("later"); });
  (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) { runs.push_back("last"); });

  bus.Emit("A");
  EXPECT_THAT(runs, ElementsAre("earlier", "remover", "last"));
  runs.clear();
  bus.Emit("A");
  EXPECT_THAT(runs, ElementsAre("remover", "last"));
}

// Clearing the name must end the walk that is under way: "skipped" never gets its turn, and the
// second Emit finds nobody, so two emits leave one entry.
TEST(EventBusReentry, UnsubscribeAllInsideHandlerStopsTheRest) {
  EventBus bus;
  std::vector<std::string> runs;
  (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) {
    runs.push_back("clearer");
    bus.UnsubscribeAll("A");
  });
  (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) { runs.push_back("skipped"); });

  bus.Emit("A");
  bus.Emit("A");
  EXPECT_THAT(runs, ElementsAre("clearer"));
  EXPECT_EQ(bus.HandlerCount("A"), 0U);
}

// A walk covers only the handlers present when it began. The first Emit therefore counts 0 late
// runs and the second counts all 64.
TEST(EventBusReentry, HandlerSubscribedDuringEmitWaitsForTheNextEmit) {
  EventBus bus;
  int lateRuns = 0;
  bool subscribed = false;
  (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) {
    // Without this guard the second Emit would add another 64 handlers.
    if (subscribed) return;
    subscribed = true;
    // Enough new handlers to grow the storage while this one is still running.
    for (int index = 0; index < 64; ++index) {
      (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) { ++lateRuns; });
    }
  });

  bus.Emit("A");
  EXPECT_EQ(lateRuns, 0);
  bus.Emit("A");
  EXPECT_EQ(lateRuns, 64);
}

// The inner emit must finish before the outer walk moves on. A bus that queued nested events would
// log "outer 1", "outer 2", "inner 5" instead.
TEST(EventBusReentry, NestedEmitsRunAtOnce) {
  EventBus bus;
  std::vector<std::string> runs;
  (void)bus.Subscribe(handlerOwner, "Outer", [&](const EventArgs&) {
    runs.push_back("outer 1");
    bus.Emit("Inner", EventValue{5});
  });
  (void)bus.Subscribe(handlerOwner, "Outer", [&](const EventArgs&) { runs.push_back("outer 2"); });
  (void)bus.Subscribe(handlerOwner, "Inner", [&](const EventArgs& args) {
    runs.push_back("inner " + std::to_string(std::get<int>(args.data)));
  });

  bus.Emit("Outer");
  EXPECT_THAT(runs, ElementsAre("outer 1", "inner 5", "outer 2"));
}

// Emit 1 logs "first 1" and, at depth 0, starts emit 2, which logs "first 2" and "second 2". Back
// in the first handler `second` is removed, so the outer walk skips it and "second 1" never
// appears.
TEST(EventBusReentry, SameNameEmittedFromItsOwnHandler) {
  EventBus bus;
  std::vector<std::string> runs;
  SubscriptionId second;
  int depth = 0;
  (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs& args) {
    runs.push_back("first " + std::to_string(std::get<int>(args.data)));
    // Only the first call nests; otherwise each emit would start another without end.
    if (depth++ == 0) {
      bus.Emit("A", EventValue{2});
      // Removed while an outer emit still walks the list: must neither run nor be freed early.
      bus.Unsubscribe(second);
    }
  });
  second = bus.Subscribe(handlerOwner, "A", [&](const EventArgs& args) {
    runs.push_back("second " + std::to_string(std::get<int>(args.data)));
  });

  bus.Emit("A", EventValue{1});
  EXPECT_THAT(runs, ElementsAre("first 1", "first 2", "second 2"));
  EXPECT_EQ(bus.HandlerCount("A"), 1U);
}

// The removed handler belongs to a name that is not being walked, so it must be gone for the very
// next Emit of "B", even though the emit of "A" is still running.
TEST(EventBusReentry, HandlerOfOneNameRemovingHandlersOfAnother) {
  EventBus bus;
  std::vector<std::string> runs;
  const SubscriptionId victim =
      bus.Subscribe(handlerOwner, "B", [&](const EventArgs&) { runs.push_back("b"); });
  (void)bus.Subscribe(handlerOwner, "A", [&](const EventArgs&) {
    bus.Unsubscribe(victim);
    bus.Emit("B");
    runs.push_back("a");
  });

  bus.Emit("A");
  EXPECT_THAT(runs, ElementsAre("a"));
}

}  // namespace
}  // namespace engine
