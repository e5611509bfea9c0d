#include "ui/screens/level_info_ui.h"

#include "core/progress/user_config.h"
#include "engine/ui/image.h"

namespace dm {

void LevelInfoUI::Init(int newLevel, eTypeLevel /*type*/, bool isReset) {
  if (isReset) level = newLevel;
  const int current = UserConfig::Instance().CurLevel();
  const std::string& sprite = level == current ? activeSpr : level > current ? inactiveSpr : activedSpr;
  if (engine::ui::Image* image = icon.Get()) image->SetSprite(sprite);
}

}  // namespace dm
