/*
 * Pins down what a signal does when its listener list changes, above all while a call is running.
 * Each listener is registered with an owner object and identified by the returned id; the tests
 * record calls in local strings or counters and compare them after Invoke. Removal and a dead
 * owner take effect within the running call, while added listeners wait for the next one.
 */
#include "engine/ui/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using engine::ListenerId;
using engine::Signal;

// The object every listener here belongs to; signals need no World.
const engine::Object listenerOwner("listener owner");

TEST(Signal, CallsListenersInOrderAndForgetsRemovedOnes) {
  Signal<int> changed;
  std::vector<std::string> calls;
  const ListenerId first =
      changed.AddListener(listenerOwner, [&](int v) { calls.push_back("a" + std::to_string(v)); });
  changed.AddListener(listenerOwner, [&](int v) { calls.push_back("b" + std::to_string(v)); });
  changed.Invoke(1);
  changed.RemoveListener(first);
  // Removing an id a second time, or one the signal does not know, changes nothing: the other
  // listener still runs.
  changed.RemoveListener(first);
  changed.RemoveListener(999);
  changed.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_EQ(changed.ListenerCount(), 1u);
  changed.RemoveAllListeners();
  changed.Invoke(3);
  EXPECT_EQ(calls.size(), 3u);
}

TEST(Signal, ListenersMayChangeTheListWhileItRuns) {
  Signal<> clicked;
  std::vector<std::string> calls;
  // Declared ahead of the listeners because the first one removes this id, which is only known
  // after the second has been added. The capture by reference lets it see the later value.
  ListenerId second = 0;
  clicked.AddListener(listenerOwner, [&] {
    calls.push_back("first");
    clicked.RemoveListener(second);                                         // not called after its removal
    clicked.AddListener(listenerOwner, [&] { calls.push_back("added"); });  // first called next time
  });
  second = clicked.AddListener(listenerOwner, [&] { calls.push_back("second"); });
  // The closure refers to the id it is being registered under. That works because it reads the id
  // only when invoked, after the initialisation is complete.
  const ListenerId self = clicked.AddListener(listenerOwner, [&] {
    calls.push_back("self");
    clicked.RemoveListener(self);
  });
  clicked.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
  calls.clear();
  // This run also appends another "added" listener, which is again left for the next call, so just
  // one appears in the result.
  clicked.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Signal, AListenerMayReplaceOrDestroyItsSignal) {
  auto owner = std::make_unique<Signal<>>();
  int afterDestroy = 0;
  // The first listener destroys the signal that is calling it. Unlike an explicit removal, this
  // does not stop the second one, so Invoke must not depend on the signal object once listeners
  // run.
  owner->AddListener(listenerOwner, [&] { owner.reset(); });
  owner->AddListener(listenerOwner, [&] { ++afterDestroy; });
  owner->Invoke();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(afterDestroy, 1) << "the running call finishes on the list it started with";

  Signal<> replaced;
  int oldCalls = 0;
  int newCalls = 0;
  replaced.AddListener(listenerOwner, [&] {
    ++oldCalls;
    Signal<> fresh;
    fresh.AddListener(listenerOwner, [&] { ++newCalls; });
    // Assigning over the signal swaps the list for later calls only. The first Invoke raises
    // oldCalls, the second reaches the new listener and raises newCalls.
    replaced = std::move(fresh);
  });
  replaced.Invoke();
  replaced.Invoke();
  EXPECT_EQ(oldCalls, 1);
  EXPECT_EQ(newCalls, 1);
}

TEST(Signal, CopiesAreIndependent) {
  Signal<> original;
  int calls = 0;
  original.AddListener(listenerOwner, [&] { ++calls; });
  // The copy takes the existing listener along, and the one added afterwards belongs to the copy
  // alone: the original adds 1, the copy 1 + 10.
  Signal<> copy = original;
  copy.AddListener(listenerOwner, [&] { calls += 10; });
  original.Invoke();
  copy.Invoke();
  EXPECT_EQ(calls, 1 + 11);
}

}  // namespace

namespace {

TEST(Signal, AListenerWhoseOwnerIsGoneIsSkippedAndDropped) {
  Signal<int> changed;
  std::vector<std::string> calls;
  auto shortLived = std::make_unique<engine::Object>("screen");
  changed.AddListener(*shortLived, [&](int v) { calls.push_back("screen" + std::to_string(v)); });
  changed.AddListener(listenerOwner, [&](int v) { calls.push_back("keeper" + std::to_string(v)); });
  changed.Invoke(1);
  shortLived.reset();
  EXPECT_EQ(changed.ListenerCount(), 2u) << "dropped on the next call, not by the owner's death";
  changed.Invoke(2);
  EXPECT_EQ(changed.ListenerCount(), 1u);
  changed.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"screen1", "keeper1", "keeper2", "keeper3"}));

  // An owner destroyed by an earlier listener of the same call is not reached either.
  auto victim = std::make_unique<engine::Object>("victim");
  int victimCalls = 0;
  // Registered before the victim's listener, so the owner dies while that one is still waiting its
  // turn. Ownership therefore has to be checked just before each listener is called, not once at
  // the start.
  changed.AddListener(listenerOwner, [&](int) { victim.reset(); });
  changed.AddListener(*victim, [&](int) { ++victimCalls; });
  changed.Invoke(4);
  EXPECT_EQ(victimCalls, 0);
}

}  // namespace
