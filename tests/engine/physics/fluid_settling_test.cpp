// The liquid as a whole: poured into a box it levels, keeps its volume and stays inside.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

constexpr int kLiquidLayer = 4;
constexpr float kParticleScale = 0.13f;  // the game's particle: a 0.95 circle at scale 0.13
constexpr float kLocalRadius = 0.95f;
constexpr float kRadius = kParticleScale * kLocalRadius;
constexpr float kInnerWidth = 2.4f;

// A box kInnerWidth wide on a floor at 0, its walls' tops at `rim`.
class LiquidBox : public PhysicsTest {
 protected:
  explicit LiquidBox(float rim) {
    physics->SetFluidLayer(kLiquidLayer);
    Wall("floor", {0.0f, -0.5f}, {kInnerWidth + 2.0f, 1.0f});
    Wall("left", {-kInnerWidth * 0.5f - 0.5f, (rim - 1.0f) * 0.5f}, {1.0f, rim + 1.0f});
    Wall("right", {kInnerWidth * 0.5f + 0.5f, (rim - 1.0f) * 0.5f}, {1.0f, rim + 1.0f});
  }

  engine::Rigidbody2D& Particle(glm::vec2 at, glm::vec2 velocity) {
    engine::GameObject& object = Object("drop", at);
    object.SetLayer(kLiquidLayer);
    object.transform().SetLocalScale({kParticleScale, kParticleScale, 1.0f});
    auto& body = object.AddComponent<engine::Rigidbody2D>();
    object.AddComponent<engine::CircleCollider2D>().SetRadius(kLocalRadius);
    body.SetVelocity(velocity);
    drops.push_back(&body);
    return body;
  }

  /// A stream from `spout` at 10 units per second, one particle per step, as the machine pours.
  void Pour(glm::vec2 spout, int count) {
    for (int i = 0; i < count; ++i) {
      Particle(spout, {0.0f, -10.0f});
      Step();
    }
  }

  /// Highest particle top in each of `bins` columns across the box.
  [[nodiscard]] std::vector<float> SurfaceHeights(int bins) const {
    std::vector<float> tops(static_cast<std::size_t>(bins), 0.0f);
    for (const engine::Rigidbody2D* body : drops) {
      const glm::vec2 at = body->position();
      const int bin =
          std::clamp(static_cast<int>((at.x + kInnerWidth * 0.5f) / kInnerWidth * bins), 0, bins - 1);
      tops[static_cast<std::size_t>(bin)] = std::max(tops[static_cast<std::size_t>(bin)], at.y + kRadius);
    }
    return tops;
  }

  [[nodiscard]] int Escaped() const {
    return static_cast<int>(std::count_if(drops.begin(), drops.end(), [](const engine::Rigidbody2D* body) {
      const glm::vec2 at = body->position();
      return at.y < 0.0f || std::abs(at.x) > kInnerWidth * 0.5f;
    }));
  }

  [[nodiscard]] float MeanSpeed() const {
    float sum = 0.0f;
    for (const engine::Rigidbody2D* body : drops) sum += glm::length(body->velocity());
    return sum / static_cast<float>(drops.size());
  }

  std::vector<engine::Rigidbody2D*> drops;
};

class FluidSettling : public LiquidBox {
 protected:
  FluidSettling() : LiquidBox(11.0f) {}
};

// Walls about ten particles high: a pour of twice what it holds runs over them.
constexpr float kLowRim = 1.2f;
class LowLiquidBox : public LiquidBox {
 protected:
  LowLiquidBox() : LiquidBox(kLowRim) {}
};

TEST_F(FluidSettling, APouredStreamLevelsWithinAboutASecondAndKeepsItsVolume) {
  Pour({-0.6f, 8.0f}, 200);
  const auto spread = [this] {
    const std::vector<float> tops = SurfaceHeights(6);
    const auto [lowest, highest] = std::minmax_element(tops.begin(), tops.end());
    return *highest - *lowest;
  };
  Step(50);
  EXPECT_LT(spread(), 4.0f * kRadius) << "a second after the pour the heap under the stream has run flat";
  Step(100);
  EXPECT_LT(spread(), 2.0f * kRadius) << "then the surface is level within one particle";
  EXPECT_LT(MeanSpeed(), 0.2f) << "and only a slow stir is left";
  EXPECT_EQ(Escaped(), 0);
  EXPECT_EQ(physics->FluidParticleCount(), 200u);
  // Volume of 200 discs packed one diameter apart in a triangular lattice over the box's width.
  const float packedHeight = 200.0f * 2.0f * std::sqrt(3.0f) * kRadius * kRadius / kInnerWidth;
  const std::vector<float> tops = SurfaceHeights(6);
  const float meanTop = std::accumulate(tops.begin(), tops.end(), 0.0f) / static_cast<float>(tops.size());
  EXPECT_NEAR(meanTop, packedHeight, 0.2f * packedHeight) << "the liquid keeps the volume of rigid discs";
}

