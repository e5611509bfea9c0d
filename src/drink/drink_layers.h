#pragma once

#include "core/services/game_layers.h"

namespace engine {
class PhysicsWorld2D;
}

namespace dm {

/// The one collision matrix of the drink: liquid meets the glass, itself and dry toppings; toppings meet
/// the glass and each other; trigger areas see only liquid and toppings.
void ApplyDrinkCollisionMatrix(engine::PhysicsWorld2D& physics);

}  // namespace dm
