#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/camera.h"

namespace engine {

class World;

/// How AddMainCamera sets up the view.
struct MainCameraDef {
  glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};     ///< clear colour
  float orthographicSize = 10.0f;                   ///< half the view height in world units
  std::uint32_t cullingMask = Camera::kEverything;  ///< layers drawn
};

/// A root object "Main Camera" at z -10, tagged and flagged main; returns its camera.
Camera& AddMainCamera(World& world, const MainCameraDef& def);

}  // namespace engine
