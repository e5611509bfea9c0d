#include "app/level_auto_player.h"

#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "drink/machine.h"
#include "level/ingame_manager.h"

namespace dm::app {
namespace {

constexpr double kSettleAfterPour = 1.2;
constexpr double kSettleAfterTopping = 1.8;
constexpr double kDoorOpening = 0.75;  // the end scene opens the door before the cup is carried off
constexpr double kAfterHandOver = 1.3;

const InfoLevel* CurrentRecipe() {
  const LevelController* level = GameManager::Instance().currentLevel.Get();
  return level ? &level->infoLevel : nullptr;
}

}  // namespace

void LevelAutoPlayer::Start() {
  StartRoutine(PlayAll());
}

engine::Routine LevelAutoPlayer::PlayAll() {
  for (const int level : levels) {
    co_await PlayOne(level);
    if (failed) co_return;
  }
  if (onFinished) onFinished();
}

engine::Routine LevelAutoPlayer::PlayOne(int level) {
  UserConfig::Instance().SetCurLevel(level);
  if (GameManager::Instance().LoadLevel() == nullptr) {
    failed = true;
    if (onLevelFailed) onLevelFailed(level);
    co_return;
  }
  IngameManager& ingame = IngameManager::Instance();
  // The set-up slides in over 0.25 s; the in-level screen would write the target colour when shown.
  co_await engine::Wait(static_cast<double>(IngameManager::kEnterSeconds) + 0.1);
  if (const InfoLevel* recipe = CurrentRecipe()) ingame.targetColor = TargetColorOf(*recipe);
  co_await Pour();
  co_await engine::Wait(kSettleAfterPour);
  if (plan.dropToppings) co_await DropToppings();
  scored = false;
  ingame.onDrinkScored = {*this, [this](float) { scored = true; }};
  if (Machine* machine = ingame.machine.Get()) machine->Cover();
  co_await engine::Until([this] { return scored; });
  ingame.onDrinkScored.Reset();
  if (onResult) onResult(level, ingame.result);
  // The hand-over and the end of the drink, as the customer scenes would run them.
  co_await engine::Wait(kDoorOpening);
  ingame.OnEndLevel();
  co_await engine::Wait(kAfterHandOver);
}

engine::Routine LevelAutoPlayer::Pour() {
  Machine* machine = IngameManager::Instance().machine.Get();
  const InfoLevel* recipe = CurrentRecipe();
  if (!machine || !recipe) co_return;
  for (const InfoColor& color : recipe->infoColors) {
    if (color.ratio <= 0.0f) continue;
    const float seconds = plan.onlyFirstColor ? plan.pourSeconds : plan.pourSeconds * color.ratio;
    machine->ChangeColor(color.id, color.color);
    machine->SimulateSpawnWater();
    co_await engine::Wait(static_cast<double>(seconds));
    if ((machine = IngameManager::Instance().machine.Get()) == nullptr) co_return;
    machine->StopSimulateSpawnWater();
    if (plan.onlyFirstColor) break;
  }
}

engine::Routine LevelAutoPlayer::DropToppings() {
  const InfoLevel* recipe = CurrentRecipe();
  if (!recipe) co_return;
  // Sinking toppings first: dropped onto a floating one, they would glance off it and out of the cup.
  for (const eTypeTopping kind : {eTypeTopping::Bottom, eTypeTopping::Top}) {
    for (const InfoTopping& topping : recipe->infoToppings) {
      if (topping.ratio <= 0.0f || topping.eTypeTopping != kind) continue;
      Machine* machine = IngameManager::Instance().machine.Get();
      if (!machine) co_return;
      // A tap: pressed and released within one frame drops exactly one.
      machine->SimulateSpawnTopping(topping.id, topping.eTypeTopping);
      machine->StopSimulateSpawnTopping();
      co_await engine::Wait(kSettleAfterTopping);
    }
  }
}

}  // namespace dm::app
