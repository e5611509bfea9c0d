#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace dm {

/// Spins its object about the vertical axis at 100 degrees per second.
class Rotate final : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 100.0f;
  glm::vec3 angle{0.0f};

  void Start() override;
  void Update() override;
};

}  // namespace dm
