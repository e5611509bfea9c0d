#pragma once

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace dm::drops {

class WaterSpawner;

/// Start, stop and reset buttons for two drop spawners.
class UiManager final : public engine::Component {
 public:
  engine::Ref<WaterSpawner> waterSpawner1;  ///< first spawner
  engine::Ref<WaterSpawner> waterSpawner2;  ///< second spawner

  void StartSpawner1();  ///< StartSpawning on spawner 1
  void StartSpawner2();  ///< StartSpawning on spawner 2
  void StopSpawner1();   ///< StopSpawning on spawner 1
  void StopSpawner2();   ///< StopSpawning on spawner 2
  void ResetSpawner1();  ///< Reset on spawner 1
  void ResetSpawner2();  ///< Reset on spawner 2
};

}  // namespace dm::drops
