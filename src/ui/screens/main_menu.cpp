#include "ui/screens/main_menu.h"

#include <string>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/ui_manager.h"

namespace dm {

void MainMenu::Start() {
  UIMenu::Start();
  spendCoinSubscription = engine::Subscription(world().events(), *this, EventVariables::SpendCoin,
                                               [this](const engine::EventArgs&) { SetNotice(); });
  SetNotice();
  ShowLevel();
}

void MainMenu::Show() {
  UIMenu::Show();
  if (EconomyMenu* wallet = EconomyMenu::instance()) wallet->Show();
  SetNotice();
  ShowLevel();
}

void MainMenu::Hide() {
  UIMenu::Hide();
  if (canCache) gameObject().SetActive(false);
}

void MainMenu::SetNotice() {
  if (engine::GameObject* badge = noticeSkin.Get()) badge->SetActive(UserConfig::Instance().CanBuyAllSkin());
}

void MainMenu::ShowLevel() {
  const UserConfig& progress = UserConfig::Instance();
  if (engine::ui::Text* label = levelTxt.Get())
    label->SetText("Level " + std::to_string(progress.CurLevel()));
  if (engine::ui::Image* lid = lidImg.Get())
    lid->SetSprite("CupHead/" + std::to_string(progress.SkinUsing()));
}

void MainMenu::PressedPlayBtn() {
  if (UserConfig::Instance().CurLevel() > GameManager::MAX_LEVEL) {
    if (UIManager* screens = UIManager::Existing())
      screens->ShowNoticeMenu("We are updating more levels. Please wait", false);
    return;
  }
  Hide();
  if (GameManager* games = GameManager::Existing()) games->LoadLevel();
}

void MainMenu::PressedSkinBtn() {
  Hide();
  if (UIManager* screens = UIManager::Existing()) screens->ShowShopSkinMenu(2);
}

void MainMenu::PressedSettingBtn() {
  if (UIManager* screens = UIManager::Existing()) screens->ShowSettingMenu();
}

}  // namespace dm
