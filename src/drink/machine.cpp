/*
 * Runs the dispenser: it passes pouring on to the particle spawner, drops toppings from a
 * repeating routine and lists them so that a reset can recycle them. Cover hands the cup two
 * callbacks, through which the current drink run learns that the lid is on and later that the
 * shaking is over.
 */
#include "drink/machine.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/game/game_manager.h"
#include "core/services/object_pool.h"
#include "core/services/sound_service.h"
#include "drink/cup.h"
#include "drink/drink_run.h"
#include "drink/fluid_holder.h"
#include "drink/topping.h"
#include "engine/core/log.h"
#include "fluid/fluxon_spawner.h"

namespace dm {

void Machine::ChangeColor(int colorId, const glm::vec4& color) {
  if (Fluxon_Spawner* spawner = waterSpawner.Get()) spawner->ChangeColor(colorId, color);
}

void Machine::SimulateSpawnWater() {
  Sounds().PlaySoundMedium(SoundId::FillWater, true, 1.0f);
  if (Fluxon_Spawner* spawner = waterSpawner.Get()) spawner->SimulateSpawnWater();
}

void Machine::StopSimulateSpawnWater() {
  // The medium channel is shared with the cup's shake sound, so this silences whichever of the two
  // is playing.
  Sounds().StopSoundMedium();
  if (Fluxon_Spawner* spawner = waterSpawner.Get()) spawner->StopSimulateSpawnWater();
}

void Machine::SimulateSpawnTopping(int ID, eTypeTopping type) {
  // The handle holds just the latest routine, so stop one before starting the next.
  spawnToppingRoutine = StartRoutine(SpawnToppingRoutine(ID, type));
}

void Machine::StopSimulateSpawnTopping() {
  if (spawnToppingRoutine) StopRoutine(spawnToppingRoutine);
}

engine::Routine Machine::SpawnToppingRoutine(int ID, eTypeTopping type) {
  // The loop has no end of its own and runs until the routine is stopped. The delay is read anew
  // each round, so a change counts from the next wait.
  for (;;) {
    DropTopping(ID, type);
    co_await engine::Wait(delaySpawnTopping);
  }
}

void Machine::DropTopping(int ID, eTypeTopping type) {
  const std::string path = "Topping/" + std::string(ToppingFolder(type)) + "/" + std::to_string(ID);
  engine::GameObject* created = GameManager::InstantiateTemplate(path);
  if (!created) {
    // Every offered topping needs a template; a missing one drops nothing, said once per path.
    if (reportedMissing.insert(path).second) {
      engine::log::Warn("drink", "no topping template at '{}'; register it or remove the topping", path);
    }
    return;
  }
  engine::Transform& placed = created->transform();
  if (engine::Transform* pivot = pivotSpawn.Get()) placed.SetPosition(pivot->position());
  placed.SetLocalScale(glm::vec3(1.0f));
  // A recycled topping may carry an old id and speed; OnStart sets the id and brings the body to
  // rest.
  if (Topping* topping = created->GetComponent<Topping>()) topping->OnStart(ID);
  const bool sinks = type == eTypeTopping::Bottom;
  if (engine::Transform* parent = (sinks ? toppingBottomTF : toppingTopTF).Get())
    placed.SetParent(parent, true);
  Sounds().PlaySound(sinks ? SoundId::ToppingBottom : SoundId::ToppingTop);
  listTopping.emplace_back(*created);
}

void Machine::RemoveTopping(const engine::GameObject& topping) {
  const auto found = std::find_if(listTopping.begin(), listTopping.end(),
                                  [&topping](const auto& listed) { return listed.Get() == &topping; });
  if (found != listTopping.end()) listTopping.erase(found);
}

void Machine::ResetAllTopping() {
  for (const auto& listed : listTopping) {
    // Toppings already destroyed give null and are skipped. Clearing the list afterwards keeps a
    // second reset from recycling the same objects again.
    if (engine::GameObject* topping = listed.Get()) Recycle(*topping);
  }
  listTopping.clear();
}

void Machine::ResetAll() {
  ResetAllTopping();
  DrinkRun* run = CurrentDrinkRun();
  // Without a run or a staged holder the cup's counts stay as they are, while toppings and
  // particles are still reset.
  if (FluidHolder* holder = run ? run->StagedFluidHolder() : nullptr) holder->ResetAll();
  if (Fluxon_Spawner* spawner = waterSpawner.Get()) spawner->Restore();
}

void Machine::ResetAllWaterBall() {
  if (Fluxon_Spawner* spawner = waterSpawner.Get()) spawner->Restore();
}

void Machine::Cover() {
  Cup* glass = cup.Get();
  // Without a cup neither step is called, so the run hears nothing.
  if (!glass) return;
  // The screens, the staging and the scoring belong to the level run above; the machine only reports.
  // Both steps belong to this machine's cover: a machine torn down mid-cover ends the sequence.
  engine::OwnedCallback<> evtStart(*this, [this] {
    // Stays empty without a spawner; the run is told of the cover either way.
    std::optional<glm::vec4> mixed;
    if (Fluxon_Spawner* spawner = waterSpawner.Get()) mixed = spawner->MixColor(2.0f);
    if (DrinkRun* run = CurrentDrinkRun()) run->OnDrinkCovered(mixed);
  });
  engine::OwnedCallback<> evtEnd(*this, [] {
    // The run is looked up when the step fires, so one that ended during the cover is not called.
    if (DrinkRun* run = CurrentDrinkRun()) run->OnDrinkShaken();
  });
  glass->Cover(std::move(evtStart), std::move(evtEnd));
}

}  // namespace dm
