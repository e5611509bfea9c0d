#pragma once

namespace engine {
class PhysicsWorld2D;
}

namespace dm::app {

/// Physics layers of the drink scene.
struct DrinkLayers {
  static constexpr int kDefault = 0;      ///< cup glass and lid
  static constexpr int kLiquid = 4;       ///< liquid particles
  static constexpr int kTriggers = 8;     ///< the cup's inner area and the removal areas
  static constexpr int kNewTopping = 9;   ///< a topping that has not touched the liquid yet
  static constexpr int kWetTopping = 10;  ///< a topping that has: it no longer meets the liquid
};

/// The one collision matrix of the drink: liquid meets the glass, itself and dry toppings; toppings meet
/// the glass and each other; trigger areas see only liquid and toppings.
void ApplyDrinkCollisionMatrix(engine::PhysicsWorld2D& physics);

}  // namespace dm::app
