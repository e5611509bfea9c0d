#pragma once

#include <string>

#include "core/game/level_types.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Image;
}

namespace dm {

/// One level's icon on the progress board: passed, current or still to come.
class LevelInfoUI final : public engine::Component {
 public:
  int level = 0;  ///< 1-based level number the icon stands for
  engine::Ref<engine::ui::Image> icon;
  std::string activeSpr = "UI/LevelCurrent";   ///< the current level
  std::string inactiveSpr = "UI/LevelToCome";  ///< a later level
  std::string activedSpr = "UI/LevelPassed";   ///< an earlier level

  /// Stores `newLevel` when `isReset`, then shows the sprite for the stored level against CurLevel.
  void Init(int newLevel, eTypeLevel type, bool isReset);
};

}  // namespace dm
