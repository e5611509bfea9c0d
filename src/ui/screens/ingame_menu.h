#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "core/level/level_links.h"
#include "engine/events/subscription.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "ui/screens/ui_menu.h"

namespace engine {
class Template;
namespace ui {
class GridLayoutGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace dm {

class BubbleBtnUI;
class LevelInfoUI;

/// The screen of a running level: level number, progress board, target drink, one hold button per
/// colour and topping, OK and cancel, hint, skip, replay, shop and settings, the tutorial pointer of
/// levels 1 and 3 and, from level 4, a sticker that floats across.
class IngameMenu final : public UIMenu, public InLevelScreen {
 public:
  static constexpr int kAmountFreeSticker = 2;
  static constexpr int kStickerCount = 10;
  static constexpr double kStickerDelay = 5.0;
  static constexpr double kStickerFlight = 10.0;
  static constexpr glm::vec2 kTutorialLevel1{0.0f, -596.0f};
  static constexpr glm::vec2 kTutorialLevel3{-138.0f, -608.0f};

  engine::Ref<engine::ui::Text> levelTxt;
  engine::Ref<engine::ui::GridLayoutGroup> gridLayoutGroupBtn;
  // Level progress
  engine::Ref<engine::RectTransform> progressRect;
  engine::Ref<engine::RectTransform> boardLevelRect;
  engine::Ref<engine::ui::Image> currentCharacterImg;
  engine::Ref<engine::RectTransform> currentCharacterRect;
  engine::Ref<engine::ui::Image> nextCharacterImg;
  engine::Ref<engine::RectTransform> nextCharacterRect;
  const engine::Template* levelInfoUITemplate = nullptr;
  std::vector<engine::Ref<LevelInfoUI>> levelInfoUIs;
  std::vector<engine::Ref<engine::GameObject>> bubbleBtns;
  // Target level
  engine::Ref<engine::ui::Image> toppingTop;
  engine::Ref<engine::ui::Image> toppingBottom;
  engine::Ref<engine::ui::Image> waterImg;
  /// The colour-blind aid on the order card: the symbol of each recipe colour, in recipe order.
  std::vector<engine::Ref<engine::ui::Image>> targetSymbolImgs;
  // Bubble buttons
  engine::Ref<engine::RectTransform> bubbleParent;
  const engine::Template* bubbleBtnUITemplate = nullptr;
  // Tutorial
  engine::Ref<engine::RectTransform> tutRect;
  int stateTut = 0;
  // Sticker
  engine::Ref<engine::RectTransform> stickerRect;
  std::vector<engine::Ref<engine::RectTransform>> pathRects;
  engine::Ref<engine::GameObject> stickerAdsObj;
  engine::Ref<engine::ui::Image> iconSticker;
  int idSticker = 1;
  std::vector<glm::vec3> paths;  ///< the way-points' anchored positions, read when the sticker sets off
  bool canControlUI = true;
  int amountFreeSticker = kAmountFreeSticker;

  /// Builds the screen for the current level.
  void Show() override;
  /// Base Hide, then deactivates the screen.
  void Hide() override;
  [[nodiscard]] int StateTut() const override { return stateTut; }
  /// The fluid holder's second tutorial step.
  void SetStateTutorial(int state, glm::vec2 pointer) override;
  /// Shows the pointer at `anchor`, or hides it.
  void SetStateTutorial(bool active, glm::vec2 anchor);

  void PressedOKBubbleBtn();
  void PressedCancelBubbleBtn();
  void PressedHintBtn();
  void PressedSkipBtn();
  void PressedReplayBtn();
  void PressedShopBtn();
  void PressedSettingBtn();
  void PressedStickerBtn();

  /// The progress board for CurLevel; `resetlevel` changes nothing.
  void LoadLevelInfo(bool resetlevel);
  [[nodiscard]] static float GetSizeBoard(int amountLevel) noexcept;
  [[nodiscard]] static float GetAnchorXOfCharacter(bool left, int amountLevel) noexcept;
  /// The colour and topping buttons for the current level.
  void LoadBubbleBtn();
  /// The target colour and topping icons; writes the level run's target colour.
  void LoadTargetLevel();
  void ShowSticker();
  void HideSticker();

  /// Pairs overlapping presses: a pour or topping drop stops when the last button of its kind lifts.
  void BeginHold(const BubbleBtnUI& button);
  void EndHold(const BubbleBtnUI& button);
  /// Ends every pour (or, for toppings, drop) that a tap started.
  void EndTapPours(bool toppings);
  /// Shows or hides the colour-blind aid's symbols on the colour buttons and the order card, as the
  /// setting says now.
  void ApplyColourAid();

  void Start() override;

 private:
  void LoadAndShowAgain();
  /// What a completed skip ad does: the next level, or nothing past the last one.
  void SkipStep();
  void ReplayStep();
  void StickerStep();

  engine::Subscription loadLevelSubscription;
  engine::Subscription endGameSubscription;
  engine::TweenHandle stickerFlight;
  int heldColourButtons = 0;
  int heldToppingButtons = 0;
};

}  // namespace dm
