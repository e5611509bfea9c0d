/*
 * Runs levels without any screen, letting LevelAutoPlayer pour the drinks and collecting the
 * scores it reports. Play hands a list of levels to the run scene and steps the world until the
 * finished callback fires, while PlayAfterACutLoad first starts a load by hand and then adds a
 * player that loads over it. The tests compare the scores with the winning result and check that
 * no liquid or topping stays with the cup between drinks. The world must be stepped by the test,
 * and each wait has a frame limit so that a stuck run fails instead of hanging.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "app/game_scenes.h"
#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "drink/cup.h"
#include "drink/fluid_holder.h"
#include "drink/machine.h"
#include "drink/topping.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"
#include "level/ingame_manager.h"
#include "support/temp_folder.h"

namespace {

using dm::app::LevelAutoPlayer;

// A screen-less game: the real stage, data and templates, played by the auto player.
class LevelRun : public ::testing::Test {
 protected:
  // Adds neither input nor an event system, because the auto player takes the place of touches.
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    dm::UserConfig::Instance().Init();
    dm::app::RegisterGameTemplates(world->resources(), DM_ASSETS_DIR);
    dm::app::AddGameManager(*world, std::filesystem::path(DM_ASSETS_DIR) / "catalog");
  }
  // Ends the world first and the physics after it, the opposite of the members' default
  // destruction order.
  void TearDown() override {
    world.reset();
    physics.reset();
  }

  // Plays `levels` in order and returns each level's result.
  std::map<int, float> Play(std::vector<int> levels, LevelAutoPlayer::Plan plan = {}) {
    // The callbacks below refer to these locals, so no more frames should be run on this world
    // once Play has returned.
    std::map<int, float> results;
    bool finished = false;
    dm::app::LevelRunHooks hooks;
    hooks.levels = std::move(levels);
    hooks.plan = plan;
    hooks.onResult = [&results, this](int level, float result) {
      // Keyed by level, so a level listed twice would keep only its last score.
      results[level] = result;
      // Runs inside the result callback, at the moment of scoring and before the drink is cleared
      // away.
      afterEachScore();
    };
    hooks.onFinished = [&finished] { finished = true; };
    dm::app::BuildLevelRunScene(*world, std::move(hooks));
    // The limit is 36,000 frames, or 10 minutes of game time for the whole list. On a timeout the
    // scores gathered so far are still returned.
    for (int frame = 0; frame < 60 * 60 * 10 && !finished; ++frame) world->Frame(1.0 / 60.0);
    EXPECT_TRUE(finished) << "the run ended in time";
    return results;
  }

  // Replay and skip: loads `level` by hand, cuts into its staging (0.1 s in, or in the leave slide) with
  // the auto player's own load, and returns what the recipe pour then scores.
  float PlayAfterACutLoad(int level, bool duringLeaveSlide) {
    dm::app::BuildLevelRunScene(*world, {});  // the stage; nothing to play yet
    world->Frame(1.0 / 60.0);
    dm::UserConfig::Instance().SetCurLevel(level);
    dm::GameManager::Instance().LoadLevel();
    // The leave slide is cut 12 frames, or 0.2 s, after it starts, following half a second of
    // staging. The other branch cuts the staging itself after 6 frames.
    if (duringLeaveSlide) {
      RunFrames(30);
      dm::IngameManager::Instance().OnPreEndLevel();
      RunFrames(12);
    } else {
      RunFrames(6);
    }
    // The fields are filled in before the next frame runs, so the player has its level and
    // callbacks when it is first stepped.
    auto& player = world->CreateObject("Replay").AddComponent<LevelAutoPlayer>();
    player.levels = {level};
    float scored = -1.0f;
    bool finished = false;
    player.onResult = [&scored](int, float result) { scored = result; };
    player.onFinished = [&finished] { finished = true; };
    // After half a second the new load must have brought the machine to its playing height,
    // wherever the cut load had left it.
    RunFrames(30);
    const engine::Transform& machine = dm::IngameManager::Instance().machine->transform();
    EXPECT_FLOAT_EQ(machine.localPosition().y, dm::IngameManager::kMachinePlayingY) << "the machine is back";
    for (int frame = 0; frame < 60 * 60 && !finished; ++frame) world->Frame(1.0 / 60.0);
    EXPECT_TRUE(finished);
    return scored;
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) world->Frame(1.0 / 60.0);
  }

  dm::test::TempFolder folder;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PhysicsWorld2D> physics = std::make_unique<engine::PhysicsWorld2D>(*world);
  // Holds an empty lambda by default, since calling a std::function without a target would throw.
  std::function<void()> afterEachScore = [] {};
};

// Every level, in seven groups so the suite can run them side by side.
class EveryLevel : public LevelRun, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, IsWonByPouringTheRecipe) {
  // Group 0 plays levels 1 to 5 and group 6 plays 31 to 35.
  const int first = GetParam() * 5 + 1;
  std::vector<int> levels;
  for (int level = first; level < first + 5; ++level) levels.push_back(level);
  const std::map<int, float> results = Play(levels);
  ASSERT_EQ(results.size(), levels.size());
  for (const auto& [level, result] : results) {
    EXPECT_GE(result, dm::IngameManager::kWinResult) << "level " << level;
    std::printf("level %d result %.1f\n", level, static_cast<double>(result));
  }
}

// The end of Range is exclusive, so the parameters are 0 to 6 and cover 35 levels. Levels added
// beyond that need a wider range.
INSTANTIATE_TEST_SUITE_P(Groups, EveryLevel, ::testing::Range(0, 7));

TEST_F(LevelRun, OnlyTheFirstColourOfATwoColourLevelLoses) {
  LevelAutoPlayer::Plan plan;
  plan.onlyFirstColor = true;
  const std::map<int, float> results = Play({4}, plan);
  // Checked first because at() throws when the level was never scored.
  ASSERT_EQ(results.count(4), 1u);
  EXPECT_LT(results.at(4), dm::IngameManager::kWinResult);
}

TEST_F(LevelRun, ALoadCutIntoTheStagingBeforeItStillWins) {
  EXPECT_GE(PlayAfterACutLoad(6, false), dm::IngameManager::kWinResult) << "double load 0.1 s apart";
}

TEST_F(LevelRun, ALoadDuringTheLeaveSlideStillWins) {
  EXPECT_GE(PlayAfterACutLoad(6, true), dm::IngameManager::kWinResult);
}

// Liquid or toppings left under the cup after a drink would be dragged by the next shake.
int DrinkPartsUnderCup() {
  const dm::Cup& cup = *dm::IngameManager::Instance().cup;
  int parts = 0;
  // Looks at direct children only. A part nested deeper would not be counted.
  for (int i = 0; i < cup.transform().childCount(); ++i) {
    const engine::GameObject& child = cup.transform().GetChild(i).gameObject();
    if (child.GetComponent<dm::MetaballParticleClass>() || child.GetComponent<dm::Topping>()) ++parts;
  }
  return parts;
}

TEST_F(LevelRun, ASecondRunStartsFromAnEmptyCup) {
  std::vector<int> partsAtScore;
  // Samples the cup at each score, giving one entry per level, so two levels must yield exactly
  // two zeros.
  afterEachScore = [&partsAtScore] { partsAtScore.push_back(DrinkPartsUnderCup()); };
  const std::map<int, float> results = Play({7, 8});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(partsAtScore, (std::vector<int>{0, 0})) << "the cup adopts its contents only at the hand-over";
  EXPECT_EQ(DrinkPartsUnderCup(), 0) << "the end of the drink sends everything home";
  EXPECT_TRUE(dm::IngameManager::Instance().machine->listTopping.empty());
  EXPECT_GE(results.at(8), dm::IngameManager::kWinResult) << "the first drink does not spoil the second";
}

}  // namespace
