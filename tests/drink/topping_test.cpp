/*
 * Runs sinking (ToppingBottom) and floating (ToppingTop) toppings through the physics world and
 * checks their speed limit, their first contact with liquid, their lift and where they come to
 * rest. The first three tests isolate one rule at a time by fixing gravity, body type, layer or
 * state by hand. The last one lets all of it act together in a cup filled with fixed circles.
 * Cases that share a world are either destroyed after use or placed 5 units apart, so that they
 * cannot touch each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "drink/topping.h"
#include "drink_fixture.h"

namespace drink_test {
namespace {

using dm::Topping;
using dm::ToppingBottom;
using dm::ToppingTop;

class ToppingTest : public DrinkTest {};

// Vertical speed given to the body before a step, and the speed it must have after it: 5 is cut to
// 3, while 2 and -4 pass unchanged.
struct RiseCase {
  float thrownUp;
  float leavesAt;
};

TEST_F(ToppingTest, SinkingToppingNeverLeavesAStepRisingFasterThanThree) {
  for (const RiseCase& c :
       {RiseCase{5.0f, 3.0f}, RiseCase{3.0f, 3.0f}, RiseCase{2.0f, 2.0f}, RiseCase{-4.0f, -4.0f}}) {
    SCOPED_TRACE(c.thrownUp);
    ToppingBottom& topping = MakeTopping<ToppingBottom>("Topping/Bottom/1", {0.0f, 0.0f});
    engine::Rigidbody2D& body = BodyOf(topping);
    // With no gravity and no drag, the topping's own step is the one thing left that can change
    // the speed.
    body.SetGravityScale(0.0f);
    body.SetDrag(0.0f);
    Step();  // the start step runs first
    body.SetVelocity({1.5f, c.thrownUp});
    Step();
    EXPECT_FLOAT_EQ(body.velocity().y, c.leavesAt);
    EXPECT_FLOAT_EQ(body.velocity().x, 1.5f);
    // The topping records the speed from before the cut: thrown at 5, the body leaves at 3 but
    // velocity.y and maxY both read 5. A fall at -4 is recorded too, yet leaves maxY at 0.
    EXPECT_FLOAT_EQ(topping.velocity.y, c.thrownUp);
    EXPECT_FLOAT_EQ(topping.maxY, c.thrownUp > 0.0f ? c.thrownUp : 0.0f);
    world->DestroyImmediate(topping.gameObject());
  }
}

struct ContactCase {
  std::string path;
  std::string liquidTag;
  bool wet;
};

// Dropped onto a still particle: only the liquid's tag marks a topping as wet and moves it to the wet layer.
TEST_F(ToppingTest, FirstTouchOfTheLiquidMovesToTheWetLayer) {
  const ContactCase cases[] = {
      {"Topping/Top/2", std::string(dm::GameTags::kFluid), true},
      {"Topping/Bottom/2", std::string(dm::GameTags::kFluid), true},
      {"Topping/Top/2", "Untagged", false},
      {"Topping/Bottom/2", "Untagged", false},
  };
  float x = 0.0f;
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.path + " on " + c.liquidTag);
    dm::MetaballParticleClass& particle = Particle({x, 0.0f}, 1, 0.2f);
    // A static particle stays in place when hit, so the topping is sure to meet it on the way
    // down.
    BodyOf(particle).SetBodyType(engine::RigidbodyType2D::Static);
    particle.gameObject().SetTag(c.liquidTag);
    Topping& topping = MakeTopping<Topping>(c.path, {x, 1.0f});
    RunFrames(60);
    // The slash matters: "Top" alone would also match "Topping" in the bottom paths and choose the
    // wrong cast. The two classes note the touch differently, one as state 1 and the other as a
    // flag.
    const bool touched = c.path.find("Top/") != std::string::npos
                             ? static_cast<ToppingTop&>(topping).state == 1
                             : static_cast<ToppingBottom&>(topping).active;
    EXPECT_EQ(touched, c.wet);
    EXPECT_EQ(topping.gameObject().layer(),
              c.wet ? dm::GameLayers::kWetTopping : dm::GameLayers::kNewTopping);
    x += 5.0f;
  }
}

struct LiftCase {
  const char* name;
  int state;
  glm::vec2 liquidOffset;  // from the topping's centre
  bool lifted;
};

// The topping sits on the wet layer, which passes through the liquid, so only the lift can act on it.
TEST_F(ToppingTest, FloatingToppingIsLiftedOnlyWhenWetAndOverLiquid) {
  const LiftCase cases[] = {
      {"wet, liquid at its centre", 1, {0.0f, 0.0f}, true},
      {"wet, liquid 0.05 past the probe", 1, {0.25f, 0.0f}, false},
      {"dry, liquid at its centre", 0, {0.0f, 0.0f}, false},
  };
  float x = 0.0f;
  for (const LiftCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The box is 0.1 wide, so at offset 0.25 its near edge lies 0.20 from the topping's centre.
    Box({x + c.liquidOffset.x, c.liquidOffset.y}, {0.1f, 0.1f}, false, dm::GameLayers::kLiquid);
    ToppingTop& topping = MakeTopping<ToppingTop>("Topping/Top/3", {x, 0.0f});
    topping.gameObject().SetLayer(dm::GameLayers::kWetTopping);
    topping.state = c.state;
    engine::Rigidbody2D& body = BodyOf(topping);
    Step();
    const float dt = world->time().fixedDeltaTime;
    // Speed after one step from rest: gravity is added first, then drag divides the result. With a
    // step of 0.02 s, scale 1 and no drag this gives -0.196.
    const float freeFall = -9.81f * body.gravityScale() * dt / (1.0f + dt * body.drag());
    if (c.lifted) {
      EXPECT_GT(body.velocity().y, 0.0f);
    } else {
      EXPECT_NEAR(body.velocity().y, freeFall, 1e-4f);
    }
    x += 5.0f;
  }
}

// A bed of still liquid circles in a cup: a floating piece ends at the surface, a sinking one on the floor.
TEST_F(ToppingTest, FloatingToppingRestsAtTheSurfaceAndSinkingOneOnTheFloor) {
  constexpr float kInnerHalfWidth = 1.2f;
  constexpr float kSpacing = 0.2f;
  constexpr float kRadius = 0.12f;
  constexpr int kRows = 10;
  // The floor's top is at y = 0 and the inner faces of the walls are at x = -1.2 and 1.2.
  Box({0.0f, -0.5f}, {2.0f * kInnerHalfWidth + 2.0f, 1.0f});
  Box({-kInnerHalfWidth - 0.5f, 3.0f}, {1.0f, 8.0f});
  Box({kInnerHalfWidth + 0.5f, 3.0f}, {1.0f, 8.0f});
  for (int row = 0; row < kRows; ++row) {
    // Twelve circles a row, from -1.1 to 1.1. The spacing of 0.2 is less than the diameter of
    // 0.24, so neighbours overlap and leave no gap.
    for (float x = -kInnerHalfWidth + kSpacing * 0.5f; x < kInnerHalfWidth; x += kSpacing) {
      engine::GameObject& drop = world->CreateObject("liquid");
      drop.SetTag(std::string(dm::GameTags::kFluid));
      drop.SetLayer(dm::GameLayers::kLiquid);
      drop.transform().SetPosition({x, kSpacing * (static_cast<float>(row) + 0.5f), 0.0f});
      drop.AddComponent<engine::CircleCollider2D>().SetRadius(kRadius);
    }
  }
  // Top of the highest row: its centres are at 0.2 * 9.5 = 1.9, and the radius brings the surface
  // to 2.02.
  const float surface = kSpacing * (static_cast<float>(kRows) - 0.5f) + kRadius;

  for (int id = 1; id <= 4; ++id) {
    SCOPED_TRACE(id);
    Topping& floating = MakeTopping<Topping>("Topping/Top/" + std::to_string(id), {-0.5f, 4.0f}, id);
    Topping& sinking = MakeTopping<Topping>("Topping/Bottom/" + std::to_string(id), {0.5f, 4.0f}, id);
    // Time to fall from y = 4 and settle before the extremes are measured.
    RunFrames(240);
    // Resting: over the last second it only trembles at the surface, by a step of lift at a time.
    float lowest = floating.transform().position().y;
    float highest = lowest;
    for (int frame = 0; frame < 60; ++frame) {
      RunFrames(1);
      lowest = std::min(lowest, floating.transform().position().y);
      highest = std::max(highest, floating.transform().position().y);
    }
    // Both extremes must lie between 1.72 and 2.32, so a piece that bobs widely around the right
    // average still fails.
    EXPECT_NEAR(lowest, surface, 0.3f);
    EXPECT_NEAR(highest, surface, 0.3f);
    EXPECT_LT(highest - lowest, 0.1f);
    EXPECT_LT(sinking.transform().position().y, 0.5f);
    // Clears the cup, so the next pair does not land on this one.
    world->DestroyImmediate(floating.gameObject());
    world->DestroyImmediate(sinking.gameObject());
  }
}

}  // namespace
}  // namespace drink_test
