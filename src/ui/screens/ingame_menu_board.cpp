#include <string>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/object_pool.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/level_info_ui.h"

namespace dm {
namespace {

constexpr float kIconWidth = 26.0f;
constexpr float kIconGap = 4.5f;
constexpr float kBoardEnds = 140.0f;
constexpr float kCharacterGap = 46.0f;

void SetAnchoredX(engine::RectTransform* rect, float x) {
  if (!rect) return;
  rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}

}  // namespace

float IngameMenu::GetSizeBoard(int amountLevel) noexcept {
  const auto count = static_cast<float>(amountLevel);
  return (count - 1.0f) * kIconGap + count * kIconWidth + kBoardEnds;
}

float IngameMenu::GetAnchorXOfCharacter(bool left, int amountLevel) noexcept {
  const auto count = static_cast<float>(amountLevel);
  const float halfRow = ((count - 1.0f) * kIconGap + count * kIconWidth) * 0.5f;
  return left ? -kCharacterGap - halfRow : halfRow + kCharacterGap;
}

void IngameMenu::LoadLevelInfo(bool /*resetlevel*/) {
  GameManager* games = GameManager::Existing();
  if (!games) return;
  const std::vector<DataLevel>& catalogue = games->dataLevel.dataLevels;
  const int count = static_cast<int>(catalogue.size());
  const int level = UserConfig::Instance().CurLevel();
  // The catalogue holds every playable level; past it there is no board to show.
  if (level < 1 || level > count) return;
  auto type = [&catalogue](int index) {
    return static_cast<int>(catalogue[static_cast<std::size_t>(index)].eTypeLevel);
  };

  int start = 0;
  int picture = -1;
  if (level >= 2) {
    int k = level - 1;
    while (k > 0 && type(k) == type(k - 1)) --k;
    start = k;
    picture = type(level - 1) - 1;
  }
  int j = level - 1;
  while (j < count - 1 && type(j) == type(j + 1)) ++j;
  int end = 0;
  int nextTheme = 0;
  if (j < count - 1) {
    end = j + 1;
    nextTheme = type(j + 1);
  }

  if (!levelInfoUIs.empty() && levelInfoUIs.back() && levelInfoUIs.back()->level >= level) {
    for (const auto& icon : levelInfoUIs) {
      if (LevelInfoUI* info = icon.Get()) info->Init(info->level, eTypeLevel::None, false);
    }
  } else {
    for (const auto& icon : levelInfoUIs) {
      if (LevelInfoUI* info = icon.Get()) Recycle(info->gameObject());
    }
    levelInfoUIs.clear();
    if (end >= start && levelInfoUITemplate) {
      for (int i = start; i <= end; ++i) {
        engine::GameObject& object = Spawn(*levelInfoUITemplate, progressRect.Get());
        object.transform().SetLocalScale(glm::vec3(1.0f));
        object.transform().SetAsLastSibling();
        LevelInfoUI* info = object.GetComponent<LevelInfoUI>();
        if (!info) continue;
        info->Init(i + 1, static_cast<eTypeLevel>(type(i)), true);
        levelInfoUIs.emplace_back(*info);
      }
    }
  }

  const int gaps = end - start;
  if (engine::RectTransform* board = boardLevelRect.Get())
    board->SetSizeDelta({GetSizeBoard(gaps), board->sizeDelta().y});
  const float left = GetAnchorXOfCharacter(true, gaps + 1);
  SetAnchoredX(currentCharacterRect.Get(), left);
  SetAnchoredX(nextCharacterRect.Get(), -left);
  if (engine::ui::Image* current = currentCharacterImg.Get())
    current->SetSprite("Icons/Character/" + std::to_string(picture));
  if (engine::ui::Image* next = nextCharacterImg.Get()) {
    next->gameObject().SetActive(nextTheme != 0);
    if (nextTheme != 0) next->SetSprite("Icons/Character/" + std::to_string(nextTheme - 1));
  }
}

}  // namespace dm
