#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/screens/ui_menu.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace dm {

class AnimatedButton;

/// The screen after a won drink: the level, the match, the customer, the coins earned (paid once the
/// backdrop is in) with a rewarded ad for three times more, and the progress to a free cup. Showing it
/// advances the level; next, retry and the cup shop lead on.
class WinMenu final : public UIMenu {
 public:
  static constexpr double kPopSeconds = 0.5;
  static constexpr double kSlideSeconds = 0.25;
  static constexpr double kSlideDelay = 0.5;
  static constexpr double kRewardSeconds = 1.0;
  static constexpr float kProgressWidth = 500.0f;
  static constexpr int kWinsPerSkin = 5;
  static constexpr float kSkinHiddenX = 500.0f;
  static constexpr float kSkinShownX = -20.0f;

  engine::Ref<engine::ui::Image> bg;
  engine::Ref<engine::ui::Text> levelTxt;
  engine::Ref<engine::ui::Text> coinTxt;
  engine::Ref<engine::ui::Text> coinRewardTxt;
  engine::Ref<engine::RectTransform> matchRect;
  engine::Ref<engine::ui::Text> matchTxt;
  std::vector<engine::Ref<engine::GameObject>> characters;  ///< entry i stands for theme i + 1
  engine::Ref<AnimatedButton> adsBtn;
  engine::Ref<engine::GameObject> rewardObj;
  engine::Ref<engine::RectTransform> progressRect;
  engine::Ref<engine::ui::Text> progressTxt;
  engine::Ref<engine::RectTransform> nextBtn;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::RectTransform> skinRect;
  int coinBonus = 0;
  float sizeMatchRect = 365.0f;
  bool hasRated = false;

  /// Coins for winning `level`: 5 x level + 10, at most 100.
  [[nodiscard]] static int CoinBonusFor(int level) noexcept;

  void Show() override;
  /// Base Hide, then deactivates.
  void Hide() override;
  void PressedNextBtn();
  void PressedRetryBtn();
  void PressedSkinBtn();
  /// Asks for the rewarded ad "win_coinreward"; CoinBonusReward runs when it is watched.
  void PressedCoinBonusAdsBtn();
  /// The watched ad's reward: three times the coins, flying from the ad button; once per win.
  void CoinBonusReward();

 private:
  void ShowAnimWinGame(int level);
  void CheckSkinReward(int winsBefore);
  void RunRewardProgress(int winsBefore);
  void ShowCharacterOf(int level);
};

}  // namespace dm
