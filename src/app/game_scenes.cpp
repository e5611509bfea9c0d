#include "app/game_scenes.h"

#include "app/drink_stage.h"
#include "app/level_missing_notice.h"
#include "core/game/game_data.h"
#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/remote/remote_config.h"
#include "core/services/sound_manager.h"
#include "core/services/sound_service.h"
#include "drink/sticker_templates.h"
#include "drink/topping_templates.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "fluid/fluid_templates.h"
#include "ui/screens/economy_menu_layout.h"
#include "ui/screens/notice_panel_template.h"

namespace dm::app {
namespace {

/// Loads the current level once the game scene runs, as the screens will when they start.
class FirstLevelLoader final : public engine::Behaviour {
 public:
  void Start() override {
    RemoteConfig& remote = RemoteConfig::GetOrCreate();
    if (!remote.levelConfig) remote.LoadLevelData();
    if (GameManager::Instance().LoadLevel() == nullptr) {
      ShowLevelMissingNotice(world(), GameManager::PlayableLevel(UserConfig::Instance().CurLevel()));
    }
  }
};

}  // namespace

void RegisterGameTemplates(engine::Resources& resources, const std::filesystem::path& assetsDir) {
  RegisterFluidTemplates(resources);
  RegisterLevelTemplates(resources, assetsDir / "levels");
  RegisterToppingTemplates(resources);
  RegisterStickerTemplates(resources);
  RegisterNoticeMenuTemplate(resources);
  RegisterCoinTemplate(resources);
}

void AddGameManager(engine::World& scene, const std::filesystem::path& catalogDir) {
  GameCatalogs catalogs = LoadGameCatalogs(catalogDir);
  engine::GameObject& holder = scene.CreateObject("GameManager");
  holder.SetActive(false);
  auto& manager = holder.AddComponent<GameManager>();
  manager.dataLevel = std::move(catalogs.dataLevel);
  manager.dataSkin = std::move(catalogs.dataSkin);
  holder.SetActive(true);
}

void BuildGameScene(engine::World& scene) {
  BuildDrinkStage(scene);
  engine::GameObject& root = scene.CreateObject("GameRoot");
  SoundManager::InitInstance(&root.transform());
  Sounds().PlayBGMusic("Music", true, true);
  root.AddComponent<FirstLevelLoader>();
  AddEconomyMenu(scene);
}

void BuildLevelRunScene(engine::World& scene, LevelRunHooks hooks) {
  BuildDrinkStage(scene);
  RemoteConfig& remote = RemoteConfig::GetOrCreate();
  if (!remote.levelConfig) remote.LoadLevelData();
  engine::GameObject& root = scene.CreateObject("LevelRun");
  auto& player = root.AddComponent<LevelAutoPlayer>();
  player.levels = std::move(hooks.levels);
  player.plan = hooks.plan;
  player.onResult = std::move(hooks.onResult);
  player.onFinished = std::move(hooks.onFinished);
  player.onLevelFailed = std::move(hooks.onLevelFailed);
}

}  // namespace dm::app
