/*
 * Checks the level and catalogue files that ship with the game, read from the asset folder rather
 * than from fixtures. The parametrised suite parses one numbered level per case and tests its
 * liquid ratios, its toppings and whether leaving a liquid out visibly changes the drink. A
 * further test loads the levels through the world's resources, and the last one reads the theme
 * and skin catalogues. The colour helpers feed each other: mixes come from the recipe, distances
 * from the mixes, and the smallest distance is compared with one shared threshold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/game/game_data.h"
#include "core/game/level_controller.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "support/world_fixture.h"

namespace dm {
namespace {

// Drives the range of the parametrised suite, the loop over level templates and the expected
// number of theme entries, so adding a level means changing this number together with the level
// files and the catalogue.
constexpr int kLevelCount = 35;
// A win needs a colour distance of at most 47; a drink missing one liquid must be clearly further off.
constexpr float kMissingColourDistance = 60.0f;

const std::filesystem::path kAssets = DM_ASSETS_DIR;

// A file that cannot be opened gives nullopt, so callers assert has_value() before they
// dereference. Binary mode hands the parser the bytes as they are on disk, with no newline
// translation.
std::optional<InfoLevel> ReadShippedLevel(int number) {
  const std::filesystem::path file = kAssets / "levels" / (std::to_string(number) + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseInfoLevel(text.str(), file.string());
}

// The colour-distance of the match: 0..255 per channel, alpha ignored.
float ColourDistance(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 delta = 255.0f * (a - b);
  return std::sqrt(glm::dot(delta, delta));
}

// The colour a pour of these liquids mixes to, with their ratios scaled to sum to 1.
glm::vec3 MixOf(const std::vector<InfoColor>& colors) {
  glm::vec3 sum{0.0f};
  float total = 0.0f;
  for (const InfoColor& color : colors) {
    sum += glm::vec3(color.color) * color.ratio;
    total += color.ratio;
  }
  // Dividing by the total lets a partial recipe be mixed: ratios 0.3 and 0.2 left over from a
  // three-liquid drink act as 0.6 and 0.4. An empty list would divide zero by zero, so callers
  // need at least one liquid for a usable colour.
  return sum / total;
}

// The closest any pour that lacks a liquid, or has only one, gets to the target.
float ClosestIncompletePour(const InfoLevel& level) {
  const glm::vec3 target(TargetColorOf(level));
  float closest = INFINITY;
  // Each turn tries two pours: the recipe without this liquid, the others keeping their
  // proportions, and this liquid alone. With two liquids both kinds cover the same pours; from
  // three on they differ. A lone liquid is its own target at distance 0, which is why
  // single-liquid levels must not be judged by this result.
  for (std::size_t left = 0; left < level.infoColors.size(); ++left) {
    std::vector<InfoColor> rest = level.infoColors;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(left));
    closest = std::min(closest, ColourDistance(target, MixOf(rest)));
    closest = std::min(closest, ColourDistance(target, glm::vec3(level.infoColors[left].color)));
  }
  return closest;
}

// Shows that the threshold separates a bad recipe from a good one, using the same two colours with
// different ratios.
TEST(ShippedDataCheck, IncompletePourOfASkewedRecipeLandsNearTheTarget) {
  // Nine parts strawberry to one of milk: leaving the milk out barely changes the drink.
  InfoLevel skewed;
  skewed.infoColors = {{1, {0.93f, 0.16f, 0.30f, 1.0f}, 0.9f}, {2, {0.98f, 0.97f, 0.93f, 1.0f}, 0.1f}};
  // Taking the target as the ratio-weighted mix, it is about (0.935, 0.241, 0.363). Strawberry
  // alone differs by (0.005, 0.081, 0.063), which scales to a distance of about 26, well under 60.
  EXPECT_LT(ClosestIncompletePour(skewed), kMissingColourDistance);
  InfoLevel even = skewed;
  even.infoColors[0].ratio = even.infoColors[1].ratio = 0.5f;
  // At half and half the target lies midway between two colours about 262 apart, so either liquid
  // alone is about 131 away.
  EXPECT_GT(ClosestIncompletePour(even), kMissingColourDistance);
}

// The parameter is the level number, which is also the file name without its extension.
class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, ColourRatiosAreWholeStepsThatSumToOne) {
  const std::optional<InfoLevel> level = ReadShippedLevel(GetParam());
  ASSERT_TRUE(level.has_value());
  float total = 0.0f;
  for (std::size_t index = 0; index < level->infoColors.size(); ++index) {
    const InfoColor& color = level->infoColors[index];
    SCOPED_TRACE("colour " + std::to_string(index + 1));
    // Ids count from 1 without gaps, so the entry at index 0 must have id 1. A reordered or
    // repeated id fails here.
    EXPECT_EQ(color.id, static_cast<int>(index) + 1) << "colour ids follow the button order";
    EXPECT_GE(color.ratio, 0.1f - 1e-6f);
    // Counts the ratio in steps of 0.05 and compares with the nearest whole number: 0.35 gives 7,
    // while 0.33 gives 6.6 and fails. The tolerance is needed because 0.05 has no exact float
    // form.
    const float steps = color.ratio / 0.05f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3f) << "ratio " << color.ratio << " is not a multiple of 0.05";
    total += color.ratio;
  }
  EXPECT_NEAR(total, 1.0f, 1e-4f);
}

TEST_P(ShippedLevel, ToppingsHaveAtMostOneWholeTargetPerKindAndDistinctDecoys) {
  const std::optional<InfoLevel> level = ReadShippedLevel(GetParam());
  ASSERT_TRUE(level.has_value());
  // Top and bottom toppings are judged apart, so the same id may appear once in each kind.
  for (const eTypeTopping kind : {eTypeTopping::Top, eTypeTopping::Bottom}) {
    SCOPED_TRACE(std::string(ToppingFolder(kind)));
    std::vector<int> targets;
    std::vector<int> decoys;
    for (const InfoTopping& topping : level->infoToppings) {
      if (topping.eTypeTopping != kind) continue;
      EXPECT_GE(topping.id, 1);
      EXPECT_LE(topping.id, 4) << "only four toppings of each kind are drawn";
      // Exact comparison works because 0 and 1 are exact as floats. A ratio of 1 marks a target
      // and 0 a decoy, and the split below relies on there being nothing in between.
      EXPECT_TRUE(topping.ratio == 0.0f || topping.ratio == 1.0f) << "ratio " << topping.ratio;
      (topping.ratio > 0.0f ? targets : decoys).push_back(topping.id);
    }
    EXPECT_LE(targets.size(), 1u);
    for (const int decoy : decoys) {
      EXPECT_EQ(std::count(targets.begin(), targets.end(), decoy), 0) << "decoy " << decoy << " is a target";
      // The count includes the decoy itself, so 1 means unique.
      EXPECT_EQ(std::count(decoys.begin(), decoys.end(), decoy), 1) << "decoy " << decoy << " listed twice";
    }
  }
}

TEST_P(ShippedLevel, EveryColourMatters) {
  const std::optional<InfoLevel> level = ReadShippedLevel(GetParam());
  ASSERT_TRUE(level.has_value());
  // With a single liquid no incomplete pour exists, and its distance to its own target would be 0,
  // failing the check for no reason.
  if (level->infoColors.size() < 2) return;
  EXPECT_GT(ClosestIncompletePour(*level), kMissingColourDistance);
}

// Range excludes its upper bound, so the + 1 makes the last level part of the suite.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Range(1, kLevelCount + 1));

class ShippedLevelTemplates : public testing_support::WorldTest {};

TEST_F(ShippedLevelTemplates, EveryLevelLoadsAndNoneLiesBeyondTheLast) {
  // Registration has to come before the loads below, which find levels by name and not by path.
  RegisterLevelTemplates(world->resources(), kAssets / "levels");
  for (int number = 1; number <= kLevelCount; ++number) {
    SCOPED_TRACE(number);
    const engine::Template* level = world->resources().Load("Levels/" + std::to_string(number));
    ASSERT_NE(level, nullptr);
    const LevelController* controller = world->resources().Inspect(*level).GetComponent<LevelController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->infoLevel.infoColors.empty());
  }
  // The number after the last must find nothing, so a level file added without raising kLevelCount
  // is noticed here.
  EXPECT_EQ(world->resources().Load("Levels/" + std::to_string(kLevelCount + 1)), nullptr);
}

TEST(ShippedCatalogs, ThemesComeInRunsAndTwoSkinsAreFree) {
  const GameCatalogs catalogs = LoadGameCatalogs(kAssets / "catalog");
  const std::vector<DataLevel>& themes = catalogs.dataLevel.dataLevels;
  ASSERT_EQ(themes.size(), static_cast<std::size_t>(kLevelCount));
  // Starts at 1 for the first theme, which the loop from index 1 never counts itself. Themes A A A
  // B B B A A A would give 3, 3, 3.
  std::vector<int> runLengths{1};
  for (std::size_t index = 1; index < themes.size(); ++index) {
    if (themes[index].eTypeLevel == themes[index - 1].eTypeLevel) {
      ++runLengths.back();
    } else {
      runLengths.push_back(1);
    }
  }
  for (const eTypeLevel theme : {eTypeLevel::BananaCat, eTypeLevel::GrimaceShake, eTypeLevel::Amanda}) {
    EXPECT_TRUE(std::any_of(themes.begin(), themes.end(),
                            [&](const DataLevel& data) { return data.eTypeLevel == theme; }))
        << "theme " << static_cast<int>(theme) << " never plays";
  }
  EXPECT_TRUE(std::none_of(themes.begin(), themes.end(),
                           [](const DataLevel& data) { return data.eTypeLevel == eTypeLevel::None; }));
  // If only the three themes above are used, a fourth run can only be a theme that has already
  // played.
  EXPECT_GT(runLengths.size(), 3u) << "the themes come round again";
  for (const int length : runLengths) EXPECT_GE(length, 3) << "a customer stays for a few levels";

  const std::vector<InfoItem>& skins = catalogs.dataSkin.infoItems;
  // Stops the test on a wrong size, because the lines below index the list directly.
  ASSERT_EQ(skins.size(), 8u) << "one price per cup-head picture";
  EXPECT_EQ(skins[0].price, 0) << "the first skin is owned from the start";
  const auto freeSkins =
      std::count_if(skins.begin() + 1, skins.end(), [](const InfoItem& item) { return item.price == 0; });
  EXPECT_EQ(freeSkins, 1) << "exactly one more skin is earned by watching an ad";
  // Paid skins must rise strictly in price by id, with free ones skipped: 0, 300, 0, 500 passes,
  // while 300 followed by 300 fails. Starting from 0 also rules out a negative price.
  int previousPrice = 0;
  for (std::size_t id = 1; id < skins.size(); ++id) {
    if (skins[id].price == 0) continue;
    EXPECT_GT(skins[id].price, previousPrice) << "skin " << id;
    previousPrice = skins[id].price;
  }
}

}  // namespace
}  // namespace dm
