/*
 * Builds the drink's layer collisions in two passes, everything off and then the listed pairs on,
 * and names the layer that holds the fluid.
 */
#include "drink/drink_layers.h"

#include <initializer_list>
#include <utility>

#include "engine/physics/physics_world_2d.h"

namespace dm {

void ApplyDrinkCollisionMatrix(engine::PhysicsWorld2D& physics) {
  using L = GameLayers;
  const std::initializer_list<int> used = {L::kDefault, L::kLiquid, L::kTriggers, L::kNewTopping,
                                           L::kWetTopping};
  // This pass must come first, or it would switch the meeting pairs off again. Pairs missing from
  // the list below stay off: a wet topping and the liquid, for instance, pass through each other.
  for (const int a : used) {
    for (const int b : used) physics.IgnoreLayerCollision(a, b, true);
  }
  const std::initializer_list<std::pair<int, int>> meeting = {
      {L::kLiquid, L::kDefault},        {L::kLiquid, L::kLiquid},         {L::kLiquid, L::kNewTopping},
      {L::kNewTopping, L::kDefault},    {L::kWetTopping, L::kDefault},    {L::kNewTopping, L::kNewTopping},
      {L::kNewTopping, L::kWetTopping}, {L::kWetTopping, L::kWetTopping}, {L::kTriggers, L::kLiquid},
      {L::kTriggers, L::kNewTopping},   {L::kTriggers, L::kWetTopping},
  };
  for (const auto& [a, b] : meeting) physics.IgnoreLayerCollision(a, b, false);
  physics.SetFluidLayer(L::kLiquid);
}

}  // namespace dm
