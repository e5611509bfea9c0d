#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace testing_support {

inline constexpr double kFrame = 1.0 / 60.0;

/// A fresh World per test, stepped on the fixed 1/60 s clock.
class WorldTest : public ::testing::Test {
 protected:
  // The world goes first, while the fixture members its hooks write to still exist.
  void TearDown() override { world.reset(); }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) world->Frame(kFrame);
  }
  /// Frames until `done` holds, at most `limit`; returns how many ran.
  template <class Pred>
  int RunUntil(Pred done, int limit = 10000) {
    int frames = 0;
    while (!done() && frames < limit) {
      world->Frame(kFrame);
      ++frames;
    }
    return frames;
  }

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

/// Shared journal that recording components append to, for asserting call orders.
using Journal = std::vector<std::string>;

}  // namespace testing_support
