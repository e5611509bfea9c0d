#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// The machine's spout pours one colour into the cup, then a second, then the drink is mixed.
void BuildFluidScene(engine::World& world);

}  // namespace dm::app
