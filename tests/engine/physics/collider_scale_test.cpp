/*
 * Checks that collider sizes, bounds and point queries follow the scale, rotation and position of
 * their object. Each test builds objects through the shared physics fixture, changes a transform,
 * and compares the reported size with what overlap queries find. Where a live body is rescaled, a
 * step comes between the change and the query.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::GameObject;
using physics_test::PhysicsTest;

class ColliderScale : public PhysicsTest {};

TEST_F(ColliderScale, CircleRadiusFollowsTheObjectScale) {
  GameObject& particle = Object("particle", {2.0f, 1.0f});
  particle.transform().SetLocalScale({0.45f, 0.45f, 1.0f});
  auto& circle = particle.AddComponent<CircleCollider2D>();
  circle.SetRadius(0.95f);

  // 0.95 x 0.45 = 0.4275. The two points below lie just inside and just outside that radius, which
  // pins the shape closely.
  EXPECT_FLOAT_EQ(circle.WorldRadius(), 0.4275f);
  EXPECT_FLOAT_EQ(circle.bounds().extents.x, 0.4275f);
  // The Box2D shape has the same size as the reading.
  EXPECT_TRUE(circle.OverlapPoint({2.0f + 0.427f, 1.0f}));
  EXPECT_FALSE(circle.OverlapPoint({2.0f + 0.4285f, 1.0f}));
}

TEST_F(ColliderScale, LargerAxisAndParentScaleSizeTheCircle) {
  GameObject& parent = Object("parent", {0.0f, 0.0f});
  parent.transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  GameObject& child = Object("child", {1.0f, 0.0f}, &parent.transform());
  child.transform().SetLocalScale({0.5f, -1.5f, 1.0f});
  auto& circle = child.AddComponent<CircleCollider2D>();
  circle.SetRadius(1.0f);

  EXPECT_FLOAT_EQ(circle.WorldRadius(), 3.0f) << "max(|2 x 0.5|, |2 x -1.5|)";
  // The child's local x of 1 is doubled by its parent, so the circle spans -1 to 5 on the x axis.
  EXPECT_EQ(circle.WorldCenter(), glm::vec2(2.0f, 0.0f));
  EXPECT_TRUE(circle.OverlapPoint({4.9f, 0.0f}));
  EXPECT_FALSE(circle.OverlapPoint({5.1f, 0.0f}));
}

TEST_F(ColliderScale, ScaleChangeRefitsAtTheNextStep) {
  auto& ball = Ball("ball", {0.0f, 0.0f}, 0.5f);
  ball.SetGravityScale(0.0f);
  auto& circle = *ball.gameObject().GetComponent<CircleCollider2D>();
  // The point at 0.8 lies outside radius 0.5 but inside the radius of 1.0 reached after doubling
  // the scale.
  ASSERT_FALSE(circle.OverlapPoint({0.8f, 0.0f}));

  ball.transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  Step();
  EXPECT_FLOAT_EQ(circle.WorldRadius(), 1.0f);
  EXPECT_TRUE(circle.OverlapPoint({0.8f, 0.0f}));

  // The radius becomes 0.5 x 0.2 = 0.1, between the two points tested below, so shrinking must
  // refit as well as growing.
  ball.transform().SetLocalScale({0.2f, 0.2f, 1.0f});
  Step();
  EXPECT_FALSE(circle.OverlapPoint({0.15f, 0.0f}));
  EXPECT_TRUE(circle.OverlapPoint({0.05f, 0.0f}));
}

TEST_F(ColliderScale, BoxScalesPerAxisAndRotatesWithAStaticObject) {
  GameObject& plank = Object("plank", {1.0f, 1.0f});
  plank.transform().SetLocalScale({2.0f, 0.5f, 1.0f});
  plank.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  auto& box = plank.AddComponent<BoxCollider2D>();
  box.SetSize({2.0f, 1.0f});

  // 4 x 0.5 before the quarter turn, 0.5 x 4 after it.
  const engine::ColliderBounds bounds = box.bounds();
  // A tolerance is used because the quarter turn goes through floating-point rotation.
  EXPECT_NEAR(bounds.extents.x, 0.25f, 1e-5f);
  EXPECT_NEAR(bounds.extents.y, 2.0f, 1e-5f);
  // The plank now reaches from -1 to 3 in y but only from 0.75 to 1.25 in x.
  EXPECT_TRUE(box.OverlapPoint({1.0f, 2.9f}));
  EXPECT_FALSE(box.OverlapPoint({2.9f, 1.0f}));
  EXPECT_FALSE(box.OverlapPoint({1.4f, 1.0f}));
}

TEST_F(ColliderScale, BoundsCarryTheObjectDepth) {
  GameObject& object = Object("deep", {3.0f, -1.0f});
  object.transform().SetLocalPosition({3.0f, -1.0f, 5.0f});
  auto& box = object.AddComponent<BoxCollider2D>();
  box.SetSize({2.0f, 1.0f});
  box.SetOffset({0.5f, 0.0f});
  const engine::ColliderBounds bounds = box.bounds();
  // The offset moves x to 3 + 0.5. Depth comes from the object's z, and the box itself has no
  // thickness.
  EXPECT_EQ(bounds.center, glm::vec3(3.5f, -1.0f, 5.0f));
  EXPECT_EQ(bounds.extents, glm::vec3(1.0f, 0.5f, 0.0f));
}

TEST_F(ColliderScale, ShrinkingInsideATriggerIsNoLeave) {
  TriggerZone("zone", {0.0f, 0.0f}, {4.0f, 4.0f});
  auto& ball = Ball("ball", {0.0f, 0.0f}, 0.5f);
  ball.SetGravityScale(0.0f);
  Step();
  ASSERT_EQ(journal, (physics_test::Journal{"zone enter ball"}));
  for (int i = 0; i < 10; ++i) {
    // Scale runs from 1.0 down to 0.28, so the ball stays well within the zone all the way.
    const float scale = 1.0f - 0.08f * static_cast<float>(i);
    ball.transform().SetLocalScale({scale, scale, 1.0f});
    Step();
  }
  EXPECT_EQ(journal, (physics_test::Journal{"zone enter ball"})) << "refitting is not an overlap change";
}

}  // namespace
