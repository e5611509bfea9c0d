/*
 * Assembles the playable scenes and the pieces they lean on: templates, the game manager's level
 * and skin data, and the review flow. The two scene builders both start from the drink stage; one
 * adds screens, with optional autoplay through them, the other is driven directly by
 * LevelAutoPlayer. Both make sure the level configuration is loaded before they add what plays the
 * levels, and hand the caller's hooks to the components that run them.
 */
#include "app/game_scenes.h"

#include "app/cut_scene_stage.h"
#include "app/drink_stage.h"
#include "app/screen_auto_player.h"
#include "core/game/game_data.h"
#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/remote/remote_config.h"
#include "core/services/sound_manager.h"
#include "drink/sticker_templates.h"
#include "drink/topping_templates.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "fluid/fluid_templates.h"
#include "level/confetti_template.h"
#include "monetisation/in_app_review_manager.h"
#include "sdk/review/local_review_service.h"
#include "ui/screens/economy_menu_layout.h"
#include "ui/screens/end_screen_templates.h"
#include "ui/screens/game_screens.h"
#include "ui/screens/notice_panel_template.h"
#include "ui/screens/screen_templates.h"
#include "ui/screens/ui_manager.h"

namespace dm::app {

void RegisterGameTemplates(engine::Resources& resources, const std::filesystem::path& assetsDir) {
  RegisterFluidTemplates(resources);
  RegisterLevelTemplates(resources, assetsDir / "levels");
  RegisterToppingTemplates(resources);
  RegisterStickerTemplates(resources);
  RegisterNoticeMenuTemplate(resources);
  RegisterCoinTemplate(resources);
  RegisterScreenTemplates(resources);
  RegisterEndScreenTemplates(resources);
  RegisterConfettiTemplate(resources);
}

void AddGameManager(engine::World& scene, const std::filesystem::path& catalogDir) {
  GameCatalogs catalogs = LoadGameCatalogs(catalogDir);
  engine::GameObject& holder = scene.CreateObject("GameManager");
  // The holder is switched off before the component goes on, so the manager cannot wake until both
  // catalogues are in place.
  holder.SetActive(false);
  auto& manager = holder.AddComponent<GameManager>();
  manager.dataLevel = std::move(catalogs.dataLevel);
  manager.dataSkin = std::move(catalogs.dataSkin);
  holder.SetActive(true);
}

void AddReviewManager(engine::World& scene) {
  auto& review = scene.CreateObject("InAppReviewManager").AddComponent<InAppReviewManager>();
  auto* service = scene.services().Find<sdk::LocalReviewService>();
  review.service = service;
  if (!service) return;
  // The local review flow's dialog is the game's notice panel; the flow is over once it is shown.
  service->SetDialogPresenter([](std::function<void()> closed) {
    // The manager is looked up when the dialog is due, not when the presenter is installed, since
    // the screens may come or go in between. With none present the thanks are skipped, but
    // closed() still runs so the review flow can end.
    if (UIManager* screens = UIManager::Existing())
      screens->ShowNoticeMenu("Thank you for your review!", false);
    closed();
  });
}

void BuildGameScene(engine::World& scene, GameSceneHooks hooks) {
  BuildDrinkStage(scene);
  BuildCutSceneStage(scene);
  engine::GameObject& root = scene.CreateObject("GameRoot");
  SoundManager::InitInstance(&root.transform());
  RemoteConfig& remote = RemoteConfig::GetOrCreate();
  // A configuration that is already loaded is kept. This comes before the screens are built
  // because their manager loads the current level.
  if (!remote.levelConfig) remote.LoadLevelData();
  UIManager& screens = BuildGameScreens(scene);
  AddEconomyMenu(scene);
  AddReviewManager(scene);
  auto& reporter = root.AddComponent<LevelResultReporter>();
  reporter.onResult = std::move(hooks.onResult);
  // Without autoplay, onAutoplayDone is dropped and never runs; the reporter that carries onResult
  // is added either way.
  if (hooks.autoplay) {
    auto& player = root.AddComponent<ScreenAutoPlayer>();
    player.menu = screens.ingameMenu;
    player.screens = screens;
    player.wrongDrinks = hooks.autoplayWrong;
    player.reporter = reporter;
    player.onFinished = std::move(hooks.onAutoplayDone);
  }
}

void BuildLevelRunScene(engine::World& scene, LevelRunHooks hooks) {
  BuildDrinkStage(scene);
  RemoteConfig& remote = RemoteConfig::GetOrCreate();
  if (!remote.levelConfig) remote.LoadLevelData();
  engine::GameObject& root = scene.CreateObject("LevelRun");
  auto& player = root.AddComponent<LevelAutoPlayer>();
  // An empty list is allowed: the player then goes straight to onFinished without loading a level.
  player.levels = std::move(hooks.levels);
  player.plan = hooks.plan;
  player.onResult = std::move(hooks.onResult);
  player.onFinished = std::move(hooks.onFinished);
  player.onLevelFailed = std::move(hooks.onLevelFailed);
}

}  // namespace dm::app
