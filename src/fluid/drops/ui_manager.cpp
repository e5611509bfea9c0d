/*
 * Forwards button presses to two spawners, looking each one up through its reference at the moment
 * of the call. A handler whose reference yields null does nothing. The two spawners are driven
 * independently and no state is kept here.
 */
#include "fluid/drops/ui_manager.h"

#include "fluid/drops/water_spawner.h"

namespace dm::drops {

void UiManager::StartSpawner1() {
  if (WaterSpawner* spawner = waterSpawner1.Get()) spawner->StartSpawning();
}
void UiManager::StartSpawner2() {
  if (WaterSpawner* spawner = waterSpawner2.Get()) spawner->StartSpawning();
}
void UiManager::StopSpawner1() {
  if (WaterSpawner* spawner = waterSpawner1.Get()) spawner->StopSpawning();
}
void UiManager::StopSpawner2() {
  if (WaterSpawner* spawner = waterSpawner2.Get()) spawner->StopSpawning();
}
void UiManager::ResetSpawner1() {
  if (WaterSpawner* spawner = waterSpawner1.Get()) spawner->Reset();
}
void UiManager::ResetSpawner2() {
  if (WaterSpawner* spawner = waterSpawner2.Get()) spawner->Reset();
}

}  // namespace dm::drops
