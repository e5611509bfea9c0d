/*
 * Checks the bus from outside a running walk: delivery order, the value and list that reach a
 * handler, removal by id or by name, and handlers whose owner has been destroyed. Each test builds
 * its own EventBus, so no subscriptions or lists carry over from one to the next. Handlers write
 * into locals captured by reference, and the test compares those with the expected result once
 * Emit returns, which works because delivery is synchronous.
 */
#include "engine/events/event_bus.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// The object every handler here belongs to; a bus needs no World.
const Object handlerOwner("handler owner");

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records which handlers ran, in order, so the order rules can be checked in one line.
struct RunLog {
  // Shared by every handler made from this log, so entries from different names and emits land in
  // one sequence.
  std::vector<std::string> runs;
  // The returned handler keeps a raw pointer to this log and its own copy of the label. The log
  // must therefore stay in place and alive for as long as the bus may still call the handler.
  EventBus::Handler Record(std::string label) {
    return [this, label = std::move(label)](const EventArgs&) { runs.push_back(label); };
  }
};

// "SpendCoin" is subscribed between the "LoadLevel" handlers to show that another name neither
// runs nor disturbs their order. The log is read straight after Emit, so a deferred delivery would
// fail here.
TEST(EventBusEmit, HandlersRunInSubscriptionOrderBeforeEmitReturns) {
  EventBus bus;
  RunLog log;
  (void)bus.Subscribe(handlerOwner, "LoadLevel", log.Record("first"));
  (void)bus.Subscribe(handlerOwner, "LoadLevel", log.Record("second"));
  (void)bus.Subscribe(handlerOwner, "SpendCoin", log.Record("other name"));
  (void)bus.Subscribe(handlerOwner, "LoadLevel", log.Record("third"));

  bus.Emit("LoadLevel");
  EXPECT_THAT(log.runs, ElementsAre("first", "second", "third"));
  bus.Emit("LoadLevel");
  // The second emit repeats the same three handlers: 3 + 3 = 6.
  EXPECT_EQ(log.runs.size(), 6U);
}

// Emitting to nobody, with or without a value, must leave no trace: the name still has no handlers
// and an empty list.
TEST(EventBusEmit, NameWithoutHandlersIsIgnored) {
  EventBus bus;
  bus.Emit("RecycleLevel");
  bus.Emit("RecycleLevel", EventValue{true});
  EXPECT_EQ(bus.HandlerCount("RecycleLevel"), 0U);
  EXPECT_THAT(bus.GetList("RecycleLevel"), IsEmpty());
}

// Sends one value of several alternatives and checks that it arrives unchanged. DataAsBool is true
// only for a real `true`: the int 1, the float 1.0 and the text "true" all read as false, so there
// is no conversion from other types.
TEST(EventBusEmit, HandlerReceivesNameAndData) {
  struct Case {
    EventValue sent;
    bool asBool;
  };
  const std::vector<Case> cases = {
      {EventValue{}, false},  {EventValue{true}, true},  {EventValue{false}, false},
      {EventValue{1}, false}, {EventValue{1.0f}, false}, {EventValue{std::string("true")}, false},
  };
  for (const Case& testCase : cases) {
    // Names the failing case by its variant index, since all cases share the same checks. Both
    // bool cases print the same index.
    SCOPED_TRACE(testing::Message() << "alternative " << testCase.sent.index());
    EventBus bus;
    std::string seenName;
    EventValue seenData;
    // Starts as the opposite of the expected answer, so a handler that never ran cannot pass.
    bool seenBool = !testCase.asBool;
    (void)bus.Subscribe(handlerOwner, "ChangeMusic", [&](const EventArgs& args) {
      seenName = std::string(args.name);
      seenData = args.data;
      seenBool = args.DataAsBool();
    });
    // The name is put together at run time, so its characters live elsewhere than the literal
    // given to Subscribe. Matching has to compare text, not pointers.
    bus.Emit(std::string("Change") + "Music", testCase.sent);
    EXPECT_EQ(seenName, "ChangeMusic");
    EXPECT_EQ(seenData, testCase.sent);
    EXPECT_EQ(seenBool, testCase.asBool);
  }
}

