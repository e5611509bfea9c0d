/*
 * Drives one frame of a World: pending scene loads, then as many fixed steps as the accumulated
 * scaled time covers, then updates, routines, tweens, late updates, rendering and the queued
 * destruction. During the fixed steps clock.deltaTime holds the step length, and afterwards the
 * scaled frame time, so code in either stage reads the same field.
 */
#include <algorithm>

#include "engine/routine/routine_scheduler.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"

namespace engine {

void World::Frame(double realSeconds) {
  const double unscaled = std::clamp(realSeconds, 0.0, static_cast<double>(clock.maximumDeltaTime));
  const double scaled = unscaled * static_cast<double>(clock.timeScale);
  ++clock.frameCount;
  clock.unscaledDeltaTime = static_cast<float>(unscaled);
  clock.unscaledTime += unscaled;

  sceneManager->ProcessPendingLoads();
  for (WorldSystem* system : systems) system->BeginFrame();

  // Fixed steps see the scaled time they stand for; the frame's own clock moves after them.
  fixedAccumulator += scaled;
  const double step = clock.fixedDeltaTime;
  // From an empty accumulator, a scaled frame of 0.05 with a step of 0.02 runs two steps and
  // carries 0.01 over. The epsilon admits a step that rounding left just short; the max after the
  // loop removes the tiny negative remainder.
  while (fixedAccumulator + kTimeEpsilon >= step && step > 0.0) {
    fixedAccumulator -= step;
    clock.inFixedStep = true;
    clock.deltaTime = clock.fixedDeltaTime;
    clock.fixedTime += step;
    RunPhase(Phase::FixedUpdate);
    for (WorldSystem* system : systems) system->FixedStep(clock.fixedDeltaTime);
    for (WorldSystem* system : systems) system->AfterFixedStep();
    routineScheduler->ResumeAfterFixedStep();
    clock.inFixedStep = false;
  }
  fixedAccumulator = std::max(fixedAccumulator, 0.0);

  clock.deltaTime = static_cast<float>(scaled);
  clock.time += scaled;
  RunPhase(Phase::Update);
  routineScheduler->ResumeFrame();
  tweenManager->Advance();
  RunPhase(Phase::LateUpdate);
  for (WorldSystem* system : systems) system->Render();
  routineScheduler->ResumeEndOfFrame();
  DestroyQueued();
}

}  // namespace engine
