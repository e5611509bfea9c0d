/*
 * Turns presses on one pooled button into pours or topping drops on the in-level screen.
 * OnStartWater or OnStartTopping dresses the button for its role; a press then calls BeginHold on
 * the screen, and EndPour is the single way to the matching EndHold. The held and tapPour flags
 * keep the two calls paired, whether the end comes from a release, a second tap, a locked control
 * or the button being disabled.
 */
#include "ui/screens/bubble_btn_ui.h"

#include "core/progress/user_config.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "ui/controls/animated_pointer.h"
#include "ui/screens/ingame_menu.h"

namespace dm {
namespace {

constexpr glm::vec2 kWaterIconOffset{0.0f, -16.0f};

void ShowIcon(engine::ui::Image* icon, const std::string& sprite) {
  if (!icon) return;
  icon->SetSprite(sprite);
  icon->SetNativeSize();
}

}  // namespace

void BubbleBtnUI::Awake() {
  // Bound once per pooled copy; the listeners live as long as this button.
  if (AnimatedPointer* control = pointer.Get()) {
    control->onPointDown().AddListener(*this, [this] { OnPointDownBubbleBtn(); });
    control->onPointUp().AddListener(*this, [this] { OnPointUpBubbleBtn(); });
  }
}

// A reused button may have been a topping before, so the board, the icon's offset and the bubble
// are all set again here.
void BubbleBtnUI::OnStartWater(int colourId, const glm::vec4& colour) {
  ID = colourId;
  color = colour;
  isTopping = false;
  if (engine::ui::Image* board = boardImg.Get()) board->SetSprite(waterBoardSpr);
  if (engine::ui::Image* swatch = waterImg.Get()) swatch->SetColor(colour);
  if (engine::RectTransform* place = iconRect.Get()) place->SetAnchoredPosition(kWaterIconOffset);
  if (engine::GameObject* bubble = bubbleObj.Get()) bubble->SetActive(true);
  ShowIcon(iconImg.Get(), waterSpr);
}

void BubbleBtnUI::OnStartTopping(int toppingId, dm::eTypeTopping kind) {
  ID = toppingId;
  eTypeTopping = kind;
  isTopping = true;
  if (engine::ui::Image* board = boardImg.Get()) board->SetSprite(toppingBoardSpr);
  if (engine::RectTransform* place = iconRect.Get()) place->SetAnchoredPosition(glm::vec2(0.0f));
  ShowIcon(iconImg.Get(), std::string("Icons/ToppingBtn/") +
                              (kind == dm::eTypeTopping::Top ? "Top" : "Bottom") + "/" +
                              std::to_string(toppingId));
  if (engine::GameObject* bubble = bubbleObj.Get()) bubble->SetActive(false);
  // White removes any tint left on the icon, so the topping picture shows its own colours.
  if (engine::ui::Image* icon = iconImg.Get()) icon->SetColor(glm::vec4(1.0f));
  SetSymbol("");
}

void BubbleBtnUI::OnPointDownBubbleBtn() {
  IngameMenu* screen = menu.Get();
  if (!screen) return;
  if (held) {
    if (tapPour) EndPour();  // the second tap
    return;
  }
  const int level = UserConfig::Instance().CurLevel();
  const int step = screen->stateTut;
  // Level 1 moves on with any button at step 0; level 3 wants ID 1 at step 0, then ID 2 at step 1.
  if ((level == 1 && step == 0) || (level == 3 && step == 0 && ID == 1) ||
      (level == 3 && step == 1 && ID == 2))
    screen->SetStateTutorial(false, glm::vec2(0.0f));
  // Fixed at the press, so changing the setting in mid-pour does not alter how this pour ends.
  tapPour = UserConfig::Instance().TapToPour();
  // One tapped pour at a time: tapping another colour switches to it.
  if (tapPour) screen->EndTapPours(isTopping);
  held = true;
  screen->BeginHold(*this);
}

void BubbleBtnUI::OnPointUpBubbleBtn() {
  if (!tapPour) EndPour();
}

void BubbleBtnUI::EndPour() {
  if (!held) return;
  // Cleared before EndHold, so a release, Update and OnDisable arriving for the same pour end it
  // just once.
  held = false;
  tapPour = false;
  if (IngameMenu* screen = menu.Get()) screen->EndHold(*this);
}

void BubbleBtnUI::SetSymbol(const std::string& sprite) {
  engine::ui::Image* symbol = symbolImg.Get();
  if (!symbol) return;
  symbol->gameObject().SetActive(!sprite.empty());
  if (!sprite.empty()) symbol->SetSprite(sprite);
}

void BubbleBtnUI::Update() {
  const AnimatedPointer* control = pointer.Get();
  if (held && control && !control->interactable) EndPour();
}

void BubbleBtnUI::OnDisable() {
  EndPour();
}

}  // namespace dm
