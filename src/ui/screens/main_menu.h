#pragma once

#include "engine/events/subscription.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/screens/ui_menu.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace dm {

/// The title screen: the current level, play, the cup shop (with a badge while some skin is
/// affordable), settings and the gift. It works wherever the scene places it; nothing else opens it.
class MainMenu final : public UIMenu {
 public:
  engine::Ref<engine::GameObject> noticeSkin;  ///< badge on the shop button
  engine::Ref<engine::ui::Text> levelTxt;
  engine::Ref<engine::ui::Image> lidImg;  ///< the title picture's lid: the skin in use

  /// Base start, then the badge and level text, and the badge again after every "SpendCoin".
  void Start() override;
  /// Base Show, the wallet, the badge and the level text.
  void Show() override;
  /// Base Hide, then deactivates the menu.
  void Hide() override;
  /// The badge shows exactly while some skin not owned is affordable.
  void SetNotice();

  /// Past the last level: a notice, and nothing is loaded; otherwise the menu goes and the level loads.
  void PressedPlayBtn();
  /// The menu goes and the shop opens with return state 2.
  void PressedSkinBtn();
  void PressedGiftBtn() { Hide(); }
  void PressedSettingBtn();

 private:
  void ShowLevel();
  engine::Subscription spendCoinSubscription;
};

}  // namespace dm
