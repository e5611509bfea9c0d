// A level recipe file (assets/levels/<n>.json).
#include "core/game/game_data.h"
#include "core/game/level_controller.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_input.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::log::SetEnabled(false);
  const std::optional<dm::InfoLevel> recipe = dm::ParseInfoLevel(dm::fuzz::AsText(data, size), "fuzz");
  if (!recipe) return 0;
  // What a loaded recipe promises the rest of the game: a colour to pour, finite shares, real toppings.
  dm::fuzz::Require(!recipe->infoColors.empty() && recipe->infoColors.size() <= dm::kMaxRecipeColors);
  dm::fuzz::Require(recipe->infoToppings.size() <= dm::kMaxRecipeToppings);
  for (const dm::InfoColor& color : recipe->infoColors) {
    dm::fuzz::Require(std::isfinite(color.ratio) && color.ratio >= 0.0f && color.ratio <= 1.0f);
  }
  for (const dm::InfoTopping& topping : recipe->infoToppings) {
    dm::fuzz::Require(std::isfinite(topping.ratio) && topping.id >= 1 &&
                      topping.id <= dm::kToppingIdsPerKind);
  }
  const glm::vec4 target = dm::TargetColorOf(*recipe);
  for (int channel = 0; channel < 4; ++channel) dm::fuzz::Require(std::isfinite(target[channel]));
  return 0;
}
