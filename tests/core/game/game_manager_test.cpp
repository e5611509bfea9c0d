/*
 * Checks how the game manager picks, makes, replays and drops level objects, when it counts a
 * theme as new, and which parts it tells about starts and ends. A typical test sets a level order,
 * stores a level in UserConfig, calls LoadLevel and reads back which template was built. Small
 * witness components record the calls that reach the staging and end screen interfaces, and they
 * are destroyed mid-test to check that a receiver that is gone is left alone.
 */
#include "core/game/game_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "core/remote/remote_config.h"
#include "core/services/event_variables.h"
#include "core/services/service_slot.h"
#include "engine/events/subscription.h"
#include "engine/net/reachability.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

namespace {

using dm::GameManager;
using dm::LevelController;

// Each level template carries its own number as a colour id, so a test can tell which one was made.
class GameManagerTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "store.db"));
    dm::UserConfig::Instance().Init();
    for (int number = 1; number <= GameManager::MAX_LEVEL; ++number) {
      // The number is captured by value because the loop variable is gone by the time a template
      // is built.
      world->resources().Register("Levels/" + std::to_string(number), [number](engine::GameObject& root) {
        root.AddComponent<LevelController>().infoLevel.infoColors.push_back({number, glm::vec4(1.0f), 1.0f});
      });
    }
    manager = &GameManager::GetOrCreate();
  }

  void UseLevelOrder(const std::string& text) {
    dm::RemoteConfig& remote = dm::RemoteConfig::GetOrCreate();
    remote.SetLevelDatas(text);
    remote.LoadLevelData();
  }
  // Numbers the entries from 1 in the order given, so prefabs 4 and 5 mean that level 1 plays 4
  // and level 2 plays 5. The long long lets a test write prefabs that do not fit an int.
  static std::string OrderOf(const std::vector<long long>& prefabs) {
    nlohmann::json levels = nlohmann::json::array();
    for (std::size_t i = 0; i < prefabs.size(); ++i)
      levels.push_back({{"level", i + 1}, {"prefab", prefabs[i]}});
    return nlohmann::json{{"levels", levels}}.dump();
  }
  // The template number of the level object LoadLevel made for `level`, or 0 when it made none.
  int TemplateLoadedFor(int level) {
    // This overwrites the stored progress, so CurLevel stays at this level after the call.
    dm::UserConfig::Instance().SetCurLevel(level);
    engine::GameObject* created = manager->LoadLevel();
    const LevelController* controller = manager->currentLevel.Get();
    if (!created || !controller) return 0;
    EXPECT_EQ(&controller->gameObject(), created);
    return controller->infoLevel.infoColors.front().id;
  }

  dm::test::TempFolder folder;
  dm::test::CapturedLog log;
  GameManager* manager = nullptr;
};

// Templates run from 1 to 35, so the wrap is the remainder of prefab - 1, kept positive, plus 1:
// 36 gives 35 % 35 + 1 = 1, and -1 gives -2, which wraps to 33, plus 1 = 34. For the largest int
// the result is 22.
TEST(GameManagerRules, TemplateNumberWrapsEveryPrefabOntoTheTemplates) {
  struct Case {
    int prefab;
    int number;
  };
  for (const Case& c : {Case{35, 35}, Case{70, 35}, Case{36, 1}, Case{40, 5}, Case{1, 1}, Case{0, 35},
                        Case{-1, 34}, Case{-35, 35}, Case{2147483647, 2147483647 % 35}}) {
    EXPECT_EQ(GameManager::TemplateNumber(c.prefab), c.number) << "prefab " << c.prefab;
  }
  // PlayableLevel clamps where TemplateNumber wraps: 36 becomes 35 here, but 1 above.
  EXPECT_EQ(GameManager::PlayableLevel(36), 35);
  EXPECT_EQ(GameManager::PlayableLevel(0), 1);
  EXPECT_EQ(GameManager::PlayableLevel(12), 12);
}

