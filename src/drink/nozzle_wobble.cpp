/*
 * Moves its object sideways along a sine wave around the local position it had at Start.
 */
#include "drink/nozzle_wobble.h"

#include <cmath>
#include <numbers>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm {

void NozzleWobble::Start() {
  rest = transform().localPosition();
}

void NozzleWobble::FixedUpdate() {
  // Taken from the absolute time, so the offset gathers no error from step to step.
  const double phase = world().time().fixedTime * static_cast<double>(frequency) * 2.0 * std::numbers::pi;
  const float offset = amplitude * static_cast<float>(std::sin(phase));
  transform().SetLocalPosition(rest + glm::vec3(offset, 0.0f, 0.0f));
}

}  // namespace dm
