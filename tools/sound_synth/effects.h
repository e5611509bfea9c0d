#pragma once

#include "dsp.h"

#include <span>

namespace dm::synth {

/// One named clip and the function that draws it.
struct Recipe {
  const char* name;   ///< clip name, also the file stem
  Track (*render)();  ///< draws the clip at an arbitrary level; Finish normalises it
};

/// Every sound effect of the game, in a fixed order.
[[nodiscard]] std::span<const Recipe> EffectRecipes() noexcept;

// Interface and reward sounds.
[[nodiscard]] Track RenderButton();
[[nodiscard]] Track RenderCoin();
[[nodiscard]] Track RenderGetReward();
[[nodiscard]] Track RenderRateStar();
[[nodiscard]] Track RenderWin();
[[nodiscard]] Track RenderLose();
[[nodiscard]] Track RenderConfetti();

// Counter sounds: pouring, shaking, drinking, toppings.
[[nodiscard]] Track RenderFillWater();
[[nodiscard]] Track RenderShake();
[[nodiscard]] Track RenderDrinking();
[[nodiscard]] Track RenderToppingTop();
[[nodiscard]] Track RenderToppingBottom();

// The shop door.
[[nodiscard]] Track RenderKnocking();
[[nodiscard]] Track RenderOpenDoor();
[[nodiscard]] Track RenderCloseDoor();

// Voices of the customers.
[[nodiscard]] Track RenderCatTalk();
[[nodiscard]] Track RenderCatCry();
[[nodiscard]] Track RenderTalking();
[[nodiscard]] Track RenderBurp();
[[nodiscard]] Track RenderMonsterRoar();

}  // namespace dm::synth
