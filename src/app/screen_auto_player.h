#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"

namespace engine {
class Component;
}

namespace dm {
class IngameMenu;
}

namespace dm::app {

/// Reports every scored drink of the game scene as "level N result R" would: the level and its result.
class LevelResultReporter final : public engine::Behaviour {
 public:
  std::function<void(int level, float result)> onResult;
  int drinksScored = 0;  ///< rises once per scored drink

  void Start() override;
};

/// Plays the current level as a player would, through pointer events on the in-level screen's real
/// buttons: reads the target picture, holds each colour for its share of the pour, taps the target's
/// toppings, taps OK, and ends once the drink has been scored.
class ScreenAutoPlayer final : public engine::Behaviour {
 public:
  static constexpr float kPourSeconds = 2.2f;

  engine::Ref<IngameMenu> menu;
  engine::Ref<LevelResultReporter> reporter;
  std::function<void()> onFinished;

  void Start() override;

  /// Shares of each colour whose mix is nearest `target`, in steps of 1/20; they add up to 1.
  [[nodiscard]] static std::vector<float> MixShares(const std::vector<glm::vec4>& colours,
                                                    const glm::vec4& target);

 private:
  /// What the player will press, read from the screen before the first press.
  struct Presses {
    struct Pour {
      glm::vec2 at;
      double seconds;
    };
    std::vector<Pour> pours;
    std::vector<glm::vec2> toppingTaps;
    std::optional<glm::vec2> ok;
  };
  [[nodiscard]] Presses ReadScreen(const IngameMenu& screen) const;
  engine::Routine Play();
  /// Presses at `at` (pixels, y down), holds for `seconds` (at least one frame), releases.
  engine::Routine Hold(glm::vec2 at, double seconds);
  /// Screen point (pixels, y down) at the centre of a laid-out UI element.
  [[nodiscard]] glm::vec2 ScreenPointOf(const engine::Component& part) const;
};

}  // namespace dm::app
