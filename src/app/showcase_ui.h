#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class World;
}

namespace dm::app {

/// A panel with a label and a button, and a grid of press-and-hold bubbles, on a screen canvas.
void BuildShowcaseUi(engine::World& world);

/// The cup glass's wall lines in cup space, a little thick: one concave outline that holds liquid.
std::vector<glm::vec2> GlassOutline();

/// Drops of liquid falling into the cup's glass, which holds them.
void BuildShowcaseDrops(engine::World& world);

}  // namespace dm::app
