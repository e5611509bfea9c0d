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
class UIManager;
}  // namespace dm

namespace dm::app {

/// Reports every scored drink of the game scene as "level N result R" would: the level and its result.
class LevelResultReporter final : public engine::Behaviour {
 public:
  std::function<void(int level, float result)> onResult;
  int drinksScored = 0;  ///< rises once per scored drink

  void Start() override;
};

/// Plays from the current level to the last as a player would, through pointer events on the screens'
/// real buttons: reads the target picture, holds each colour for its share of the pour, taps the
/// target's toppings and OK; on the win screen it closes the rating popup and takes next, on the lose
/// screen replay and, after a second loss, skip. A skip that brings no level (no rewarded ad was
/// watched) is followed by a replay played right, and so are later first losses. It ends when the game
/// says there are no more levels.
class ScreenAutoPlayer final : public engine::Behaviour {
 public:
  static constexpr float kPourSeconds = 2.2f;
  /// How long a skip may take to load the next level before the player takes it as refused.
  static constexpr double kSkipPatience = 1.5;

  engine::Ref<IngameMenu> menu;
  engine::Ref<UIManager> screens;
  engine::Ref<LevelResultReporter> reporter;
  /// Pour only the first colour of each recipe, for the whole pour, and drop no topping.
  bool wrongDrinks = false;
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
  [[nodiscard]] Presses ReadScreen(const IngameMenu& screen, bool wrong) const;
  engine::Routine Play();
  /// Plays the level on the in-level screen; ends once its drink has been scored.
  engine::Routine PlayLevel(bool wrong);
  /// Taps the element at `path` under `root`, if it is there.
  engine::Routine Tap(const engine::Component& root, std::string_view path);
  /// Closes the popups the win screen may open over itself (rating, try-skin offer).
  engine::Routine NoFullScreenAd();
  engine::Routine ClosePopups();
  [[nodiscard]] bool NoMoreLevels() const;
  /// Presses at `at` (pixels, y down), holds for `seconds` (at least one frame), releases.
  engine::Routine Hold(glm::vec2 at, double seconds);
  /// Screen point (pixels, y down) at the centre of a laid-out UI element.
  [[nodiscard]] glm::vec2 ScreenPointOf(const engine::Component& part) const;
};

}  // namespace dm::app