TEST_F(LowLiquidBox, AnOverfilledBoxSpillsOverTheRimInsteadOfHeapingAboveIt) {
  Pour({-0.6f, 3.0f}, 120);
  Step(400);
  float highest = 0.0f;
  int inside = 0;
  for (const engine::Rigidbody2D* body : drops) {
    const glm::vec2 at = body->position();
    if (at.y < 0.0f || std::abs(at.x) > kInnerWidth * 0.5f) continue;
    ++inside;
    highest = std::max(highest, at.y + kRadius);
  }
  EXPECT_GT(Escaped(), 20) << "what the box cannot hold has run over its walls";
  EXPECT_GT(inside, 40) << "and the box stays full";
  // Particles stack, so one row may stay above the rim; a heap like a pile of sand stands far higher.
  EXPECT_LT(highest, kLowRim + 4.0f * kRadius) << "the top stands at most a row of particles above the rim";
}

TEST_F(FluidSettling, TheSamePourEndsInTheSamePlaces) {
  Pour({-0.6f, 8.0f}, 80);
  Step(20);
  std::vector<glm::vec2> first;
  for (const engine::Rigidbody2D* body : drops) first.push_back(body->position());
  for (engine::Rigidbody2D* body : drops) world->DestroyImmediate(body->gameObject());
  drops.clear();
  Pour({-0.6f, 8.0f}, 80);
  Step(20);
  ASSERT_EQ(drops.size(), first.size());
  for (std::size_t i = 0; i < drops.size(); ++i)
    EXPECT_EQ(drops[i]->position(), first[i]) << "particle " << i;
}

// One drop far from the rest makes the grid over them coarse: the liquid in the box must still settle as
// it does alone, and queries must still find every particle, also after one leaves between steps.
TEST_F(FluidSettling, AFarDropChangesNeitherTheLiquidNorWhatQueriesFind) {
  constexpr glm::vec2 kFarAway{4000.0f, 9000.0f};
  const auto farDrop = [this, kFarAway] {
    engine::Rigidbody2D& far = Particle(kFarAway, {0.0f, 0.0f});
    far.SetGravityScale(0.0f);
    drops.pop_back();  // not part of the liquid in the box
    return &far.gameObject();
  };
  const auto settle = [&](bool withFarDrop) {
    engine::GameObject* far = withFarDrop ? farDrop() : nullptr;
    Pour({-0.6f, 8.0f}, 60);
    Step(100);
    EXPECT_EQ(Escaped(), 0);
    // The order of the sums differs with the slots, so single particles end elsewhere: the level does not.
    const std::vector<float> tops = SurfaceHeights(4);
    const float meanTop = std::accumulate(tops.begin(), tops.end(), 0.0f) / static_cast<float>(tops.size());
    for (engine::Rigidbody2D* body : drops) world->DestroyImmediate(body->gameObject());
    drops.clear();
    if (far) world->DestroyImmediate(*far);
    return meanTop;
  };
  const float alone = settle(false);
  EXPECT_NEAR(settle(true), alone, 0.5f * kRadius);

  farDrop();
  Pour({-0.6f, 8.0f}, 30);
  Step(30);
  std::array<engine::Collider2D*, 64> found{};
  const std::uint32_t liquid = engine::LayerBit(kLiquidLayer);
  EXPECT_EQ(physics->OverlapCircle(kFarAway, 0.05f, liquid, found), 1);
  drops.front()->gameObject().SetActive(false);  // leaves the solver between steps: slots move
  const int inBox = physics->OverlapCircle({0.0f, 1.0f}, 2.0f, liquid, found);
  EXPECT_EQ(inBox, 29) << "every particle left in the box, seen before the next step";
}

// A small result buffer ends the scan early: it must hold the same first particles a larger one
// starts with. And a particle switched off between steps is no longer found, while one switched on
// again somewhere else is found there, before the next step.
TEST_F(FluidSettling, QueriesBetweenStepsFindWhatIsSimulatedWhereItIs) {
  Pour({-0.6f, 8.0f}, 60);
  Step(60);
  const std::uint32_t liquid = engine::LayerBit(kLiquidLayer);
  std::array<engine::Collider2D*, 128> all{};
  const int inBox = physics->OverlapCircle({0.0f, 0.5f}, 3.0f, liquid, all);
  ASSERT_EQ(inBox, 60);
  std::array<engine::Collider2D*, 4> firstFour{};
  ASSERT_EQ(physics->OverlapCircle({0.0f, 0.5f}, 3.0f, liquid, firstFour), 4);
  EXPECT_TRUE(std::equal(firstFour.begin(), firstFour.end(), all.begin()));

  engine::Rigidbody2D& leaving = *drops.front();
  const glm::vec2 was = leaving.position();
  leaving.SetSimulated(false);
  EXPECT_EQ(physics->OverlapCircle(was, 0.01f, liquid, all), 0) << "switched off, yet still found";
  EXPECT_EQ(physics->OverlapCircle({0.0f, 0.5f}, 3.0f, liquid, all), 59);
  const glm::vec2 away{20.0f, 20.0f};
  leaving.transform().SetPosition({away, 0.0f});
  leaving.SetSimulated(true);
  ASSERT_EQ(physics->OverlapCircle(away, 0.01f, liquid, all), 1) << "switched on there, yet not found";
  EXPECT_EQ(all[0], leaving.gameObject().GetComponent<engine::Collider2D>());
}

}  // namespace
}  // namespace physics_test
