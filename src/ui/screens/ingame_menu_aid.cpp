// The in-level screen's accessibility parts: the colour-blind aid's symbols and tapped pours.
#include <vector>

#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "engine/ui/image.h"
#include "ui/screens/bubble_btn_ui.h"
#include "ui/screens/colour_symbols.h"
#include "ui/screens/ingame_menu.h"

namespace dm {

void IngameMenu::EndTapPours(bool toppings) {
  for (const auto& object : bubbleBtns) {
    BubbleBtnUI* button = object ? object->GetComponent<BubbleBtnUI>() : nullptr;
    if (button && button->isTopping == toppings && button->IsTapPour()) button->EndPour();
  }
}

void IngameMenu::ApplyColourAid() {
  const bool aid = UserConfig::Instance().ColorBlindAid();
  const GameManager* games = GameManager::Existing();
  const LevelController* level = games ? games->currentLevel.Get() : nullptr;
  std::vector<glm::vec4> colours;
  if (level) {
    for (const InfoColor& entry : level->infoLevel.infoColors) colours.push_back(entry.color);
  }
  const std::vector<colour_symbols::Symbol> symbols = colour_symbols::DistinctSymbols(colours);
  std::size_t colourIndex = 0;
  for (const auto& object : bubbleBtns) {
    BubbleBtnUI* button = object ? object->GetComponent<BubbleBtnUI>() : nullptr;
    if (!button || button->isTopping) continue;
    const bool shown = aid && colourIndex < symbols.size();
    button->SetSymbol(shown ? colour_symbols::SpriteOf(symbols[colourIndex]) : "");
    ++colourIndex;
  }
  for (std::size_t i = 0; i < targetSymbolImgs.size(); ++i) {
    engine::ui::Image* image = targetSymbolImgs[i].Get();
    if (!image) continue;
    const bool shown = aid && i < symbols.size();
    image->gameObject().SetActive(shown);
    if (shown) image->SetSprite(colour_symbols::SpriteOf(symbols[i]));
  }
}

}  // namespace dm