TEST_F(GameManagerTest, LevelOrderPicksTheTemplate) {
  std::vector<long long> prefabs(35);
  for (int i = 0; i < 35; ++i) prefabs[static_cast<std::size_t>(i)] = i + 1;
  prefabs[0] = 35;
  prefabs[1] = 70;
  prefabs[2] = 40;
  prefabs[3] = 36;
  prefabs[4] = -1;
  prefabs[5] = 99999999999LL;  // beyond an int: still one of the templates
  UseLevelOrder(OrderOf(prefabs));
  EXPECT_EQ(TemplateLoadedFor(1), 35);
  EXPECT_EQ(TemplateLoadedFor(2), 35);
  EXPECT_EQ(TemplateLoadedFor(3), 5);
  EXPECT_EQ(TemplateLoadedFor(4), 1);
  EXPECT_EQ(TemplateLoadedFor(5), 34);
  // The remainder is taken in long long before the cast: 99999999999 % 35 is 4, whereas cutting
  // the number to an int first would give another template.
  EXPECT_EQ(TemplateLoadedFor(6), GameManager::TemplateNumber(static_cast<int>(99999999999LL % 35)));
  EXPECT_EQ(TemplateLoadedFor(7), 7);
}

TEST_F(GameManagerTest, BadLevelOrdersStillLoadALevel) {
  struct Case {
    const char* what;
    std::string order;
  };
  const std::vector<Case> cases = {
      {"not JSON", "{levels: oops"},
      {"too short", OrderOf({4, 5})},
      {"empty list", R"({"levels":[]})"},
      {"wrong shape", R"({"levels":{"level":1}})"},
      {"negative and huge prefabs", R"({"levels":[{"level":1,"prefab":-7},{"level":2,"prefab":1e40}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLevelOrder(c.order);
    // The short list has two entries, so level 9 has none of its own there and falls back to
    // template 9.
    EXPECT_EQ(TemplateLoadedFor(9), 9) << "the level's own template stands in";
    EXPECT_GE(TemplateLoadedFor(1), 1);
  }
  // The largest unsigned 64-bit number does not fit a signed one, so the test asks just for a
  // template within 1 to 35, not for a certain one.
  UseLevelOrder(R"({"levels":[{"level":1,"prefab":18446744073709551615}]})");
  const int first = TemplateLoadedFor(1);
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 35);
}

TEST_F(GameManagerTest, LevelPastTheCatalogueReplaysTheLastOne) {
  // With 3 in each entry, a result of 3 shows that the level order was asked; level 36 taken
  // straight as a template number would give 1.
  UseLevelOrder(OrderOf(std::vector<long long>(35, 3)));
  EXPECT_EQ(TemplateLoadedFor(36), 3) << "level 36 plays level 35's entry";
  EXPECT_EQ(TemplateLoadedFor(1000), 3);
  EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), 1000) << "progress itself is not rewritten";
  EXPECT_GT(log.Count("warning", "past the catalogue"), 0u);
}

TEST_F(GameManagerTest, ReplayMakesAFreshObjectAndAnnouncesEachLoad) {
  UseLevelOrder(dm::DefaultLevelOrderText());
  int announced = 0;
  const engine::Subscription counting(world->events(), *manager, dm::EventVariables::LoadLevel,
                                      [&announced](const engine::EventArgs&) { ++announced; });
  dm::UserConfig::Instance().SetCurLevel(4);
  // The Ref does not keep the object alive and turns empty once it is destroyed, which the frame
  // after each load gives time for.
  const engine::Ref<engine::GameObject> first = manager->LoadLevel();
  RunFrames(1);
  const engine::Ref<engine::GameObject> second = manager->LoadLevel();
  RunFrames(1);
  EXPECT_FALSE(first) << "the old level object is destroyed";
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(manager->currentLevel.Get(), second->GetComponent<LevelController>());
  // Hiding leaves the object in place, while recycling destroys it and leaves currentLevel empty.
  manager->HideCurrentLevel();
  EXPECT_FALSE(second->activeSelf());
  manager->RecycleLevel();
  RunFrames(1);
  EXPECT_FALSE(second);
  EXPECT_FALSE(manager->currentLevel);
}

TEST_F(GameManagerTest, MissingTemplateLeavesNoLevel) {
  UseLevelOrder(OrderOf(std::vector<long long>(35, 12)));
  world->resources().Register("Levels/12", [](engine::GameObject&) {});
  EXPECT_EQ(TemplateLoadedFor(2), 0) << "a template without a level controller";
  EXPECT_FALSE(manager->currentLevel);
  EXPECT_EQ(GameManager::InstantiateTemplate("Levels/99"), nullptr);
  EXPECT_EQ(GameManager::InstantiateTemplate(""), nullptr);
  EXPECT_EQ(GameManager::LoadAsset("Levels/0"), nullptr);
}

