#pragma once

#include "app/customer_rigs.h"

namespace engine {
class World;
}

namespace dm::app {

/// Tuning of the liquid the machine pours.
struct PourSettings {
  static constexpr float kParticleSize = 0.13f;  ///< particle scale: a 0.12-unit collider radius
  /// Under one 60 Hz frame, so the stream gives one particle per frame.
  static constexpr float kSecondsPerParticle = 0.016f;
  static constexpr int kPoolSize = 400;   ///< well over what a brim-full cup holds
  static constexpr float kSpeed = 10.0f;  ///< fast enough that one frame's particle clears the last one
};

/// The game scene's world without screens: camera, shop with the animated door and its customers, table,
/// machine with its spawner, the cup with lid, inner area and sticker holder, the topping parents, the
/// removal areas and the level managers, all at their hidden positions until a level starts. Returns the
/// door and the customers for the cut-scenes.
CustomerRigs BuildDrinkStage(engine::World& world);

}  // namespace dm::app
