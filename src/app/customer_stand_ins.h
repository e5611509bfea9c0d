#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// The customers and the shop door as the cut-scenes find them: objects "BananaCat", "GrimaceShake" and
/// "Amanda", each with a skeletal animation player and the child transforms "PivotBubbleChat" and
/// "PivotCup", and "Door" with a player. These stand-ins draw each customer's icon in the doorway and
/// the door closed or open after its animation; their players hold no animation data.
void BuildCustomerStandIns(engine::World& world);

}  // namespace dm::app
