#pragma once

#include <glm/glm.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/game/level_types.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"

namespace dm {

class Cup;
class Fluxon_Spawner;

/// The dispenser above the cup: pours liquid while a colour is held, drops toppings while a topping is
/// held, empties everything on request and starts the end of the drink when the player confirms.
class Machine final : public engine::Behaviour {
 public:
  engine::Ref<Fluxon_Spawner> waterSpawner;
  engine::Ref<engine::Transform> pivotSpawn;  ///< where toppings appear
  engine::Ref<Cup> cup;
  float delaySpawnTopping = 0.25f;  ///< seconds between two toppings while a topping is held
  engine::Ref<engine::Transform> toppingTopTF;
  engine::Ref<engine::Transform> toppingBottomTF;
  std::vector<engine::Ref<engine::GameObject>> listTopping;  ///< spawned since the last reset, in order
  engine::RoutineHandle spawnToppingRoutine;

  /// The next particles poured carry this colour and id.
  void ChangeColor(int colorId, const glm::vec4& color);
  /// Starts pouring, with the looping fill sound.
  void SimulateSpawnWater();
  /// Stops pouring and its sound.
  void StopSimulateSpawnWater();
  /// Drops one topping now and one more after every delaySpawnTopping until stopped.
  void SimulateSpawnTopping(int ID, eTypeTopping type);
  /// Stops the topping routine last started.
  void StopSimulateSpawnTopping();
  /// Forgets a topping that fell out of play.
  void RemoveTopping(const engine::GameObject& topping);
  /// Returns every listed topping to the pool and empties the list.
  void ResetAllTopping();
  /// Toppings recycled, the cup's counts cleared, every particle switched off.
  void ResetAll();
  /// Covers the cup, mixes the liquid, sends the set-up away, shakes and scores the drink.
  void Cover();
  /// Switches every particle off.
  void ResetAllWaterBall();

 private:
  engine::Routine SpawnToppingRoutine(int ID, eTypeTopping type);
  void DropTopping(int ID, eTypeTopping type);

  std::unordered_set<std::string> reportedMissing;  // topping paths already logged as missing
};

}  // namespace dm
