#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace dm::app {

/// The first level's world at its playing positions, with a trail, confetti and a label: one picture
/// that shows the whole drawing pipeline.
void BuildShowcaseScene(engine::World& world);

/// The shop at the level's playing positions: camera, wall, counter, machine and the lidded cup.
void BuildShopWorld(engine::World& world);

/// An object showing the art sprite at `path` (none without a render service) at a local position.
engine::GameObject& AddArtSprite(engine::World& world, const char* name, const char* path, glm::vec3 position,
                                 int order, engine::Transform* parent = nullptr);

/// A main camera of orthographic size 10 at z -10 on the cream wall colour, adapted to the screen shape.
void AddMainCamera(engine::World& world);

}  // namespace dm::app
