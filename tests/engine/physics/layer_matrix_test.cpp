/*
 * Checks the table of layer pairs that pass through each other, first through its getters and then
 * through falling balls. The behaviour tests put objects on layers, step the world and read the
 * outcome from the ball's height, two of them also from the journal of trigger and collision
 * events. Rules are set before the objects exist as well as during a touch, since both must take
 * effect.
 */
#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "physics_fixture.h"

namespace {
using engine::LayerBit;
using engine::Rigidbody2D;
using physics_test::Journal;
using physics_test::PhysicsTest;

class LayerMatrix : public PhysicsTest {};

TEST_F(LayerMatrix, IgnoringIsSymmetricAndShowsInTheMask) {
  EXPECT_EQ(physics->GetLayerCollisionMask(9), engine::kAllLayers) << "everything collides by default";
  physics->IgnoreLayerCollision(9, 4);
  EXPECT_TRUE(physics->GetIgnoreLayerCollision(9, 4));
  EXPECT_TRUE(physics->GetIgnoreLayerCollision(4, 9));
  EXPECT_FALSE(physics->GetIgnoreLayerCollision(9, 10));
  EXPECT_EQ(physics->GetLayerCollisionMask(9), engine::kAllLayers & ~LayerBit(4));
  EXPECT_EQ(physics->GetLayerCollisionMask(4), engine::kAllLayers & ~LayerBit(9));
  // The pair is restored with its layers swapped, so the symmetry must hold for clearing as well
  // as for setting.
  physics->IgnoreLayerCollision(4, 9, false);
  EXPECT_EQ(physics->GetLayerCollisionMask(9), engine::kAllLayers);

  physics->IgnoreLayerCollision(31, 31);
  EXPECT_TRUE(physics->GetIgnoreLayerCollision(31, 31)) << "a layer may pass through itself";
}

TEST_F(LayerMatrix, LayersOutsideTheRangeAreRefusedWithALine) {
  engine::log::ScopedLogCapture capture;
  physics->IgnoreLayerCollision(32, 1);
  physics->IgnoreLayerCollision(-1, 1);
  EXPECT_TRUE(capture.Contains(engine::log::Level::Warn, "layers run from 0 to 31"));
  // Layer 1 was the valid half of both refused calls, and its mask must come through unchanged.
  EXPECT_EQ(physics->GetLayerCollisionMask(1), engine::kAllLayers);
  EXPECT_EQ(physics->GetLayerCollisionMask(32), 0u);
}

struct DropCase {
  int ballLayer;
  int floorLayer;
  bool separated;  // (ballLayer, floorLayer) ignored
};

TEST_F(LayerMatrix, SeparatedLayersNeitherCollideNorTrigger) {
  // The second and third cases use the one rule for 9 and 4 from either side; 10 with 4 shows that
  // the rule does not spread to other layers.
  const DropCase cases[] = {{0, 0, false}, {9, 4, true}, {4, 9, true}, {10, 4, false}, {7, 7, true}};
  for (const DropCase& drop : cases) {
    SCOPED_TRACE(testing::Message() << "ball " << drop.ballLayer << " floor " << drop.floorLayer);
    // The fixture builds one world per test, so each case makes its own. The old world goes before
    // its physics, as in the fixture's teardown, and the new physics needs the new world to exist.
    world.reset();
    physics.reset();
    world = std::make_unique<engine::World>();
    physics = std::make_unique<engine::PhysicsWorld2D>(*world);
    physics->IgnoreLayerCollision(9, 4);
    physics->IgnoreLayerCollision(7, 7);
    journal.clear();

    auto& floor = Wall("floor", {0.0f, -0.5f}, {10.0f, 1.0f});
    floor.gameObject().SetLayer(drop.floorLayer);
    floor.gameObject().AddComponent<physics_test::ContactJournal>(journal);
    auto& zone = TriggerZone("zone", {0.0f, 3.0f}, {4.0f, 1.0f});
    zone.gameObject().SetLayer(drop.floorLayer);
    Rigidbody2D& ball = Ball("ball", {0.0f, 5.0f});
    ball.gameObject().SetLayer(drop.ballLayer);
    Step(100);

    if (drop.separated) {
      EXPECT_TRUE(journal.empty());
      EXPECT_LT(ball.position().y, -2.0f) << "fell through the floor";
    } else {
      // The order follows the fall: the ball of radius 0.5 enters the zone at a height of 4,
      // leaves it at 2 and lands at 0.5.
      EXPECT_EQ(journal, (Journal{"zone enter ball", "zone exit ball", "floor hit ball"}));
      EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
    }
  }
}

TEST_F(LayerMatrix, ChangingTheObjectLayerRefiltersExistingTouches) {
  physics->IgnoreLayerCollision(10, 4);
  auto& zone = TriggerZone("zone", {0.0f, 0.0f}, {4.0f, 4.0f});
  zone.gameObject().SetLayer(4);
  Wall("floor", {0.0f, -2.5f}, {10.0f, 1.0f}).gameObject().SetLayer(4);
  Rigidbody2D& ball = Ball("ball", {0.0f, -1.5f});
  ball.gameObject().SetLayer(9);
  Step(60);
  ASSERT_EQ(journal, (Journal{"zone enter ball"}));
  ASSERT_NEAR(ball.position().y, -1.5f, 0.02f) << "resting on the floor, asleep by now";

  ball.gameObject().SetLayer(10);  // like a topping that touched the liquid
  // Two steps of falling move the ball by about a centimetre, so it is still well inside the zone;
  // the exit can only come from the changed layer.
  Step(2);
  EXPECT_EQ(journal, (Journal{"zone enter ball", "zone exit ball"}));
  Step(30);
  EXPECT_LT(ball.position().y, -3.0f) << "the floor no longer holds it";
}

TEST_F(LayerMatrix, IgnoringDuringATouchEndsIt) {
  Wall("floor", {0.0f, -0.5f}, {10.0f, 1.0f}).gameObject().SetLayer(3);
  Rigidbody2D& ball = Ball("ball", {0.0f, 0.5f});
  ball.gameObject().SetLayer(5);
  Step(20);
  ASSERT_NEAR(ball.position().y, 0.5f, 0.02f);
  // Neither object is touched here: the new rule alone has to end the contact and set the resting
  // ball falling.
  physics->IgnoreLayerCollision(3, 5);
  Step(30);
  EXPECT_LT(ball.position().y, -1.0f);
}

}  // namespace
