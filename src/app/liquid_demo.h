#pragma once

#include "fluid/render/liquid_rendering.h"

namespace engine {
class World;
}

namespace dm {

/// A cup on the counter holding a settled two-colour liquid with a stream falling into it from above,
/// made of plain blob sprites on the liquid layer and drawn through BuildLiquidRendering with `look`.
/// Needs the world's render system; the stream moves with the game clock.
void BuildLiquidDemo(engine::World& world, const LiquidLook& look);
/// The demo with the default look.
void BuildLiquidDemo(engine::World& world);

}  // namespace dm
