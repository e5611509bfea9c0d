/*
 * Checks how a rigid body moves, gets its mass, takes hold of colliders and exchanges its pose
 * with the transform. Most tests place a few objects, step the fixture's world by 0.02 s at a time
 * and compare the result with a value worked out by hand. Some look at the state before any step
 * as well, because several settings must act at once while others wait for the simulation. The
 * last tests build their own World to cover objects whose physics is absent or goes away early.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log_capture.h"
#include "physics_fixture.h"

namespace {
using engine::ForceMode2D;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::RigidbodyConstraints2D;
using engine::RigidbodyType2D;
using physics_test::PhysicsTest;

class RigidbodyTest : public PhysicsTest {
 protected:
  /// A closed box: floor at y = 0 with walls, inner width 4.
  void BuildBox() {
    // The floor is 6 wide so that it also runs under the walls, whose inner faces lie at x = -2
    // and x = 2.
    Wall("floor", {0.0f, -0.5f}, {6.0f, 1.0f});
    Wall("left", {-2.5f, 2.0f}, {1.0f, 6.0f});
    Wall("right", {2.5f, 2.0f}, {1.0f, 6.0f});
  }
};

TEST_F(RigidbodyTest, BallComesToRestOnTheFloorOfABox) {
  BuildBox();
  Rigidbody2D& ball = Ball("ball", {0.3f, 3.0f}, 0.5f);
  Step(200);
  EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball.velocity().y, 0.0f, 1e-3f);
  EXPECT_TRUE(ball.IsSleeping()) << "a ball at rest falls asleep";
  EXPECT_NEAR(ball.transform().position().y, ball.position().y, 1e-6f)
      << "the pose is pulled into the transform";
  EXPECT_EQ(ball.transform().position().z, 0.0f);

  ball.WakeUp();
  EXPECT_FALSE(ball.IsSleeping());
}

TEST_F(RigidbodyTest, PullKeepsTheTransformDepth) {
  Rigidbody2D& ball = Ball("ball", {0.0f, 0.0f});
  // The depth is set after the body exists, so it must survive both the reading of the changed
  // transform and the writing back of the moved pose.
  ball.transform().SetLocalPosition({0.0f, 0.0f, -3.0f});
  Step(5);
  EXPECT_LT(ball.transform().position().y, 0.0f);
  EXPECT_EQ(ball.transform().position().z, -3.0f);
}

TEST_F(RigidbodyTest, GravityScaleAndDragShapeTheFall) {
  Rigidbody2D& plain = Ball("plain", {0.0f, 0.0f});
  Rigidbody2D& floating = Ball("floating", {5.0f, 0.0f});
  floating.SetGravityScale(0.0f);
  Rigidbody2D& damped = Ball("damped", {10.0f, 0.0f});
  damped.SetDrag(5.0f);
  Step(25);  // half a second
  // 25 steps of 0.02 s give 0.5 s, hence about -4.9. With a drag of 5 the fall levels off near
  // 9.81 / 5, about 2, which is less than half of that speed.
  EXPECT_NEAR(plain.velocity().y, -9.81f * 0.5f, 0.01f);
  EXPECT_EQ(floating.velocity(), glm::vec2(0.0f));
  EXPECT_EQ(floating.position(), glm::vec2(5.0f, 0.0f));
  EXPECT_GT(damped.velocity().y, plain.velocity().y * 0.5f) << "drag keeps the speed well below free fall";
  EXPECT_LT(damped.velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, ForceActsOverTheStepImpulseAtOnce) {
  physics->SetGravity({0.0f, 0.0f});
  Rigidbody2D& pushed = Ball("pushed", {0.0f, 0.0f});
  Rigidbody2D& kicked = Ball("kicked", {5.0f, 0.0f});
  pushed.SetMass(2.0f);
  kicked.SetMass(2.0f);

  pushed.AddForce({10.0f, 0.0f}, ForceMode2D::Force);
  kicked.AddForce({10.0f, 0.0f}, ForceMode2D::Impulse);
  EXPECT_EQ(pushed.velocity().x, 0.0f) << "a force waits for the step";
  EXPECT_FLOAT_EQ(kicked.velocity().x, 5.0f) << "impulse / mass";
  Step();
  // Force / mass * time is 10 / 2 * 0.02 = 0.1. The second step must leave this as it is, since
  // the force is used up by the first.
  EXPECT_FLOAT_EQ(pushed.velocity().x, 10.0f / 2.0f * 0.02f);
  Step();
  EXPECT_FLOAT_EQ(pushed.velocity().x, 0.1f) << "a force lasts one step";
}

TEST_F(RigidbodyTest, MassIsAreaTimesDensityUnlessSet) {
  GameObject& object = Object("crate", {0.0f, 0.0f});
  auto& box = object.AddComponent<engine::BoxCollider2D>();
  box.SetSize({2.0f, 0.5f});
  box.SetDensity(3.0f);
  auto& body = object.AddComponent<Rigidbody2D>();
  EXPECT_TRUE(body.useAutoMass());
  EXPECT_FLOAT_EQ(body.mass(), 2.0f * 0.5f * 3.0f);

  object.transform().SetLocalScale({2.0f, 1.0f, 1.0f});
  // The new scale reaches the collider only in a step, so the mass is read after one: width 4
  // instead of 2 doubles it from 3 to 6.
  Step();
  EXPECT_FLOAT_EQ(body.mass(), 4.0f * 0.5f * 3.0f) << "auto mass follows a refit";

  body.SetMass(0.25f);
  EXPECT_FALSE(body.useAutoMass());
  EXPECT_FLOAT_EQ(body.mass(), 0.25f);
  box.SetSize({1.0f, 1.0f});
  EXPECT_FLOAT_EQ(body.mass(), 0.25f) << "a set mass survives shape changes";
  body.SetUseAutoMass(true);
  // Returning to automatic mass uses the present shape without waiting for a step: the size is now
  // 1 by 1, and the scale of 2 still widens it.
  EXPECT_FLOAT_EQ(body.mass(), 2.0f * 1.0f * 3.0f);
}

TEST_F(RigidbodyTest, FrozenAxesStayPutUnderGravityAndPushes) {
  Rigidbody2D& slider = Ball("slider", {0.0f, 0.0f});
  slider.SetConstraints(RigidbodyConstraints2D::FreezePositionY);
  slider.SetVelocity({2.0f, 0.0f});
  Rigidbody2D& pinned = Ball("pinned", {5.0f, 0.0f});
  pinned.SetConstraints(RigidbodyConstraints2D::FreezeAll);
  Rigidbody2D& hammer = Ball("hammer", {5.0f, 3.0f});
  hammer.SetVelocity({0.5f, -6.0f});
  // The spin is set after the freeze and must still come out as zero.
  pinned.SetAngularVelocity(90.0f);

  Step(50);
  EXPECT_EQ(slider.position().y, 0.0f);
  EXPECT_NEAR(slider.position().x, 2.0f, 0.05f);
  EXPECT_EQ(pinned.position(), glm::vec2(5.0f, 0.0f)) << "the hammer bounced off without moving it";
  EXPECT_EQ(pinned.angularVelocity(), 0.0f);
  // The hammer has drifted to the right by the time it hits, so it strikes off centre and glances
  // away to that side.
  EXPECT_GT(hammer.position().x, 5.2f);
}

TEST_F(RigidbodyTest, ColliderWithoutBodyIsStaticAndChildCollidersRideTheirParentBody) {
  Wall("floor", {0.0f, -0.5f}, {20.0f, 1.0f});
  GameObject& cart = Object("cart", {0.0f, 3.0f});
  auto& body = cart.AddComponent<Rigidbody2D>();
  GameObject& wheel = Object("wheel", {1.0f, -1.0f}, &cart.transform());
  auto& wheelCircle = wheel.AddComponent<engine::CircleCollider2D>();
  wheelCircle.SetRadius(0.5f);
  // The wheel has no body of its own, so it belongs to the one on its parent, and this already
  // holds before the first step.
  EXPECT_EQ(wheelCircle.attachedRigidbody(), &body);
  ASSERT_EQ(body.attachedColliders().size(), 1u);

  Step(150);
  // The wheel at local (1, -1) rests on the floor, holding the cart 1.5 above it.
  EXPECT_NEAR(body.position().y, 1.5f, 0.03f);
  EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.03f);
  const auto* floor = world->Find("floor")->GetComponent<engine::BoxCollider2D>();
  EXPECT_EQ(floor->attachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, AddingABodyTakesOverTheStaticCollider) {
  GameObject& rock = Object("rock", {0.0f, 0.0f});
  auto& circle = rock.AddComponent<engine::CircleCollider2D>();
  EXPECT_EQ(circle.attachedRigidbody(), nullptr);
  // The collider was static until now; adding the body must hand it over at once, and disabling
  // the body further down must give it back.
  auto& body = rock.AddComponent<Rigidbody2D>();
  EXPECT_EQ(circle.attachedRigidbody(), &body);
  Step(10);
  EXPECT_LT(rock.transform().position().y, 0.0f) << "the rock falls now";

  body.SetEnabled(false);
  EXPECT_EQ(circle.attachedRigidbody(), nullptr) << "without its body the collider is static again";
  EXPECT_TRUE(circle.IsSimulated());
}

TEST_F(RigidbodyTest, TransformSetByGameCodeMovesTheBody) {
  Rigidbody2D& ball = Ball("ball", {0.0f, 0.0f});
  Step(10);
  ball.transform().SetLocalPosition({7.0f, 8.0f, 0.0f});
  ball.transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
  Step();
  EXPECT_NEAR(ball.position().x, 7.0f, 1e-5f);
  // After ten steps the ball falls at about 2 units per second, so one more step moves it by
  // roughly 0.04 even if it keeps its speed; the tolerance of 0.1 covers that.
  EXPECT_NEAR(ball.position().y, 8.0f, 0.1f) << "teleported, then one step of falling";
  EXPECT_LT(ball.position().y, 8.0f);
}

TEST_F(RigidbodyTest, SettingsMadeBeforeTheBodyExistsApplyWhenItAppears) {
  GameObject& object = Object("late", {0.0f, 0.0f});
  // While the object is inactive the settings can only be stored. Once it is active, 50 steps at
  // speed 3 carry it 3 units, and it does not sink.
  object.SetActive(false);
  object.AddComponent<engine::CircleCollider2D>();
  auto& body = object.AddComponent<Rigidbody2D>();
  body.SetVelocity({3.0f, 0.0f});
  body.SetGravityScale(0.0f);
  body.SetBodyType(RigidbodyType2D::Kinematic);
  object.SetActive(true);
  Step(50);
  EXPECT_NEAR(body.position().x, 3.0f, 1e-4f);
  EXPECT_EQ(body.position().y, 0.0f);
}

TEST(RigidbodyWithoutPhysics, LogsAndStaysInert) {
  engine::World world;
  // The capture has to exist before the body is added, because the warning is already expected
  // before the first frame.
  engine::log::ScopedLogCapture capture;
  GameObject& object = world.CreateObject("orphan");
  auto& body = object.AddComponent<Rigidbody2D>();
  object.AddComponent<engine::CircleCollider2D>();
  EXPECT_TRUE(capture.Contains(engine::log::Level::Warn, "no PhysicsWorld2D"));
  body.AddForce({1.0f, 0.0f});
  world.Frame(0.02);
  EXPECT_EQ(body.velocity(), glm::vec2(0.0f));
}

}  // namespace

namespace {

TEST(PhysicsTeardown, PhysicsMayGoBeforeTheObjectsThatUsedIt) {
  engine::World world;
  auto physics = std::make_unique<engine::PhysicsWorld2D>(world);
  GameObject& ball = world.CreateObject("ball");
  ball.AddComponent<engine::CircleCollider2D>();
  auto& body = ball.AddComponent<Rigidbody2D>();
  world.Frame(0.02);
  // The fixture destroys the world first; here the physics goes first. The calls that follow
  // change, disable, enable and destroy a body whose physics no longer exists, and they must all
  // get by without it.
  physics.reset();
  EXPECT_EQ(engine::PhysicsWorld2D::Of(world), nullptr);
  world.Frame(0.02);  // the World no longer steps the physics it lost
  body.SetVelocity({1.0f, 0.0f});
  ball.SetActive(false);
  ball.SetActive(true);
  world.DestroyImmediate(ball);
}

}  // namespace
