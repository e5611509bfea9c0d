#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace dm {

class Fluxon_Spawner;

/// Demo: every `Delay` seconds gives the spawner a fill colour picked at random from `Colors`.
class ColorPicker final : public engine::Component {
 public:
  engine::Ref<Fluxon_Spawner> KRL;  ///< the spawner to colour
  float Delay = 1.0f;               ///< seconds between two picks
  std::vector<glm::vec4> Colors;    ///< colours to pick from

  /// Picks when the timer has reached Delay, else advances it.
  void Update() override;

 private:
  float delta = 0.0f;
};

}  // namespace dm
