#pragma once

namespace dm {

/// What a drink is made of, or what a level asks for: the liquid's colour-id measure and the id of each
/// topping layer (0 when there is none).
struct Score {
  Score() = default;
  Score(float water, float toppingTop, float toppingBottom)
      : scoreWater(water), scoreToppingTop(toppingTop), scoreToppingBottom(toppingBottom) {}

  float scoreWater = 0.0f;          ///< mean colour id of a drink; sum of ratio x id for a target
  float scoreToppingTop = 0.0f;     ///< id of the floating layer
  float scoreToppingBottom = 0.0f;  ///< id of the sunken layer
};

}  // namespace dm
