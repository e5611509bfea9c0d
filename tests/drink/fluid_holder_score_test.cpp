/*
 * Checks the two scores a filled cup yields: the raw score of its contents and the match against a
 * recipe in percent. Contents are put straight into the holder's public lists with no bodies or
 * physics, and the colours are set on the level manager the match reads. The holder is reused
 * between cases, so each case resets it before filling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game/score.h"
#include "core/level/ingame_manager.h"
#include "drink/fluid_holder.h"
#include "drink/topping.h"
#include "engine/scene/world.h"
#include "fluid/metaball_particle_class.h"
#include "support/world_fixture.h"

namespace drink_test {
namespace {

using dm::eTypeTopping;

/// A holder filled by hand: scoring reads only the lists and the two colours.
class FluidHolderScore : public testing_support::WorldTest {
 protected:
  // Emptying the holder drops the entries but leaves these objects in the world, which is harmless
  // because scoring goes by the list.
  void Pour(int count, int colourId = 1) {
    for (int i = 0; i < count; ++i) {
      auto& particle = world->CreateObject("particle").AddComponent<dm::MetaballParticleClass>();
      particle.ID = colourId;
      holder.waterBalls.emplace_back(particle);
    }
  }
  // The two kinds are different classes, so one branch is cast to the common base to give the
  // conditional a single reference type. Id and kind are set by hand because the toppings are
  // never started.
  void Drop(eTypeTopping type, const std::vector<int>& ids) {
    for (const int id : ids) {
      dm::Topping& topping =
          type == eTypeTopping::Top
              ? static_cast<dm::Topping&>(world->CreateObject("top").AddComponent<dm::ToppingTop>())
              : world->CreateObject("bottom").AddComponent<dm::ToppingBottom>();
      topping.ID = id;
      topping.eTypeTopping = type;
      holder.toppings.emplace_back(topping);
    }
  }
  /// The current colour `distance` steps of 0..255 away from the target.
  static void MixColourAway(float distance) {
    // The colours differ in red alone, so the distance is exactly the red difference: 47 gives
    // 47/255 in red and 47 steps in all.
    dm::IngameManager& ingame = dm::IngameManager::GetOrCreate();
    ingame.targetColor = {0.0f, 0.0f, 0.0f, 1.0f};
    ingame.currentColor = {distance / 255.0f, 0.0f, 0.0f, 1.0f};
  }

  // The world is a member of the base class and exists before this initializer runs.
  dm::FluidHolder& holder = world->CreateObject("holder").AddComponent<dm::FluidHolder>();
};

struct LayerCase {
  std::vector<int> topIds;
  std::vector<int> bottomIds;
  float top;
  float bottom;
};

// Ids 1 and 3 average to 2, which counts as layer id 2. Ids 1 and 2 average to 1.5, which is no
// id, so the layer scores 0, the same as an empty one. The layers do not influence each other.
TEST_F(FluidHolderScore, LayerIdIsTheMeanIdWhenWholeElseZero) {
  const LayerCase cases[] = {
      {{1, 3}, {}, 2.0f, 0.0f},  {{1, 2}, {}, 0.0f, 0.0f}, {{}, {}, 0.0f, 0.0f},
      {{4, 4}, {2}, 4.0f, 2.0f}, {{}, {1, 3}, 0.0f, 2.0f}, {{2}, {1, 2}, 2.0f, 0.0f},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.topIds) + " / " + ::testing::PrintToString(c.bottomIds));
    holder.ResetAll();
    Drop(eTypeTopping::Top, c.topIds);
    Drop(eTypeTopping::Bottom, c.bottomIds);
    const dm::Score score = holder.CalculateScore();
    EXPECT_FLOAT_EQ(score.scoreToppingTop, c.top);
    EXPECT_FLOAT_EQ(score.scoreToppingBottom, c.bottom);
  }
}

TEST_F(FluidHolderScore, WaterScoreIsTheMeanColourIdAndZeroForAnEmptyCup) {
  EXPECT_FLOAT_EQ(holder.CalculateScore().scoreWater, 0.0f);
  // Three particles of colour 1 and one of colour 5 give (3 + 5) / 4 = 2.
  Pour(3, 1);
  Pour(1, 5);
  EXPECT_FLOAT_EQ(holder.CalculateScore().scoreWater, 2.0f);
}

// The target lists water, top layer and bottom layer in that order. Its water value is 0 in every
// case although the particles have colour 1, so full marks show that the match does not compare
// it.
struct MatchCase {
  const char* name;
  int particles;
  float distance;
  std::vector<int> topIds;
  std::vector<int> bottomIds;
  dm::Score target;
  float expected;
};

TEST_F(FluidHolderScore, MatchWeighsColourDistanceAndEachToppingLayer) {
  // With 40 particles or more the colour part is 100 x (1 - distance / 235): 47 steps cost a fifth
  // and leave 80. Below 40 it is a flat 30 whatever the colour. Each wrong layer then takes off
  // 25, and a topping where the recipe has none counts as wrong. The result stops at 0: 30 - 50
  // does not go negative, nor does a distance of 240.
  const MatchCase cases[] = {
      {"exact colour, right toppings", 40, 0.0f, {2}, {3}, {0.0f, 2.0f, 3.0f}, 100.0f},
      {"distance 47, both layers right", 120, 47.0f, {2}, {3}, {0.0f, 2.0f, 3.0f}, 80.0f},
      {"one wrong layer", 120, 0.0f, {1}, {3}, {0.0f, 2.0f, 3.0f}, 75.0f},
      {"a bottom topping the recipe lacks", 120, 0.0f, {}, {3}, {0.0f, 0.0f, 0.0f}, 75.0f},
      {"two floating ids averaging the target's", 120, 0.0f, {1, 3}, {}, {0.0f, 2.0f, 0.0f}, 100.0f},
      {"39 particles, any colour", 39, 200.0f, {2}, {3}, {0.0f, 2.0f, 3.0f}, 30.0f},
      {"empty cup, no toppings", 0, 0.0f, {}, {}, {0.0f, 0.0f, 0.0f}, 30.0f},
      {"short and both layers wrong floors at 0", 10, 0.0f, {1}, {1}, {0.0f, 2.0f, 3.0f}, 0.0f},
      {"distance past 235", 120, 240.0f, {}, {}, {0.0f, 0.0f, 0.0f}, 0.0f},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    holder.ResetAll();
    Pour(c.particles);
    Drop(eTypeTopping::Top, c.topIds);
    Drop(eTypeTopping::Bottom, c.bottomIds);
    MixColourAway(c.distance);
    EXPECT_NEAR(holder.Match(c.target), c.expected, 1e-3f);
  }
}

}  // namespace
}  // namespace drink_test
