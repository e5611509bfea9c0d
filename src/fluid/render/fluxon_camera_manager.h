#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {
class Camera;
}

namespace dm {

/// An axis-aligned box: centre and full size.
struct CameraBounds {
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f};
};

/// Camera helper kept for scenes that carry it; its fields are not read.
class FluxonCameraManager : public engine::Component {
 public:
  std::string a;      ///< not read
  float Size = 5.0f;  ///< not read

  /// The world box an orthographic camera shows: centred on it, screen-shaped, 2 x orthographic size high.
  [[nodiscard]] static CameraBounds OrthographicBounds(const engine::Camera& camera) noexcept;
};

}  // namespace dm
