#pragma once

#include <functional>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine {

/// A component with routines and delayed calls. Routines end when the object is deactivated or
/// destroyed; delayed calls end only when the component is destroyed or they are cancelled.
class Behaviour : public Component {
 public:
  /// Starts a routine, which runs at once up to its first wait; refused (empty handle) while inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  [[nodiscard]] bool IsRunning(RoutineHandle handle) const noexcept;
  /// Calls `action` after `delaySeconds` of game time.
  RoutineHandle Invoke(std::function<void()> action, double delaySeconds);
  /// Calls `action` after `delaySeconds`, then every `repeatSeconds`.
  RoutineHandle InvokeRepeating(std::function<void()> action, double delaySeconds, double repeatSeconds);
  void CancelInvokes();
  [[nodiscard]] bool IsInvoking() const noexcept;
};

}  // namespace engine
