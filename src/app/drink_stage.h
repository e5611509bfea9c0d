#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// Tuning of the liquid the machine pours.
struct PourSettings {
  static constexpr float kParticleSize = 0.2f;  ///< particle scale: a 0.19-unit collider radius
  static constexpr float kSecondsPerParticle = 0.02f;
  static constexpr int kPoolSize = 400;  ///< more than a brim-full cup holds
  static constexpr float kSpeed = 6.0f;  ///< exit speed: lands in the glass instead of splashing
};

/// The game scene's world without screens: camera, shop, table, machine with its spawner, the cup with
/// lid, inner area and sticker holder, the topping parents, the removal areas and the level managers,
/// all at their hidden positions until a level starts.
void BuildDrinkStage(engine::World& world);

}  // namespace dm::app
