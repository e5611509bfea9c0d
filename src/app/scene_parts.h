#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "fluid/render/liquid_rendering.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace dm::app {

/// An object showing the art sprite at `path` (none without a render service) at a local position.
engine::GameObject& AddArtSprite(engine::World& world, const char* name, const char* path, glm::vec3 position,
                                 int order, engine::Transform* parent = nullptr);

/// A main camera of orthographic size 10 at z -10 on the cream wall colour, adapted to the screen shape.
void AddMainCamera(engine::World& world);

/// How the cup's liquid is drawn in the scenes that pour it: Glossy, splatted at 128 under a field twice
/// that size.
dm::LiquidLook CupLiquidLook();

/// The cup glass's wall lines in cup space, a little thick: one concave outline that holds liquid.
std::vector<glm::vec2> GlassOutline();

}  // namespace dm::app