// The flag starts false, so this fails both when the handler is not called and when it gets any
// other alternative.
TEST(EventBusEmit, EmitWithoutValueDeliversMonostate) {
  EventBus bus;
  bool sawMonostate = false;
  (void)bus.Subscribe(handlerOwner, "EndGame", [&](const EventArgs& args) {
    sawMonostate = std::holds_alternative<std::monostate>(args.data);
  });
  bus.Emit("EndGame");
  EXPECT_TRUE(sawMonostate);
}

// A list set before Emit reaches handlers through args.list and stays readable through GetList
// afterwards.
TEST(EventBusList, AttachedListReachesHandlersAndReaders) {
  EventBus bus;
  std::vector<EventValue> seen;
  (void)bus.Subscribe(handlerOwner, "ChangeSkin",
                      [&](const EventArgs& args) { seen.assign(args.list.begin(), args.list.end()); });

  bus.SetList("ChangeSkin", {EventValue{0}, EventValue{7}});
  bus.Emit("ChangeSkin");
  EXPECT_THAT(seen, ElementsAre(EventValue{0}, EventValue{7}));
  EXPECT_THAT(bus.GetList("ChangeSkin"), ElementsAre(EventValue{0}, EventValue{7}));

  // Setting the list again replaces it: the handler must see two values, not four.
  bus.SetList("ChangeSkin", {EventValue{0}, EventValue{3}});
  bus.Emit("ChangeSkin");
  EXPECT_THAT(seen, ElementsAre(EventValue{0}, EventValue{3}));
}

// Lists belong to names, not to handlers: "A" and "B" keep theirs with nobody subscribed, and "C",
// which was never given one, reads as empty both from GetList and inside a handler.
TEST(EventBusList, ListIsKeptPerNameAndWithoutHandlers) {
  EventBus bus;
  bus.SetList("A", {EventValue{1}});
  bus.SetList("B", {EventValue{std::string("b")}, EventValue{2.5f}});
  EXPECT_THAT(bus.GetList("A"), ElementsAre(EventValue{1}));
  EXPECT_THAT(bus.GetList("B"), ElementsAre(EventValue{std::string("b")}, EventValue{2.5f}));
  EXPECT_THAT(bus.GetList("C"), IsEmpty());

  // Any nonzero start will do; it makes the final 0 prove that the handler ran.
  std::size_t listSize = 99;
  (void)bus.Subscribe(handlerOwner, "C", [&](const EventArgs& args) { listSize = args.list.size(); });
  bus.Emit("C");
  EXPECT_EQ(listSize, 0U);
}

// The first handler swaps the list in mid-emit. The second must get 9 rather than the 1 stored
// when Emit began, so the list cannot be a snapshot taken at the start of the walk.
TEST(EventBusList, ReplacementBySomeHandlerIsSeenByLaterHandlers) {
  EventBus bus;
  bus.SetList("ChangeSkin", {EventValue{0}, EventValue{1}});
  (void)bus.Subscribe(handlerOwner, "ChangeSkin", [&](const EventArgs&) {
    bus.SetList("ChangeSkin", {EventValue{0}, EventValue{9}});
  });
  std::vector<EventValue> seenLater;
  (void)bus.Subscribe(handlerOwner, "ChangeSkin",
                      [&](const EventArgs& args) { seenLater.assign(args.list.begin(), args.list.end()); });
  bus.Emit("ChangeSkin");
  EXPECT_THAT(seenLater, ElementsAre(EventValue{0}, EventValue{9}));
}

