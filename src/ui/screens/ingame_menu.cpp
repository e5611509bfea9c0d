/*
 * Drives the in-level screen: Show rebuilds the buttons, order card and tutorial pointer from the
 * current recipe, and the buttons' holds and taps are passed on to the machine and cup. Skip and
 * replay recycle the level, load one and call Show again, so Show has to cope with a screen
 * already filled. Between these steps canControlUI blocks further skips and replays; it is set
 * again by Show and the LoadLevel event and cleared by EndGame.
 */
#include "ui/screens/ingame_menu.h"

#include "ui/screens/economy_menu.h"

#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "core/services/object_pool.h"
#include "core/services/sound_service.h"
#include "drink/cup.h"
#include "drink/machine.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "level/ingame_manager.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/bubble_btn_ui.h"
#include "ui/screens/ui_manager.h"

namespace dm {
namespace {

constexpr int kTutorialPourLevel = 1;
constexpr int kTutorialMixLevel = 3;
constexpr int kStickerFirstLevel = 4;

Machine* StagedMachine() {
  IngameManager* run = IngameManager::Existing();
  return run ? run->machine.Get() : nullptr;
}

// Points into the live level, or is null without one. Fetch it again after a load instead of
// keeping it.
const InfoLevel* CurrentRecipe() {
  GameManager* games = GameManager::Existing();
  const LevelController* level = games ? games->currentLevel.Get() : nullptr;
  return level ? &level->infoLevel : nullptr;
}

void SetImage(engine::ui::Image& image, const std::string& path) {
  image.SetSprite(path);
  // Replaces the size the picture was built with by the sprite's own.
  image.SetNativeSize();
}

}  // namespace

void IngameMenu::Start() {
  UIMenu::Start();
  loadLevelSubscription = engine::Subscription(world().events(), *this, "LoadLevel",
                                               [this](const engine::EventArgs&) { canControlUI = true; });
  endGameSubscription = engine::Subscription(world().events(), *this, "EndGame",
                                             [this](const engine::EventArgs&) { canControlUI = false; });
}

void IngameMenu::Show() {
  UIMenu::Show();
  canControlUI = true;
  if (EconomyMenu* wallet = EconomyMenu::instance()) wallet->Hide();  // the wallet belongs to the menus
  LoadLevelInfo(true);
  LoadBubbleBtn();
  LoadTargetLevel();
  HideSticker();
  UserConfig& progress = UserConfig::Instance();
  // Tested before the counter is raised below, so a Show that finds amountPlay at 0 does not offer
  // the bonus.
  if (progress.amountPlay > 0 && progress.CanShowDailyBonus()) {
    progress.SetCanShowRewardDecor(true);
    progress.SetCanShowStarterPack(true);
    if (UIManager* screens = UIManager::Existing()) screens->ShowDailyBonusMenu();
  }
  const int level = progress.CurLevel();
  stateTut = 0;
  if (level == kTutorialPourLevel) {
    // The bool argument picks the overload that only moves the pointer, so stateTut stays 0.
    // Passing the integer 1 would pick the other overload and change the state too.
    SetStateTutorial(true, kTutorialLevel1);
  } else if (level == kTutorialMixLevel) {
    SetStateTutorial(true, kTutorialLevel3);
  } else {
    SetStateTutorial(false, glm::vec2(0.0f));
  }
  progress.amountPlay += 1;
  if (engine::ui::Text* label = levelTxt.Get()) label->SetText("Level " + std::to_string(level));
  if (level >= kStickerFirstLevel) Invoke([this] { ShowSticker(); }, kStickerDelay);
}

void IngameMenu::Hide() {
  UIMenu::Hide();
  if (canCache) gameObject().SetActive(false);
}

// Records the tutorial step and always shows the pointer. The inner call passes a bool, which
// selects the other overload instead of recursing.
void IngameMenu::SetStateTutorial(int state, glm::vec2 pointer) {
  stateTut = state;
  SetStateTutorial(true, pointer);
}

void IngameMenu::SetStateTutorial(bool active, glm::vec2 anchor) {
  engine::RectTransform* pointer = tutRect.Get();
  if (!pointer) return;
  pointer->gameObject().SetActive(active);
  if (active) pointer->SetAnchoredPosition(anchor);
}

// Rebuilds the buttons from the recipe, colours first and toppings after. The old ones go back to
// the pool before the recipe is checked, so without a level or template the grid is left empty.
void IngameMenu::LoadBubbleBtn() {
  for (const auto& button : bubbleBtns) {
    if (engine::GameObject* object = button.Get()) Recycle(*object);
  }
  bubbleBtns.clear();
  // A button recycled while held may not report its release, so the counts start afresh.
  heldColourButtons = 0;
  heldToppingButtons = 0;
  const InfoLevel* recipe = CurrentRecipe();
  if (!recipe || !bubbleBtnUITemplate) return;
  engine::Transform* parent = bubbleParent.Get();
  auto take = [&]() -> BubbleBtnUI* {
    engine::GameObject& object = Spawn(*bubbleBtnUITemplate, parent);
    object.transform().SetLocalScale(glm::vec3(1.0f));
    // Pooled objects may return in another order; moving each to the end makes the grid follow the
    // recipe.
    object.transform().SetAsLastSibling();
    bubbleBtns.emplace_back(object);
    BubbleBtnUI* button = object.GetComponent<BubbleBtnUI>();
    if (button) button->menu = *this;
    return button;
  };
  for (const InfoColor& entry : recipe->infoColors) {
    if (BubbleBtnUI* button = take()) button->OnStartWater(entry.id, entry.color);
  }
  for (const InfoTopping& entry : recipe->infoToppings) {
    if (BubbleBtnUI* button = take()) button->OnStartTopping(entry.id, entry.eTypeTopping);
  }
  if (engine::ui::GridLayoutGroup* grid = gridLayoutGroupBtn.Get()) {
    // Three colours and one topping make 4 buttons, which fill the grid by columns; one more makes
    // 5, which fill it by rows.
    grid->startAxis =
        bubbleBtns.size() % 2 == 0 ? engine::ui::GridAxis::Vertical : engine::ui::GridAxis::Horizontal;
  }
  ApplyColourAid();
}

void IngameMenu::LoadTargetLevel() {
  const InfoLevel* recipe = CurrentRecipe();
  if (!recipe) return;
  const glm::vec4 target = TargetColorOf(*recipe);
  if (engine::ui::Image* swatch = waterImg.Get()) swatch->SetColor(target);
  // The run gets the very colour painted on the card, so the order shown and the run's target stay
  // the same.
  if (IngameManager* run = IngameManager::Existing()) run->targetColor = target;
  // These record which places the recipe uses, so that a picture left from the previous level is
  // hidden at the end. If two toppings share a place, the later one's picture stays.
  bool top = false;
  bool bottom = false;
  for (const InfoTopping& entry : recipe->infoToppings) {
    if (entry.ratio <= 0.0f) continue;
    const bool isTop = entry.eTypeTopping == eTypeTopping::Top;
    engine::ui::Image* icon = isTop ? toppingTop.Get() : toppingBottom.Get();
    (isTop ? top : bottom) = true;
    if (!icon) continue;
    icon->gameObject().SetActive(true);
    // A top topping with id 3, for example, loads "Icons/ToppingTarget/Top/3".
    SetImage(*icon,
             std::string("Icons/ToppingTarget/") + (isTop ? "Top/" : "Bottom/") + std::to_string(entry.id));
  }
  if (engine::ui::Image* icon = toppingTop.Get(); icon && !top) icon->gameObject().SetActive(false);
  if (engine::ui::Image* icon = toppingBottom.Get(); icon && !bottom) icon->gameObject().SetActive(false);
}

void IngameMenu::BeginHold(const BubbleBtnUI& button) {
  Machine* machine = StagedMachine();
  if (!machine) return;
  if (button.isTopping) {
    // One topping routine at a time: the machine keeps only the newest one's handle.
    if (heldToppingButtons > 0) machine->StopSimulateSpawnTopping();
    ++heldToppingButtons;
    machine->SimulateSpawnTopping(button.ID, button.eTypeTopping);
  } else {
    ++heldColourButtons;
    // The colour is set before the pour is started. Pressing a second colour while the first is
    // held switches to the new one.
    machine->ChangeColor(button.ID, button.color);
    machine->SimulateSpawnWater();
  }
}

// Stops the machine only when the last button of that kind is released. With two colours held, the
// first release brings the count from 2 to 1 and the water keeps running; the second brings it to
// 0 and stops it.
void IngameMenu::EndHold(const BubbleBtnUI& button) {
  int& held = button.isTopping ? heldToppingButtons : heldColourButtons;
  // The count may already be 0 if the buttons were rebuilt during a hold, and it must not go
  // negative, or the next hold would be miscounted.
  if (held > 0) --held;
  if (held > 0) return;
  Machine* machine = StagedMachine();
  if (!machine) return;
  if (button.isTopping) {
    machine->StopSimulateSpawnTopping();
  } else {
    machine->StopSimulateSpawnWater();
  }
}

void IngameMenu::PressedOKBubbleBtn() {
  // Confirming the first tutorial's pour puts the pointer away; in other states it is left alone.
  if (UserConfig::Instance().CurLevel() == kTutorialPourLevel && stateTut == 1)
    SetStateTutorial(false, glm::vec2(0.0f));
  if (Machine* machine = StagedMachine()) machine->Cover();
}

void IngameMenu::PressedCancelBubbleBtn() {
  if (Machine* machine = StagedMachine()) machine->ResetAll();
  IngameManager* run = IngameManager::Existing();
  if (Cup* cup = run ? run->cup.Get() : nullptr) cup->UnCover();
}

namespace {
// The hint's reward: the hint screen.
void OpenHintScreen() {
  if (UIManager* screens = UIManager::Existing()) screens->ShowHintMenu();
}
}  // namespace

// The hint opens only as the ad's reward, so without an ad bridge the tap does nothing.
void IngameMenu::PressedHintBtn() {
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (!bridge) return;
  bridge->ShowRewarded("ingame_hintreward", engine::OwnedCallback<>(*this, [] { OpenHintScreen(); }), {});
}

void IngameMenu::PressedSkipBtn() {
  if (!canControlUI) return;
  // The level stays untouched until the reward arrives; only then does SkipStep recycle it.
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->ShowRewarded("ingame_skipreward", engine::OwnedCallback<>(*this, [this] { SkipStep(); }), {});
}

void IngameMenu::SkipStep() {
  canControlUI = false;
  world().events().Emit("RecycleLevel");
  Sounds().StopSoundMedium();
  UserConfig& progress = UserConfig::Instance();
  // Raised before the reload because Show reads the level number for the label, tutorial and
  // sticker. Beyond MAX_LEVEL no further level is loaded.
  progress.SetCurLevel(progress.CurLevel() + 1);
  if (progress.CurLevel() > GameManager::MAX_LEVEL) return;
  LoadAndShowAgain();
}

void IngameMenu::PressedReplayBtn() {
  if (!canControlUI) return;
  Sounds().StopSoundMedium();
  // Cleared before the ad is requested, so a second tap cannot recycle the level again while the
  // ad is open. Unlike a skip, a replay recycles the level at once and reloads it after the ad.
  canControlUI = false;
  world().events().Emit("RecycleLevel");
  // Capped, missing or failing, the interstitial always ends in its close step.
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) {
    bridge->ShowInterstitial("ingame_replay", engine::OwnedCallback<>(*this, [this] { ReplayStep(); }),
                             false);
  } else {
    ReplayStep();
  }
}

void IngameMenu::ReplayStep() {
  LoadAndShowAgain();
}

void IngameMenu::LoadAndShowAgain() {
  // Loading comes first, since Show builds the buttons and the order card from GameManager's
  // current level.
  if (GameManager* games = GameManager::Existing()) games->LoadLevel();
  Show();
}

void IngameMenu::PressedShopBtn() {
  if (UIManager* screens = UIManager::Existing()) screens->ShowShopSkinMenu(0);
}

void IngameMenu::PressedSettingBtn() {
  if (UIManager* screens = UIManager::Existing()) screens->ShowSettingMenu();
}

}  // namespace dm
