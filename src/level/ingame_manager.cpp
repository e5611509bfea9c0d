/*
 * Stages one run by moving the machine, table and cup with tweens and passing control between the
 * screen, the customer scenes and the drink. StageLevelStart first cancels and hides the previous
 * run, then reaches OnStartLevel directly or through the new-theme scene's callback.
 * OnDrinkCovered sends the set-up away, OnDrinkShaken scores the drink and starts the end scene,
 * and OnEndLevel hands the cup over, with AfterDrink as the last step. The run counter and the
 * hand-over flag tie these steps together, so a load can interrupt any of them without an old
 * callback acting on the new run.
 */
#include "level/ingame_manager.h"

#include <cmath>

#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/services/event_variables.h"
#include "drink/cup.h"
#include "drink/fluid_holder.h"
#include "drink/machine.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

namespace dm {
namespace {

template <class C>
engine::Transform* TransformOf(const engine::Ref<C>& component) {
  C* found = component.Get();
  return found ? &found->transform() : nullptr;
}

}  // namespace

void IngameManager::Awake() {
  Singleton<IngameManager>::Awake();
  // A duplicate must leave before the installs, or it would replace the first instance in both
  // service slots.
  if (isDuplicate) return;
  ServiceSlot<DrinkRun>::Install(*this);
  ServiceSlot<LevelStaging>::Install(*this);
}

void IngameManager::Start() {
  loadLevelSubscription = engine::Subscription(world().events(), *this, EventVariables::LoadLevel,
                                               [this](const engine::EventArgs&) { LoadLevel(); });
}

void IngameManager::OnDestroy() {
  loadLevelSubscription.Reset();
}

void IngameManager::LoadLevel() {
  if (engine::Transform* cupTF = TransformOf(cup)) {
    cupTF->SetLocalPosition(kCupStart);
    cupTF->SetLocalEulerAngles(glm::vec3(0.0f));
  }
}

// The lambda keeps the counter's value from the moment of creation and compares it when called. A
// step made in run 3 does nothing once CancelStaging has raised the counter to 4. Create it when
// the step is scheduled, not earlier.
engine::OwnedCallback<> IngameManager::ForThisRun(std::function<void()> step) {
  return {*this, [this, run = stagingRun, step = std::move(step)] {
            if (run == stagingRun) step();
          }};
}

void IngameManager::CancelStaging() {
  ++stagingRun;
  engine::TweenManager& tweens = world().tweens();
  if (engine::Transform* machineTF = TransformOf(machine)) tweens.Kill(*machineTF);
  if (engine::Transform* table = tableTF.Get()) tweens.Kill(*table);
  if (engine::Transform* cupTF = TransformOf(cup)) tweens.Kill(*cupTF);
  if (Cup* glass = cup.Get()) glass->CancelCover();
  // The flag is read last, after the cup's tween is killed, so the clean-up in AfterDrink sets a
  // scale that no running tween overwrites.
  if (Machine* dispenser = machine.Get()) dispenser->StopSimulateSpawnTopping();
  // A drink cut off mid hand-over is frozen into the cup; the next run starts from an empty one.
  if (handOverPending) AfterDrink();
}

void IngameManager::OnPreStartLevel() {
  // Cancelling must come first: a slide still running would move the parts away from the hidden
  // positions set below.
  CancelStaging();
  if (engine::Transform* machineTF = TransformOf(machine)) machineTF->SetLocalPosition(kMachineHidden);
  if (engine::Transform* table = tableTF.Get()) table->SetLocalPosition(kTableHidden);
  if (Cup* glass = cup.Get()) {
    glass->transform().SetLocalScale(glm::vec3(0.0f));
    glass->UnCover();
    glass->RemoveSticker();
  }
}

void IngameManager::StageLevelStart(bool newTheme) {
  OnPreStartLevel();
  CustomerScenes* scenes = cutScenes.Get();
  if (newTheme && scenes) {
    scenes->OnStartSceneSpecial(ForThisRun([this] { OnStartLevel(); }));
    // The scene's callback brings the set-up in later; falling through would start the level
    // during the entrance.
    return;
  }
  if (scenes) scenes->OnStartSceneNormal();
  OnStartLevel();
}

void IngameManager::OnStartLevel() {
  if (engine::Transform* machineTF = TransformOf(machine)) {
    engine::tween::LocalMoveY(*machineTF, kMachinePlayingY, kEnterSeconds);
  }
  if (engine::Transform* table = tableTF.Get())
    engine::tween::LocalMoveY(*table, kTablePlayingY, kEnterSeconds);
  if (engine::Transform* cupTF = TransformOf(cup)) {
    // The cup's tween also carries the screen: it opens when the cup reaches full size, and
    // without a cup it is not shown from here.
    engine::tween::Scale(*cupTF, 1.0f, kEnterSeconds).OnComplete(*this, [this] {
      if (InLevelScreen* screen = ingameMenu.Get()) screen->Show();
    });
  }
}

// Only y changes, so x and z stay as they are: the machine rises from 4.72 to 12.6 while the table
// sinks from -11.55 to -20.
void IngameManager::OnPreEndLevel() {
  if (engine::Transform* machineTF = TransformOf(machine)) {
    engine::tween::LocalMoveY(*machineTF, kMachineHidden.y, kLeaveSeconds);
  }
  if (engine::Transform* table = tableTF.Get())
    engine::tween::LocalMoveY(*table, kTableHidden.y, kLeaveSeconds);
}

void IngameManager::OnEndLevel() {
  engine::Transform* cupTF = TransformOf(cup);
  if (!cupTF) return;
  CustomerScenes* scenes = cutScenes.Get();
  // Without a scene or a pivot the cup shrinks where it stands, and the drinking still follows.
  if (engine::Transform* pivot = scenes ? scenes->CupPivot() : nullptr) {
    engine::tween::Move(*cupTF, pivot->position(), kHandOverSeconds);
    if (pivot->localEulerAngles().z != 0.0f) {
      engine::tween::Rotate(*cupTF, pivot->localEulerAngles(), kHandOverSeconds);
    }
  }
  // Set before the tween starts, so a load arriving during the one-second hand-over also empties
  // the cup through CancelStaging.
  handOverPending = true;
  if (FluidHolder* holder = fluidHolder.Get()) holder->Resize(kHandOverScale, kHandOverSeconds);
  engine::tween::Scale(*cupTF, kHandOverScale, kHandOverSeconds).OnComplete(*this, [this] {
    if (CustomerScenes* drinking = cutScenes.Get()) {
      drinking->CharacterDrink(ForThisRun([this] { AfterDrink(); }));
    } else {
      AfterDrink();
    }
  });
}

Machine* IngameManager::StagedMachine() const {
  return machine.Get();
}

Cup* IngameManager::StagedCup() const {
  return cup.Get();
}

FluidHolder* IngameManager::StagedFluidHolder() const {
  return fluidHolder.Get();
}

float IngameManager::ColourDistance() const {
  return GetColorDistance(targetColor, currentColor);
}

void IngameManager::OnDrinkCovered(std::optional<glm::vec4> mixed) {
  // An empty value keeps the colour of the previous mix.
  if (mixed) currentColor = *mixed;
  if (InLevelScreen* screen = ingameMenu.Get()) screen->Hide();
  OnPreEndLevel();
}

void IngameManager::OnDrinkShaken() {
  const GameManager* game = GameManager::Existing();
  const LevelController* level = game ? game->currentLevel.Get() : nullptr;
  const FluidHolder* holder = fluidHolder.Get();
  // Without a level object the drink is measured against an empty recipe rather than skipped.
  result = holder ? holder->Match(level ? level->targetLevel() : Score()) : 0.0f;
  // The result is stored before this call and the end scene, so both can read it. Without a fluid
  // holder it is 0, below the winning 80.
  if (onDrinkScored) onDrinkScored(result);
  if (CustomerScenes* scenes = cutScenes.Get()) scenes->OnEndScene();
}

void IngameManager::AfterDrink() {
  // Clearing the flag keeps the next CancelStaging from resetting the machine a second time.
  handOverPending = false;
  if (Machine* dispenser = machine.Get()) dispenser->ResetAll();
  if (engine::Transform* cupTF = TransformOf(cup)) cupTF->SetLocalScale(glm::vec3(0.0f));
}

float IngameManager::GetColorDistance(const glm::vec4& color1, const glm::vec4& color2) noexcept {
  // Channels in 0..1 are scaled to 0..255 first: black against white gives sqrt(3 * 255 * 255),
  // about 441.7, the largest distance for colours in that range.
  const glm::vec3 steps = (glm::vec3(color1) - glm::vec3(color2)) * 255.0f;
  return std::sqrt(glm::dot(steps, steps));
}

}  // namespace dm
