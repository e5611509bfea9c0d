/*
 * Pins down what switching a body's simulation off means: it stops moving, touching and answering
 * queries, yet keeps following its transform. Tests build a scene with the fixture's helpers,
 * advance it with Step, then read positions, the shared journal of contact events and overlap
 * queries. Where the order of SetSimulated, transform changes and Step matters, each test spells
 * it out.
 */
#include <gtest/gtest.h>

#include <array>

#include "physics_fixture.h"

namespace {
using engine::Collider2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using physics_test::Journal;
using physics_test::PhysicsTest;

class SimulatedSwitch : public PhysicsTest {};

TEST_F(SimulatedSwitch, OffTakesNoPartInTheStepContactsOrQueries) {
  TriggerZone("zone", {0.0f, 0.0f}, {6.0f, 6.0f});
  Rigidbody2D& frozen = Ball("frozen", {0.0f, 0.0f});
  frozen.SetSimulated(false);
  Rigidbody2D& dropped = Ball("dropped", {0.0f, 2.0f});
  // Set after the switch, so these reach a body that is already off.
  frozen.SetVelocity({3.0f, 0.0f});
  frozen.AddForce({0.0f, 100.0f});
  Step(60);

  EXPECT_EQ(frozen.position(), glm::vec2(0.0f)) << "no gravity, velocity or force moves it";
  EXPECT_EQ(frozen.transform().localPosition(), glm::vec3(0.0f));
  // It started at y = 2 straight above the frozen ball, so this height lies beyond it.
  EXPECT_LT(dropped.position().y, -2.0f) << "the falling ball went through it";
  EXPECT_EQ(journal, (Journal{"zone enter dropped", "zone exit dropped"})) << "the frozen ball never entered";
  std::array<Collider2D*, 4> found{};
  EXPECT_EQ(physics->OverlapCircle({0.0f, 0.0f}, 0.1f, engine::kAllLayers, found), 1) << "only the zone";
  EXPECT_FALSE(frozen.gameObject().GetComponent<Collider2D>()->OverlapPoint({0.0f, 0.0f}));
}

TEST_F(SimulatedSwitch, OffFollowsItsTransformAndResumesFromThere) {
  Rigidbody2D& ball = Ball("ball", {0.0f, 0.0f});
  ball.SetSimulated(false);
  ball.transform().SetLocalPosition({4.0f, 5.0f, 0.0f});
  Step();
  EXPECT_EQ(ball.position(), glm::vec2(4.0f, 5.0f));
  ball.SetSimulated(true);
  EXPECT_EQ(ball.position(), glm::vec2(4.0f, 5.0f));
  Step(10);
  EXPECT_LT(ball.position().y, 5.0f);
  // Gravity acts on y alone, so x can be compared exactly.
  EXPECT_EQ(ball.position().x, 4.0f);
}

// The drink hand-over: contents go under the cup with simulation off and move and turn with it.
TEST_F(SimulatedSwitch, ReparentedUnderAMovingParentItFollows) {
  engine::GameObject& cup = Object("cup", {0.0f, 0.0f});
  auto& cupBody = cup.AddComponent<Rigidbody2D>();
  cupBody.SetBodyType(RigidbodyType2D::Kinematic);
  Rigidbody2D& particle = Ball("particle", {1.0f, 0.0f}, 0.2f);
  Step(5);
  // Five steps of falling leave y below 0, so later checks use this pose rather than the spawn
  // point.
  const glm::vec2 before = particle.position();
  particle.transform().SetParent(&cup.transform(), true);
  particle.SetSimulated(false);
  EXPECT_EQ(particle.position(), before);

  cup.transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
  Step();
  EXPECT_NEAR(particle.position().x, 10.0f + before.x, 1e-5f);
  EXPECT_NEAR(particle.position().y, before.y, 1e-5f);

  for (int i = 1; i <= 30; ++i) {
    // Targets run from 3 to 90 degrees; at 90 an offset of (1, y) becomes (-y, 1).
    cupBody.MoveRotation(3.0f * static_cast<float>(i));
    Step();
  }
  Step();  // the particle takes its pose from the cup's transform before each step
  // The cup's turn carries the particle around the cup's centre.
  const glm::vec2 offset = particle.position() - glm::vec2(10.0f, 0.0f);
  const float angle = glm::radians(90.0f);
  EXPECT_NEAR(offset.x, before.x * std::cos(angle) - before.y * std::sin(angle), 1e-4f);
  EXPECT_NEAR(offset.y, before.x * std::sin(angle) + before.y * std::cos(angle), 1e-4f);
}

}  // namespace
