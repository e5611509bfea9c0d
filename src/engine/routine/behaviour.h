#pragma once

#include <functional>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine {

/// A component with routines and delayed calls. Routines end when the object is deactivated or
/// destroyed; delayed calls end only when the component is destroyed or they are cancelled.
class Behaviour : public Component {
 public:
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  [[nodiscard]] bool IsRunning(RoutineHandle handle) const noexcept;
  void CancelInvokes();
  [[nodiscard]] bool IsInvoking() const noexcept;

 protected:
  // A routine or delayed call is owned by the behaviour it runs on and ends with it, so only the
  // behaviour itself starts them: what they capture of `this` can never outlive its owner.

  /// Starts a routine, which runs at once up to its first wait; refused (empty handle) while inactive.
  RoutineHandle StartRoutine(Routine routine);
  /// Calls `action` after `delaySeconds` of game time.
  RoutineHandle Invoke(std::function<void()> action, double delaySeconds);
  /// Calls `action` after `delaySeconds`, then every `repeatSeconds`.
  RoutineHandle InvokeRepeating(std::function<void()> action, double delaySeconds, double repeatSeconds);
};

}  // namespace engine
