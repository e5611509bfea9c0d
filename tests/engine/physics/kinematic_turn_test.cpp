/*
 * Checks that a kinematic body ends a physics step on the angle requested through MoveRotation,
 * and that its turn moves what lies on it. A component asks for the angles from inside FixedUpdate
 * and keeps both what it read and what it asked for, so a reading can be held against the request
 * of the step before. The other tests ask from outside, before they step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "physics_fixture.h"

namespace {
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using physics_test::PhysicsTest;

/// Swings its body back and forth in the physics step: read the angle, reverse past the limit, turn on.
class Swinger : public engine::Component {
 public:
  Swinger(float limitDegrees, float speedDegrees) : limit(limitDegrees), speed(speedDegrees) {}
  void FixedUpdate() override {
    auto* body = gameObject().GetComponent<Rigidbody2D>();
    float angle = body->rotation();
    // A reading of 357 degrees becomes -3, so the limit works alike on both sides of zero.
    if (angle > 180.0f) angle -= 360.0f;
    seen.push_back(angle);
    // One step back must land within the limit, or the direction would flip again: from 18 degrees
    // the target is 15, which is not beyond 15.
    if (angle > limit || angle < -limit) direction = -direction;
    const float target = angle + world().time().fixedDeltaTime * speed * direction;
    requested.push_back(target);
    body->MoveRotation(target);
  }

  std::vector<float> seen;
  std::vector<float> requested;

 private:
  float limit;
  float speed;
  float direction = 1.0f;
};

class KinematicTurn : public PhysicsTest {
 protected:
  Rigidbody2D& Cup() {
    engine::GameObject& cup = Object("cup", {0.0f, 0.0f});
    cup.AddComponent<engine::BoxCollider2D>().SetSize({2.0f, 0.2f});
    auto& body = cup.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Kinematic);
    return body;
  }
};

TEST_F(KinematicTurn, EachStepEndsExactlyOnTheRequestedAngle) {
  Rigidbody2D& cup = Cup();
  auto& swinger = cup.gameObject().AddComponent<Swinger>(15.0f, 150.0f);
  Step(40);
  ASSERT_EQ(swinger.seen.size(), 40u);
  for (std::size_t i = 1; i < swinger.seen.size(); ++i) {
    ASSERT_EQ(swinger.seen[i], swinger.requested[i - 1]) << "step " << i;
  }
  // 3-degree steps, turning back on the first step beyond 15 degrees.
  EXPECT_EQ(std::vector<float>(swinger.seen.begin(), swinger.seen.begin() + 9),
            (std::vector<float>{0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 15.0f, 18.0f, 15.0f, 12.0f}));
  // The fortieth request is about -12 degrees, so the transform has to hold the signed angle, not
  // 348.
  EXPECT_EQ(cup.transform().localEulerAngles().z, swinger.requested.back()) << "pulled into the transform";
  EXPECT_EQ(cup.angularVelocity(), 0.0f) << "the turn leaves no spin behind";
  EXPECT_EQ(cup.position(), glm::vec2(0.0f));
}

TEST_F(KinematicTurn, TheTurnPushesWhatRestsOnIt) {
  Rigidbody2D& paddle = Cup();
  paddle.transform().SetLocalScale({3.0f, 1.0f, 1.0f});
  Rigidbody2D& ball = Ball("ball", {2.0f, 0.6f}, 0.5f);
  Step(30);
  const float restingY = ball.position().y;
  for (int i = 1; i <= 8; ++i) {
    // A request is made anew before each step; at x = 2 a 24-degree slope lies about 0.9 higher
    // than the flat top.
    paddle.MoveRotation(3.0f * static_cast<float>(i));
    Step();
  }
  EXPECT_EQ(paddle.rotation(), 24.0f);
  EXPECT_GT(ball.position().y, restingY + 0.3f) << "lifted by the turning paddle";
}

TEST_F(KinematicTurn, NotSimulatedBodiesIgnoreTheTurn) {
  Rigidbody2D& cup = Cup();
  cup.SetSimulated(false);
  cup.MoveRotation(10.0f);
  Step();
  EXPECT_EQ(cup.rotation(), 0.0f);
}

}  // namespace
