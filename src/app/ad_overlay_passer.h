#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/routine/behaviour.h"

namespace dm::app {

/// Gets the auto player past any test-network ad as a player would: once the open ad's countdown has
/// ended it presses the ad's close button (a press and a release on it).
class AdOverlayPasser final : public engine::Behaviour {
 public:
  void Update() override;

 private:
  std::optional<glm::vec2> releaseAt;  // a press is down here; it is released next frame
};

}  // namespace dm::app
