#pragma once

#include "engine/scene/object.h"
#include "ui/screens/ui_menu.h"

namespace engine {
class Transform;
namespace ui {
class Image;
}
}  // namespace engine

namespace dm {

/// The try-a-skin offer: the skin the wins have been counting towards, for one rewarded ad. Opening it
/// spends the win progress whether or not the player takes it; the take-it button comes up after half
/// a second, the no-thanks button only after 3.5 s.
class TrySkinMenu final : public UIMenu {
 public:
  static constexpr float kBackdropAlpha = 0.85f;
  static constexpr double kBackdropSeconds = 0.25;
  static constexpr double kGrowSeconds = 0.5;
  static constexpr double kTakeItDelay = 0.5;
  static constexpr double kSkipDelay = 3.5;

  engine::Ref<engine::ui::Image> bg;  ///< full-screen dimming backdrop
  engine::Ref<engine::ui::Image> cupHeadImg;
  engine::Ref<engine::Transform> board;
  engine::Ref<engine::Transform> takeItBtn;
  engine::Ref<engine::Transform> skipBtn;
  int id = -1;  ///< the skin on offer, taken from SkinReward on opening

  /// Offers the skin in SkinReward and resets the win progress at once; the wallet steps aside. With no skin
  /// to offer (SkinReward out of the catalogue, e.g. -1 after an offer) it stays closed and changes nothing.
  void Show() override;
  /// Closes at once, with the MREC; the wallet comes back if it was up.
  void Hide() override;
  /// Asks for the "tryskin_reward" ad; only its completion grants the skin.
  void PressedTakeItBtn();
  void PressedNoThankBtn() { Hide(); }
  /// The reward: owns and equips the offered skin, tells the cup and the shop, and closes.
  void RewardSkin();

 private:
  bool walletWasShown = false;  // the wallet was up before the offer opened; it comes back on closing
  void GrowIn(engine::Transform& part, double delay, bool showMrecAfter);
};

}  // namespace dm
