#pragma once

#include <glm/glm.hpp>

#include "core/game/level_types.h"
#include "core/game/score.h"
#include "engine/scene/component.h"

namespace dm {

/// Sits at the root of every level template and carries the level's recipe.
class LevelController final : public engine::Component {
 public:
  InfoLevel infoLevel;

  /// The recipe as a score: ratio x id summed over the colours and over each topping kind (ratio > 0).
  [[nodiscard]] Score targetLevel() const;
};

/// The colour the recipe should mix to: colour x ratio summed per channel, alpha 1.
[[nodiscard]] glm::vec4 TargetColorOf(const InfoLevel& level);

}  // namespace dm
