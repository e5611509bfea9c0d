/*
 * Reduces a level's recipe to a target score and a target colour, both as sums weighted by ratio.
 */
#include "core/game/level_controller.h"

namespace dm {

std::string_view ToppingFolder(eTypeTopping type) noexcept {
  return type == eTypeTopping::Bottom ? "Bottom" : "Top";
}

Score LevelController::targetLevel() const {
  Score target;
  for (const InfoColor& color : infoLevel.infoColors) {
    // Half of id 2 and half of id 4 add 1 and 2, a water score of 3.
    if (color.ratio > 0.0f) target.scoreWater += color.ratio * static_cast<float>(color.id);
  }
  for (const InfoTopping& topping : infoLevel.infoToppings) {
    if (topping.ratio <= 0.0f) continue;
    const float part = topping.ratio * static_cast<float>(topping.id);
    if (topping.eTypeTopping == eTypeTopping::Top) {
      target.scoreToppingTop += part;
    } else {
      target.scoreToppingBottom += part;
    }
  }
  return target;
}

glm::vec4 TargetColorOf(const InfoLevel& level) {
  glm::vec3 sum{0.0f};
  // The recipe colours' own alpha is left out of the sum.
  for (const InfoColor& color : level.infoColors) sum += glm::vec3(color.color) * color.ratio;
  return {sum, 1.0f};
}

}  // namespace dm
