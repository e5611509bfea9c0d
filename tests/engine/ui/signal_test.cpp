#include "engine/ui/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using engine::ListenerId;
using engine::Signal;

TEST(Signal, CallsListenersInOrderAndForgetsRemovedOnes) {
  Signal<int> changed;
  std::vector<std::string> calls;
  const ListenerId first = changed.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  changed.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  changed.Invoke(1);
  changed.RemoveListener(first);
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
  ListenerId second = 0;
  clicked.AddListener([&] {
    calls.push_back("first");
    clicked.RemoveListener(second);                          // not called after its removal
    clicked.AddListener([&] { calls.push_back("added"); });  // first called next time
  });
  second = clicked.AddListener([&] { calls.push_back("second"); });
  const ListenerId self = clicked.AddListener([&] {
    calls.push_back("self");
    clicked.RemoveListener(self);
  });
  clicked.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
  calls.clear();
  clicked.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Signal, AListenerMayReplaceOrDestroyItsSignal) {
  auto owner = std::make_unique<Signal<>>();
  int afterDestroy = 0;
  owner->AddListener([&] { owner.reset(); });
  owner->AddListener([&] { ++afterDestroy; });
  owner->Invoke();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(afterDestroy, 1) << "the running call finishes on the list it started with";

  Signal<> replaced;
  int oldCalls = 0;
  int newCalls = 0;
  replaced.AddListener([&] {
    ++oldCalls;
    Signal<> fresh;
    fresh.AddListener([&] { ++newCalls; });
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
  original.AddListener([&] { ++calls; });
  Signal<> copy = original;
  copy.AddListener([&] { calls += 10; });
  original.Invoke();
  copy.Invoke();
  EXPECT_EQ(calls, 1 + 11);
}

}  // namespace
