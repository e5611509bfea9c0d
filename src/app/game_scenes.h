#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "app/level_auto_player.h"

namespace engine {
class Resources;
class World;
}  // namespace engine

namespace dm::app {

/// Registers every game template: liquid particle, levels from `assetsDir`/levels, toppings, stickers.
void RegisterGameTemplates(engine::Resources& resources, const std::filesystem::path& assetsDir);

/// The game manager with the catalogues from `catalogDir`; it outlives the loading scene.
void AddGameManager(engine::World& scene, const std::filesystem::path& catalogDir);

/// The review manager, served by the world's local review service when there is one.
void AddReviewManager(engine::World& scene);

/// What the game scene reports, and who plays it.
struct GameSceneHooks {
  /// Runs for every scored drink with the level played and its result.
  std::function<void(int level, float result)> onResult;
  /// Plays from the current level to the last through the screens' buttons, then runs `onAutoplayDone`.
  bool autoplay = false;
  bool autoplayWrong = false;  ///< only each recipe's first colour, no topping
  std::function<void()> onAutoplayDone;
};

/// The game scene: the drink stage, the sound manager and the screens, whose manager loads the current
/// level and starts the music.
void BuildGameScene(engine::World& scene, GameSceneHooks hooks = {});

/// What a screen-less level run reports and when it ends.
struct LevelRunHooks {
  std::vector<int> levels;
  LevelAutoPlayer::Plan plan;
  std::function<void(int level, float result)> onResult;
  std::function<void()> onFinished;
  std::function<void(int level)> onLevelFailed;
};

/// The drink stage played by the level auto player.
void BuildLevelRunScene(engine::World& scene, LevelRunHooks hooks);

}  // namespace dm::app
