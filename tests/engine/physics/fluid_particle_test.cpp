// Liquid particles one by one: the layer they flow on, and the collision events between two of them,
// raised when either of the two wants them and not at all when neither does, while their contacts with
// other colliders are reported either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

constexpr int kLiquidLayer = 4;

class LiquidParticle : public PhysicsTest {
 protected:
  LiquidParticle() {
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

class LiquidParticleEvents : public LiquidParticle, public testing::WithParamInterface<EventsCase> {};

TEST_P(LiquidParticleEvents, NeighboursHearEachOtherOnlyIfOneOfThemWantsIt) {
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
    Wants, LiquidParticleEvents,
    testing::Values(EventsCase{"both", true, true, 1}, EventsCase{"first", true, false, 1},
                    EventsCase{"second", false, true, 1}, EventsCase{"neither", false, false, 0}),
    [](const testing::TestParamInfo<EventsCase>& param) { return std::string(param.param.name); });

// Turned on while two particles already lie side by side, their touch begins at the next step.
TEST_F(LiquidParticle, SwitchedOnDuringATouchItIsHeardAtTheNextStep) {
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

// A ball moved onto the liquid layer flows from the next step, and queries and pairs see it on that layer.
TEST_F(LiquidParticle, ABodyMovedOntoTheLiquidLayerFlowsThereAndLeavesWhenMovedOff) {
  engine::GameObject& object = Object("ball", {0.0f, 0.13f});
  object.AddComponent<engine::Rigidbody2D>();
  object.AddComponent<engine::CircleCollider2D>().SetRadius(0.12f);
  Step();
  ASSERT_EQ(physics->FluidParticleCount(), 0u);
  object.SetLayer(kLiquidLayer);
  Step();
  ASSERT_EQ(physics->FluidParticleCount(), 1u);
  std::array<engine::Collider2D*, 4> found{};
  EXPECT_EQ(physics->OverlapCircle({0.0f, 0.13f}, 0.3f, engine::LayerBit(kLiquidLayer), found), 1);

  // And back: moved off the layer, or no longer dynamic, a particle leaves the liquid by the next step.
  engine::CircleCollider2D& other = Drop("other", 0.5f);
  Step();
  ASSERT_EQ(physics->FluidParticleCount(), 2u);
  object.SetLayer(0);
  Step();
  EXPECT_EQ(physics->FluidParticleCount(), 1u);
  other.attachedRigidbody()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  Step();
  EXPECT_EQ(physics->FluidParticleCount(), 0u);
}

// Drops land on a floor made of many pieces, whether the liquid goes through the few fixtures around it
// or, with more than it goes through, each drop asks the broad phase itself.
class LiquidOnPieces : public PhysicsTest, public testing::WithParamInterface<int> {};

TEST_P(LiquidOnPieces, DropsRestOnTheFloor) {
  physics->SetFluidLayer(kLiquidLayer);
  const int pieces = GetParam();
  const float width = 6.0f / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i)
    Wall("piece", {-3.0f + (static_cast<float>(i) + 0.5f) * width, -0.5f}, {width, 1.0f});
  std::vector<engine::Rigidbody2D*> drops;
  for (int i = 0; i < 12; ++i) {
    engine::GameObject& object = Object("drop", {-2.5f + 0.4f * static_cast<float>(i), 1.0f});
    object.SetLayer(kLiquidLayer);
    drops.push_back(&object.AddComponent<engine::Rigidbody2D>());
    object.AddComponent<engine::CircleCollider2D>().SetRadius(0.12f);
  }
  Step(100);
  ASSERT_EQ(physics->FluidParticleCount(), drops.size());
  for (const engine::Rigidbody2D* drop : drops) EXPECT_NEAR(drop->position().y, 0.12f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Pieces, LiquidOnPieces, testing::Values(6, 60));

}  // namespace
}  // namespace physics_test
