#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// A panel with a label and a button, and a grid of press-and-hold bubbles, on a screen canvas.
void BuildShowcaseUi(engine::World& world);

/// Drops of liquid falling into the cup's glass, which holds them.
void BuildShowcaseDrops(engine::World& world);

}  // namespace dm::app
