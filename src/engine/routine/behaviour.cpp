/*
 * Forwards a component's routine and delayed-call requests to the world's scheduler, with the
 * component itself as owner. Only StartRoutine checks the object's state first; delayed calls are
 * accepted on inactive objects too.
 */
#include "engine/routine/behaviour.h"

#include "engine/core/log.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!gameObject().activeInHierarchy()) {
    log::Warn("routine", "'{}' is inactive: activate the object before starting a routine on it",
              gameObject().Name());
    // The refused routine is destroyed on return without having run any of its body.
    return {};
  }
  return world().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  world().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
  // False leaves this component's delayed calls pending.
  world().routines().StopRoutinesOf(*this, false);
}

bool Behaviour::IsRunning(RoutineHandle handle) const noexcept {
  return world().routines().IsRunning(handle);
}

RoutineHandle Behaviour::Invoke(std::function<void()> action, double delaySeconds) {
  return world().routines().Invoke(*this, std::move(action), delaySeconds);
}

RoutineHandle Behaviour::InvokeRepeating(std::function<void()> action, double delaySeconds,
                                         double repeatSeconds) {
  // The scheduler repeats only for a positive interval, so zero or less gives a single call.
  return world().routines().Invoke(*this, std::move(action), delaySeconds, repeatSeconds);
}

void Behaviour::CancelInvokes() {
  world().routines().CancelInvokes(*this);
}

bool Behaviour::IsInvoking() const noexcept {
  return world().routines().IsInvoking(*this);
}

}  // namespace engine
