#pragma once

#include <functional>
#include <vector>

#include "engine/routine/behaviour.h"

namespace dm::app {

/// Plays levels without screens, through the machine's own operations: pours each recipe colour for a
/// time proportional to its ratio, drops the target toppings, covers, and reports the shaken result.
class LevelAutoPlayer final : public engine::Behaviour {
 public:
  /// How a level is played.
  struct Plan {
    float pourSeconds = 2.2f;     ///< the whole pour, shared out by the colour ratios
    bool onlyFirstColor = false;  ///< pour the first colour alone for the whole time (a losing drink)
    bool dropToppings = true;
  };

  std::vector<int> levels;  ///< level numbers, played in order
  Plan plan;
  std::function<void(int level, float result)> onResult;
  std::function<void()> onFinished;
  /// A level that cannot be loaded ends the run here; onFinished does not follow.
  std::function<void(int level)> onLevelFailed;

  void Start() override;

 private:
  engine::Routine PlayAll();
  engine::Routine PlayOne(int level);
  bool failed = false;
  engine::Routine Pour();
  engine::Routine DropToppings();
  bool scored = false;
};

}  // namespace dm::app
