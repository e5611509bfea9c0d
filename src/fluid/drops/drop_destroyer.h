#pragma once

#include "engine/routine/behaviour.h"

namespace dm::drops {

/// Destroys its drop after a set time, or when it leaves a box.
class DropDestroyer final : public engine::Behaviour {
 public:
  float destroyAfterSeconds = -1.0f;  ///< lifetime; -1 (or less) is unlimited
  bool destroyOutsideBound = false;   ///< destroy the drop once it leaves the bounds
  float minX = 0.0f;                  ///< bounds
  float maxX = 0.0f;                  ///< bounds
  float minY = 0.0f;                  ///< bounds
  float maxY = 0.0f;                  ///< bounds

  /// Schedules the timed destruction.
  void Start() override;
  /// Destroys the drop outside the bounds, when asked to.
  void Update() override;
};

}  // namespace dm::drops
