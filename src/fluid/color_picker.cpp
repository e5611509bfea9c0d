/*
 * Adds up frame time until it reaches Delay, then copies one random entry of Colors into the
 * spawner and restarts.
 */
#include "fluid/color_picker.h"

#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "fluid/fluxon_spawner.h"

namespace dm {

void ColorPicker::Update() {
  Fluxon_Spawner* spawner = KRL.Get();
  // With no colours or no spawner the timer stays full, so the pick happens once both exist.
  if (delta >= Delay && !Colors.empty() && spawner) {
    const int picked = world().random().Range(0, static_cast<int>(Colors.size()));
    spawner->FillColor = Colors[static_cast<std::size_t>(picked)];
    delta = 0.0f;
  }
  if (delta < Delay) delta += world().time().deltaTime;
}

}  // namespace dm
