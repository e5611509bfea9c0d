// Collision events between liquid particles: raised when either of the two wants them, not at all when
// neither does, while their contacts with other colliders are reported either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "physics_fixture.h"

namespace physics_test {
namespace {

constexpr int kLiquidLayer = 4;

class FluidTouchEvents : public PhysicsTest {
 protected:
  FluidTouchEvents() {
    physics->SetFluidLayer(kLiquidLayer);
    Wall("floor", {0.0f, -0.5f}, {6.0f, 1.0f});
    // A channel just two particles wide, so the two stay side by side.
    Wall("left", {-0.74f, 0.5f}, {1.0f, 1.0f});
    Wall("right", {0.74f, 0.5f}, {1.0f, 1.0f});
  }

  /// A liquid particle of radius 0.12 resting just above the floor, with a journal.
  engine::CircleCollider2D& Drop(const std::string& name, float x) {
    engine::GameObject& object = Object(name, {x, 0.13f});
    object.SetLayer(kLiquidLayer);
    object.AddComponent<engine::Rigidbody2D>();
    auto& circle = object.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(0.12f);
    object.AddComponent<ContactJournal>(journal);
    return circle;
  }

  [[nodiscard]] int Heard(const std::string& line) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
  }
};

struct EventsCase {
  const char* name;
  bool firstWants;
  bool secondWants;
  int hitsEachWay;
};

class FluidTouchEventsCases : public FluidTouchEvents, public testing::WithParamInterface<EventsCase> {};

TEST_P(FluidTouchEventsCases, NeighboursHearEachOtherOnlyIfOneOfThemWantsIt) {
  const EventsCase& c = GetParam();
  Drop("a", -0.11f).SetNeighbourTouchEvents(c.firstWants);
  Drop("b", 0.11f).SetNeighbourTouchEvents(c.secondWants);
  Step(30);
  ASSERT_EQ(physics->FluidParticleCount(), 2u);
  EXPECT_EQ(Heard("a hit b"), c.hitsEachWay);
  EXPECT_EQ(Heard("b hit a"), c.hitsEachWay);
  EXPECT_EQ(Heard("a hit floor"), 1) << "the floor is heard either way";
  EXPECT_EQ(Heard("b hit floor"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Wants, FluidTouchEventsCases,
    testing::Values(EventsCase{"both", true, true, 1}, EventsCase{"first", true, false, 1},
                    EventsCase{"second", false, true, 1}, EventsCase{"neither", false, false, 0}),
    [](const testing::TestParamInfo<EventsCase>& param) { return std::string(param.param.name); });

// Turned on while two particles already lie side by side, their touch begins at the next step.
TEST_F(FluidTouchEvents, SwitchedOnDuringATouchItIsHeardAtTheNextStep) {
  engine::CircleCollider2D& a = Drop("a", -0.11f);
  engine::CircleCollider2D& b = Drop("b", 0.11f);
  a.SetNeighbourTouchEvents(false);
  b.SetNeighbourTouchEvents(false);
  Step(30);
  ASSERT_EQ(Heard("a hit b"), 0);
  b.SetNeighbourTouchEvents(true);
  Step();
  EXPECT_EQ(Heard("a hit b"), 1);
  EXPECT_EQ(Heard("b hit a"), 1);
  Step(10);
  EXPECT_EQ(Heard("a hit b"), 1) << "one touch, one event";
}

}  // namespace
}  // namespace physics_test
