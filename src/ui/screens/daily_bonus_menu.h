#pragma once

#include <array>
#include <string>

#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/screens/popup_menu.h"

namespace engine::ui {
class Image;
}

namespace dm {

/// One day's tile of the daily bonus: claimed (check mark), claimable now (pulsing) or later.
class DayUI final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> checkedObj;  ///< the check mark of a claimed day
  engine::Ref<engine::ui::Image> board;        ///< the tile's background
  std::string claimedSpr = "UI/ButtonGrey";
  std::string claimableSpr = "UI/ButtonGreen";
  std::string unclaimableSpr = "UI/Panel";

  void OnClaimed();
  /// The tile pulses (scale 1.05, 0.25 s each way) until claimed; it stands still with reduced motion.
  void OnClaimable();
  void OnUnclaimable();
  /// Claimed now: the check mark, and the pulse stops at full size.
  void Claimed();
};

/// The seven-day bonus: one claim per calendar day on which the bonus is available, days 1 to 7 paying
/// 50, 75, 100, 125, 150, 200 and 500 coins, day 7 also the cup skin 4. `backdrop` is the dimming
/// backdrop, `body` the dialog.
class DailyBonusMenu final : public PopupMenu {
 public:
  static constexpr int kDays = 7;
  static constexpr std::array<int, kDays> kRewards = {50, 75, 100, 125, 150, 200, 500};
  static constexpr int kSkinOfLastDay = 4;
  static constexpr double kBackdropInSeconds = 0.1;
  static constexpr double kDialogInSeconds = 0.25;
  static constexpr double kCloseDelay = 1.0;  ///< seconds from the claim to the closing

  engine::Ref<engine::GameObject> blockUI;  ///< swallows taps between the claim and the closing
  std::array<engine::Ref<DayUI>, kDays> dayUIs;
  engine::Ref<engine::ui::Image> vfx_collect;  ///< a glint that bursts over the claimed tile

  /// Opens with its quick motion, marks the tiles from the days claimed and shows the wallet; the
  /// medium rectangle ad shows once the dialog stands.
  void Show() override;
  /// Hides the ad and the wallet, then closes.
  void Hide() override;
  /// Claims the next day: its coins fly from the tile to the wallet, the day and the date are stored,
  /// and the popup closes 1 s later. A second claim in one opening does nothing.
  void PressedClaimBtn();

 private:
  void PlayCollect(engine::Transform& tile);
};

}  // namespace dm