// Unsubscribe must ignore an id that is already removed, default-made or never handed out here,
// and must not touch "second" while doing so.
TEST(EventBusUnsubscribe, RemovesOnlyThatHandlerAndIgnoresStaleIds) {
  EventBus bus;
  RunLog log;
  const SubscriptionId first = bus.Subscribe(handlerOwner, "SpendCoin", log.Record("first"));
  (void)bus.Subscribe(handlerOwner, "SpendCoin", log.Record("second"));

  bus.Unsubscribe(first);
  bus.Unsubscribe(first);
  bus.Unsubscribe(SubscriptionId{});
  bus.Unsubscribe(SubscriptionId{12345});
  bus.Emit("SpendCoin");
  EXPECT_THAT(log.runs, ElementsAre("second"));
  EXPECT_EQ(bus.HandlerCount("SpendCoin"), 1U);
}

// If the fresh subscription got the old id back, the second Unsubscribe(old) would silently remove
// a handler its caller does not own.
TEST(EventBusUnsubscribe, IdsAreNeverReused) {
  EventBus bus;
  const SubscriptionId old = bus.Subscribe(handlerOwner, "A", [](const EventArgs&) {});
  bus.Unsubscribe(old);
  RunLog log;
  const SubscriptionId fresh = bus.Subscribe(handlerOwner, "A", log.Record("fresh"));
  EXPECT_NE(old, fresh);
  bus.Unsubscribe(old);
  bus.Emit("A");
  EXPECT_THAT(log.runs, ElementsAre("fresh"));
}

// Clearing "A" leaves "B" alone, and clearing an unknown name does nothing. A cleared name is not
// closed: "a3" subscribes to it later and runs.
TEST(EventBusUnsubscribe, AllForOneNameLeavesOtherNames) {
  EventBus bus;
  RunLog log;
  const SubscriptionId a1 = bus.Subscribe(handlerOwner, "A", log.Record("a1"));
  (void)bus.Subscribe(handlerOwner, "A", log.Record("a2"));
  (void)bus.Subscribe(handlerOwner, "B", log.Record("b"));

  bus.UnsubscribeAll("A");
  bus.UnsubscribeAll("never used");
  bus.Unsubscribe(a1);  // already gone with the rest of "A"
  bus.Emit("A");
  bus.Emit("B");
  EXPECT_THAT(log.runs, ElementsAre("b"));

  (void)bus.Subscribe(handlerOwner, "A", log.Record("a3"));
  bus.Emit("A");
  EXPECT_THAT(log.runs, ElementsAre("b", "a3"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A handler lives no longer than its owner. The log holds "screen" and "keeper" from the first
// emit, then "keeper" alone once the screen is gone; "victim" never appears because its owner dies
// one handler earlier in the same walk.
TEST(EventBusOwners, AHandlerWhoseOwnerIsGoneIsSkippedAndDropped) {
  EventBus bus;
  RunLog log;
  auto screen = std::make_unique<Object>("screen");
  (void)bus.Subscribe(*screen, "LoadLevel", log.Record("screen"));
  (void)bus.Subscribe(handlerOwner, "LoadLevel", log.Record("keeper"));
  // An earlier handler of the same emit destroys the next one's owner: it is not reached.
  auto victim = std::make_unique<Object>("victim");
  (void)bus.Subscribe(handlerOwner, "EndGame", [&](const EventArgs&) { victim.reset(); });
  const SubscriptionId victimId = bus.Subscribe(*victim, "EndGame", log.Record("victim"));
  bus.Emit("LoadLevel");
  screen.reset();
  bus.Emit("LoadLevel");
  bus.Emit("EndGame");
  EXPECT_THAT(log.runs, ElementsAre("screen", "keeper", "keeper"));
  // The dead owners' handlers are no longer counted after an emit of their name, which leaves the
  // keeper here and the destroying handler under "EndGame".
  EXPECT_EQ(bus.HandlerCount("LoadLevel"), 1U);
  EXPECT_EQ(bus.HandlerCount("EndGame"), 1U);
  bus.Unsubscribe(victimId);  // already dropped: ignored
  EXPECT_EQ(bus.HandlerCount("EndGame"), 1U);
}

}  // namespace
}  // namespace engine
