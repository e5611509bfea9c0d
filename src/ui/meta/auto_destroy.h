#pragma once

#include "engine/routine/behaviour.h"

namespace dm {

/// Returns its pooled effect object to the object pool `delay` seconds after each activation.
class AutoDestroy final : public engine::Behaviour {
 public:
  float delay = 2.0f;

  void OnEnable() override;
  void OnDisable() override;
  /// Hands the object back to the pool now.
  void DestroyObj();

 private:
  engine::RoutineHandle pending;
};

}  // namespace dm
