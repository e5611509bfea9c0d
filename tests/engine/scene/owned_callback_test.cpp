/*
 * Checks that a callback bound to an owner runs while that owner lives, and that its result tells
 * whether it ran.
 */
#include "engine/scene/owned_callback.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using engine::Object;
using engine::OwnedCallback;

TEST(OwnedCallback, RunsOnlyWhileItsOwnerLivesAndSaysWhetherItRan) {
  auto owner = std::make_unique<Object>("owner");
  int total = 0;
  OwnedCallback<int> add(*owner, [&total](int amount) { total += amount; });
  const OwnedCallback<int> copy = add;
  // The two calls add 2 and 3, and the total must stay at 5 through the refused calls that follow.
  EXPECT_TRUE(add(2));
  EXPECT_TRUE(copy(3));
  owner.reset();
  EXPECT_FALSE(add(10));
  EXPECT_FALSE(copy(10)) << "copies share the owner, not a flag";
  EXPECT_FALSE(add);
  EXPECT_EQ(total, 5);

  // A new object may take the freed slot; the generation keeps the old callback dead.
  const Object successor("successor");
  EXPECT_FALSE(add(10));
  EXPECT_EQ(total, 5);

  const OwnedCallback<> empty;
  EXPECT_FALSE(empty());
  OwnedCallback<> reset(successor, [&total] { ++total; });
  reset.Reset();
  EXPECT_FALSE(reset());
  EXPECT_EQ(total, 5);
}

}  // namespace
