#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace dm {

/// Sways its object a hair's breadth sideways around where it was placed. On the machine's spout it keeps
/// a poured stream from stacking into a perfectly balanced column of particles on a flat cup bottom.
class NozzleWobble final : public engine::Component {
 public:
  float amplitude = 0.03f;  ///< world units each side
  float frequency = 7.3f;   ///< swings per second

  void Start() override;
  void FixedUpdate() override;

 private:
  glm::vec3 rest{0.0f};
};

}  // namespace dm
