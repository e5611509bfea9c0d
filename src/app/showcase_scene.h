#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// The first level's world at its playing positions, with a trail, confetti and a label: one picture
/// that shows the whole drawing pipeline.
void BuildShowcaseScene(engine::World& world);

/// The shop at the level's playing positions: camera, wall, counter, machine and the lidded cup.
void BuildShopWorld(engine::World& world);

}  // namespace dm::app
