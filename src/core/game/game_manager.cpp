/*
 * Runs the life of a level: picks its template, replaces the previous level with it, and shows the
 * result when the game ends. LoadLevel takes the player's level from UserConfig, maps it to a
 * template through the remote order, and announces the start before the old level is destroyed.
 * The current level is held by a reference that can go empty, so the methods using it test it
 * first. Staging, remote order, end screens and renderer may each be absent, and play goes on
 * without them.
 */
#include "core/game/game_manager.h"

#include <algorithm>
#include <string>

#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "core/remote/remote_config.h"
#include "core/services/event_variables.h"
#include "core/services/game_reporter.h"
#include "core/services/object_pool.h"
#include "core/services/service_slot.h"
#include "core/services/sound_manager.h"
#include "core/services/sound_service.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"

namespace dm {
namespace {

constexpr std::string_view kLogModule = "game";

}  // namespace

int GameManager::PlayableLevel(int curLevel) noexcept {
  return std::clamp(curLevel, 1, MAX_LEVEL);
}

int GameManager::TemplateNumber(int prefab) noexcept {
  // Wraps a number into 1..MAX_LEVEL. C++ remainders keep the sign, hence the added MAX_LEVEL and
  // second remainder. If MAX_LEVEL were 30, 31 would give 1, -1 would give 29, and 60 would leave
  // 0, which the next line turns into 30.
  const int remainder = ((prefab % MAX_LEVEL) + MAX_LEVEL) % MAX_LEVEL;
  return remainder == 0 ? MAX_LEVEL : remainder;
}

int GameManager::TemplateForLevel(int level) const {
  const RemoteConfig* remote = RemoteConfig::Existing();
  const std::optional<int> prefab =
      remote && remote->levelConfig ? remote->levelConfig->PrefabForLevel(level) : std::nullopt;
  if (!prefab) {
    // A short or missing order must not end the game: the level's own template stands in.
    engine::log::Warn(kLogModule, "level order has no entry for level {}; playing template {}", level, level);
    // Returned unwrapped, since LoadLevel passes a level already clamped to 1..MAX_LEVEL.
    return level;
  }
  return TemplateNumber(*prefab);
}

engine::GameObject* GameManager::LoadLevel() {
  UserConfig& progress = UserConfig::Instance();
  coinCollected = 0;
  canControl = true;
  startTime = static_cast<float>(world().time().unscaledTime);
  // Past the last level (reachable after winning it) the last level plays again; the screens keep
  // refusing to go further.
  const int level = PlayableLevel(progress.CurLevel());
  if (level != progress.CurLevel()) {
    engine::log::Warn(kLogModule, "level {} is past the catalogue; playing level {}", progress.CurLevel(),
                      level);
  }
  const bool newTheme = IsStartNewTheme();
  if (newTheme) engine::log::Info(kLogModule, "IsStartNewTheme");
  // Staging and the LoadLevel listeners run while the previous level still exists; it is recycled
  // further down, just before the new one is created.
  if (LevelStaging* staging = ServiceSlot<LevelStaging>::Get()) staging->StageLevelStart(newTheme);
  world().events().Emit(EventVariables::LoadLevel);
  GameReports().LogLevelStartWithParameter(level);
  const int number = TemplateForLevel(level);
  engine::log::Info(kLogModule, "level template {}", number);
  RecycleLevel();
  engine::GameObject* created = InstantiateTemplate("Levels/" + std::to_string(number));
  // Stays null when the template is missing, and the caller gets null too.
  currentLevel = created ? created->GetComponent<LevelController>() : nullptr;
  if (!created) engine::log::Warn(kLogModule, "level template {} is missing", number);
  return created;
}

// True only at a theme's first appearance in the catalogue. With themes 1, 1, 2, 1 that holds for
// levels 1 and 3; level 4 returns to a theme already seen.
bool GameManager::IsStartNewTheme() const {
  const auto& themes = dataLevel.dataLevels;
  // The clamp keeps the level at 1 or more, so the subtraction cannot go negative and wrap in the
  // unsigned index.
  const auto index = static_cast<std::size_t>(PlayableLevel(UserConfig::Instance().CurLevel()) - 1);
  if (index >= themes.size()) return false;
  const eTypeLevel theme = themes[index].eTypeLevel;
  const auto first = std::find_if(themes.begin(), themes.end(),
                                  [theme](const DataLevel& entry) { return entry.eTypeLevel == theme; });
  return static_cast<std::size_t>(first - themes.begin()) == index;
}

void GameManager::RecycleLevel() {
  if (LevelController* level = currentLevel.Get()) world().Destroy(level->gameObject());
  // Clearing the reference makes a second call harmless.
  currentLevel = nullptr;
}

void GameManager::HideCurrentLevel() {
  // Only hidden: the reference stays, so the next RecycleLevel still destroys the level.
  if (LevelController* level = currentLevel.Get()) level->gameObject().SetActive(false);
}

const engine::Template* GameManager::LoadAsset(std::string_view path) {
  return engine::World::Current().resources().Load(path);
}

engine::GameObject* GameManager::InstantiateTemplate(std::string_view path) {
  if (path.empty()) return nullptr;
  const engine::Template* source = LoadAsset(path);
  if (!source) return nullptr;
  engine::GameObject& created = Spawn(*source, nullptr);
  created.transform().SetPosition(glm::vec3(0.0f));
  created.transform().SetLocalEulerAngles(glm::vec3(0.0f));
  return &created;
}

std::shared_ptr<const engine::Sprite> GameManager::LoadSprite(std::string_view path) {
  engine::RenderSystem* render = engine::World::Current().render();
  return render ? render->sprites().Get(path) : nullptr;
}

void GameManager::EndGame(bool win, float delay) {
  if (!win) {
    Sounds().PlaySound(SoundId::Lose);
  }
  // The result is captured by value because the call runs after this function has returned. A loss
  // is heard at once, while the winning sound waits for OnWin.
  Invoke([this, win] { win ? OnWin() : OnLose(); }, delay);
}

void GameManager::OnWin() {
  Sounds().PlaySound(SoundId::Win);
  if (EndScreens* screens = endScreens.Get()) screens->ShowWinMenu();
}

void GameManager::OnLose() {
  if (EndScreens* screens = endScreens.Get()) screens->ShowLoseMenu();
}

void GameManager::Start() {
  SoundManager::InitInstance(&transform());
}

}  // namespace dm