TEST_F(GameManagerTest, NewThemeOnlyAtTheFirstLevelOfEachTheme) {
  using dm::eTypeLevel;
  manager->dataLevel.dataLevels.clear();
  for (int level = 1; level <= 15; ++level) {
    const eTypeLevel theme = level <= 5    ? eTypeLevel::BananaCat
                             : level <= 10 ? eTypeLevel::GrimaceShake
                                           : eTypeLevel::BananaCat;
    manager->dataLevel.dataLevels.push_back({theme, 10});
  }
  std::vector<int> opening;
  // The themes run 1 to 5, 6 to 10, and 11 to 15 with the first one again, so level 11 is not new;
  // levels 16 and 17 lie past the list and must not count either.
  for (int level = 1; level <= 17; ++level) {
    dm::UserConfig::Instance().SetCurLevel(level);
    if (manager->IsStartNewTheme()) opening.push_back(level);
  }
  EXPECT_EQ(opening, (std::vector<int>{1, 6})) << "a theme coming back later is not new again";
}

// Stands in for the level run above core, recording each start it is asked to stage.
class StagingWitness final : public engine::Component, public dm::LevelStaging {
 public:
  std::vector<bool> starts;
  void Awake() override { dm::ServiceSlot<dm::LevelStaging>::Install(*this); }
  void StageLevelStart(bool newTheme) override { starts.push_back(newTheme); }
};

TEST_F(GameManagerTest, LoadLevelStagesTheStartThroughTheInstalledRunOnly) {
  manager->dataLevel.dataLevels = {{dm::eTypeLevel::BananaCat, 10}, {dm::eTypeLevel::BananaCat, 10}};
  EXPECT_EQ(TemplateLoadedFor(1), 1) << "no run installed: the level still loads";
  StagingWitness& run = world->CreateObject("run").AddComponent<StagingWitness>();
  TemplateLoadedFor(1);
  TemplateLoadedFor(2);
  EXPECT_EQ(run.starts, (std::vector<bool>{true, false})) << "the theme's first level opens it";
  // No frame runs before the next load, so a pointer left behind in the slot would be used at
  // once.
  world->DestroyImmediate(run.gameObject());
  EXPECT_EQ(TemplateLoadedFor(2), 2) << "a run that is gone is not called";
}

// Records which end screen the game manager asked for.
class EndScreensWitness final : public engine::Component, public dm::EndScreens {
 public:
  std::vector<std::string> shown;
  void ShowWinMenu() override { shown.emplace_back("win"); }
  void ShowLoseMenu() override { shown.emplace_back("lose"); }
  void ShowResultMenu() override { shown.emplace_back("result"); }
  void HideResultMenu() override { shown.emplace_back("result off"); }
};

TEST_F(GameManagerTest, EndGameOpensTheRightScreenAfterTheDelay) {
  auto& screens = world->CreateObject("Screens").AddComponent<EndScreensWitness>();
  manager->endScreens.Bind(screens);
  RunFrames(1);
  manager->EndGame(true, 0.5f);
  // At a step of 1/60 second, 25 frames are about 0.42 s, short of the 0.5 s delay, and 10 more
  // bring it to 0.58 s, so the screen opens in between.
  RunFrames(25);
  EXPECT_TRUE(screens.shown.empty());
  RunFrames(10);
  manager->EndGame(false, 0.25f);
  RunFrames(20);
  EXPECT_EQ(screens.shown, (std::vector<std::string>{"win", "lose"}));
  world->DestroyImmediate(screens.gameObject());
  manager->EndGame(true, 0.0f);
  RunFrames(2);  // the screens are gone: nothing to open, nothing to crash
}

TEST(GameManagerNetwork, InternetOffFollowsTheReachabilityAnswer) {
  engine::Reachability& reachability = engine::Reachability::Default();
  reachability.SetOverride(engine::NetworkReachability::NotReachable);
  EXPECT_TRUE(GameManager::HasTurnOffInternet());
  reachability.SetOverride(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_FALSE(GameManager::HasTurnOffInternet());
  // The override sits on the default instance, which outlives this test, so it is taken off; the
  // checks use EXPECT, not ASSERT, so this line is reached even when one fails.
  reachability.SetOverride(std::nullopt);
}

}  // namespace
