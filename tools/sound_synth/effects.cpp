/*
 * Lists the clips in one constant table that pairs a name with its drawing function, and hands it
 * out as a read-only span.
 */
#include "effects.h"

namespace dm::synth {

std::span<const Recipe> EffectRecipes() noexcept {
  // Static because the span only points at the table; an ordinary local array would be gone on
  // return.
  static constexpr Recipe kRecipes[] = {
      {"Button", RenderButton},
      {"Coin", RenderCoin},
      {"GetReward", RenderGetReward},
      {"RateStar", RenderRateStar},
      {"Win", RenderWin},
      {"Lose", RenderLose},
      {"FillWater", RenderFillWater},
      {"Shake", RenderShake},
      {"Drinking", RenderDrinking},
      {"ToppingTop", RenderToppingTop},
      {"ToppingBottom", RenderToppingBottom},
      {"Knocking", RenderKnocking},
      {"OpenDoor", RenderOpenDoor},
      {"CloseDoor", RenderCloseDoor},
      {"CatTalk", RenderCatTalk},
      {"Talking", RenderTalking},
      {"Burp", RenderBurp},
      {"Confetti", RenderConfetti},
      {"CatCry", RenderCatCry},
      {"MonsterRoar", RenderMonsterRoar},
  };
  return kRecipes;
}

}  // namespace dm::synth
