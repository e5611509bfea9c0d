/*
 * Builds the world shared by the shop and try-skin tests: a save in a temporary folder, the screen
 * templates, a small skin catalogue, analytics that only remember event names, the wallet and the
 * UI manager. SetUp puts these together in order and runs one frame, after which a test opens
 * screens through manager and reads results from Progress, StoredInt and logged. Components that
 * need wiring are added to inactive objects, which are activated once their fields are set.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "monetisation/analytics_manager.h"
#include "monetisation/torvane_bridge.h"
#include "sdk/analytics/analytics_service.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/economy_menu_layout.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/notice_panel_template.h"
#include "ui/screens/end_screen_templates.h"
#include "ui/screens/screen_templates.h"
#include "ui/screens/ui_manager.h"

namespace skin_test {

/// Keeps the names of the events the game logs.
class EventNames final : public sdk::AnalyticsService {
 public:
  std::vector<std::string> names;

  // Reports back at once with 0, so whatever waits for the check goes on within the same call.
  void CheckAndFixDependencies(std::function<void(int)> done) override { done(0); }
  void LogEvent(std::string_view name) override { names.emplace_back(name); }
  // Parameters are dropped here and in the overload below, so tests can ask which events were
  // logged but not with what values.
  void LogEvent(std::string_view name, std::string_view, std::string_view) override {
    names.emplace_back(name);
  }
  void LogEvent(std::string_view name, std::span<const sdk::Parameter>) override { names.emplace_back(name); }
  void SetUserProperty(std::string_view, std::string_view) override {}
  void LogAppOpen() override {}

  [[nodiscard]] bool Has(std::string_view name) const {
    for (const std::string& logged : names)
      if (logged == name) return true;
    return false;
  }
  // Suits checks that no event of a family was logged, whatever skin id ends its name: "buy_skin_"
  // covers "buy_skin_1".
  [[nodiscard]] bool HasPrefix(std::string_view prefix) const {
    for (const std::string& logged : names)
      if (logged.starts_with(prefix)) return true;
    return false;
  }
};

/// The screen manager over two canvases with the shipped screen templates, a bare in-level screen, the
/// wallet, the bridge logging into EventNames, and a game manager selling the skins of `prices`.
class SkinScreensTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    // The progress object is one instance shared by the tests of a process, so it is initialised
    // again for each test, once the world has that test's own prefs.
    dm::UserConfig::Instance().Init();
    engine::Resources& resources = world->resources();
    // Templates are registered before any test asks the manager to show a screen built from them.
    dm::RegisterScreenTemplates(resources);
    dm::RegisterEndScreenTemplates(resources);
    dm::RegisterNoticeMenuTemplate(resources);
    dm::RegisterCoinTemplate(resources);
    AddGameManager();
    AddBridge();
    wallet = &dm::AddEconomyMenu(*world);
    AddScreens();
    RunFrames(1);
  }

  void AddGameManager() {
    engine::GameObject& holder = world->CreateObject("GameManager");
    holder.SetActive(false);
    auto& games = holder.AddComponent<dm::GameManager>();
    // The position in prices becomes the skin's id: the second entry, 100, is the price of skin 1.
    for (const int price : prices) games.dataSkin.infoItems.push_back({price});
    holder.SetActive(true);
  }

  void AddBridge() {
    engine::GameObject& holder = world->CreateObject("TorvaneBridge");
    holder.SetActive(false);
    auto& analytics = holder.AddComponent<dm::AnalyticsManager>();
    // A plain pointer to the fixture's own recorder, which is how a test can read the names after
    // the game has logged them.
    analytics.service = &logged;
    bridge = &holder.AddComponent<dm::TorvaneBridge>();
    bridge->analytics = analytics;
    holder.SetActive(true);
  }

  void AddScreens() {
    engine::GameObject& canvas = world->CreateUiObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::Transform& screens = world->CreateUiObject("Screens", &canvas.transform()).transform();
    engine::GameObject& top = world->CreateUiObject("PopupCanvas");
    // The higher sorting order puts popups in front of the screens on the first canvas.
    top.AddComponent<engine::ui::Canvas>().sortingOrder = 10;
    engine::Transform& popups = world->CreateUiObject("Popups", &top.transform()).transform();
    ingame = &world->CreateUiObject("IngameMenu", &screens).AddComponent<dm::IngameMenu>();
    engine::GameObject& holder = world->CreateObject("UIManager");
    holder.SetActive(false);
    manager = &holder.AddComponent<dm::UIManager>();
    // The manager gets its in-level screen and both parents before activation, so it never runs
    // without them.
    manager->ingameMenu = *ingame;
    manager->parentUI1 = screens;
    manager->parentUI2 = popups;
    holder.SetActive(true);
  }

  static dm::UserConfig& Progress() { return dm::UserConfig::Instance(); }
  // Reads the save directly. -999 stands for a missing key and can't be confused with real values
  // such as 0 or the -1 of an empty skin reward.
  [[nodiscard]] int StoredInt(std::string_view key) const { return world->prefs()->GetInt(key, -999); }

  dm::test::TempFolder folder;
  // SetUp copies these into the catalogue, so changing them inside a test body comes too late.
  std::vector<int> prices{0, 100, 0, 300};  ///< skin 0 is owned from the start; 2 is had by an ad
  EventNames logged;
  // These four point at components owned by the world and are null until SetUp has filled them.
  dm::TorvaneBridge* bridge = nullptr;
  dm::EconomyMenu* wallet = nullptr;
  dm::IngameMenu* ingame = nullptr;
  dm::UIManager* manager = nullptr;
};

}  // namespace skin_test
