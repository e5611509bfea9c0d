/*
 * Runs the win screen: it pays and shows the coin bonus, advances the stored progress, plays the
 * entry animation and moves the player towards a skin reward. Show drives this and its order
 * matters, because the level and win count are read for display before they are raised. The bonus
 * and the skin offer come later, from callbacks at the end of tweens. The button handlers run
 * after Show, so they find the current level already moved on to the next one.
 */
#include "ui/screens/win_menu.h"

#include <algorithm>
#include <string>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/game_reporter.h"
#include "drink/machine.h"
#include "engine/core/random.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/ingame_manager.h"
#include "monetisation/torvane_bridge.h"
#include "ui/controls/animated_button.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/text_run.h"
#include "ui/screens/ui_manager.h"

namespace dm {
namespace {

// "+15". Built by appending: GCC 12's optimiser warns falsely on "+" + std::to_string(...).
std::string Gain(int coins) {
  std::string text = "+";
  text += std::to_string(coins);
  return text;
}

constexpr const char* kNoMoreLevels = "We are updating more levels. Please wait";
constexpr glm::vec4 kCream{1.0f, 0.98f, 0.93f, 0.0f};
constexpr double kBackdropSeconds = 0.25;

void SetWidth(engine::RectTransform* rect, float width) {
  if (rect) rect->SetSizeDelta({width, rect->sizeDelta().y});
}

}  // namespace

int WinMenu::CoinBonusFor(int level) noexcept {
  // Level 1 gives 15 and level 17 gives 95; from level 18 on the result stays at 100.
  return std::clamp(5 * level + 10, 0, 100);
}

void WinMenu::Show() {
  UIMenu::Show();
  if (EconomyMenu* wallet = EconomyMenu::instance()) wallet->Show();
  UserConfig& progress = UserConfig::Instance();
  const int level = progress.CurLevel();
  // Must come before the win count is raised below: CheckSkinReward takes it as the wins before
  // this one. It also sets coinBonus, which the backdrop's callback pays.
  ShowAnimWinGame(level);
  if (IngameManager* run = IngameManager::Existing()) {
    if (Machine* machine = run->machine.Get()) machine->ResetAll();
  }
  if (GameManager* games = GameManager::Existing()) games->HideCurrentLevel();
  const IngameManager* run = IngameManager::Existing();
  const float result = run ? run->result : 0.0f;
  if (engine::ui::Text* label = matchTxt.Get()) label->SetText(Percent(RoundHalfEven(result)));
  // `result` is a percentage, so 50 gives half of sizeMatchRect. The bar uses the exact value
  // while the text is rounded.
  SetWidth(matchRect.Get(), sizeMatchRect * result / 100.0f);
  ShowCharacterOf(level);
  GameReports().LogLevelCompleteWithParameter(level);
  progress.SetCurLevel(level + 1);
  progress.SetWinLevel(progress.WinLevel() + 1);
  if (engine::ui::Image* backdrop = bg.Get()) {
    world().tweens().Kill(*backdrop);
    backdrop->SetColor(kCream);
    // The coins are added when the fade ends, 0.25 seconds in, and both the wallet and the label
    // are looked up then, since either may have gone in the meantime.
    engine::tween::Fade(*backdrop, 1.0f, kBackdropSeconds).OnComplete(*this, [this] {
      EconomyMenu* wallet = EconomyMenu::instance();
      engine::ui::Text* origin = coinTxt.Get();
      if (wallet) wallet->AddGold(coinBonus, origin ? &origin->transform() : nullptr);
    });
  }
  // CoinBonusReward switches the button off, and a reused screen needs it back for each win.
  if (AnimatedButton* ads = adsBtn.Get()) ads->interactable = true;
  UIManager* screens = UIManager::Existing();
  // The first test holds for best levels 2, 7, 12 and so on; hasRated limits the prompt to once
  // for this screen object.
  if (progress.BestLevel() % 5 == 2 && !progress.Rate() && !hasRated && screens) {
    hasRated = true;
    screens->ShowRateMenu();
  }
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->ShowInterstitial("win", {}, false);
}

void WinMenu::ShowAnimWinGame(int level) {
  engine::TweenManager& tweens = world().tweens();
  AnimatedButton* ads = adsBtn.Get();
  for (engine::Transform* part :
       {static_cast<engine::Transform*>(content.Get()), ads ? &ads->transform() : nullptr,
        static_cast<engine::Transform*>(nextBtn.Get())}) {
    if (!part) continue;
    tweens.Kill(*part);
    part->SetLocalScale(glm::vec3(0.0f));
  }
  if (engine::RectTransform* skin = skinRect.Get()) {
    tweens.Kill(*skin);
    skin->SetAnchoredPosition({kSkinHiddenX, skin->anchoredPosition().y});  // its row is the template's
  }
  if (engine::ui::Text* label = levelTxt.Get()) label->SetText("Level " + std::to_string(level));
  coinBonus = CoinBonusFor(level);
  if (engine::ui::Text* label = coinTxt.Get()) label->SetText(Gain(coinBonus));
  if (engine::ui::Text* label = coinRewardTxt.Get()) label->SetText(Gain(3 * coinBonus));
  if (ads) engine::tween::Scale(ads->transform(), 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack);
  if (engine::RectTransform* body = content.Get())
    engine::tween::Scale(*body, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack);
  CheckSkinReward(UserConfig::Instance().WinLevel());
  if (engine::RectTransform* skin = skinRect.Get())
    engine::tween::AnchorPosX(*skin, kSkinShownX, kSlideSeconds)
        .SetDelay(kSlideDelay)
        .SetEase(engine::Ease::OutBack);
  if (engine::RectTransform* next = nextBtn.Get())
    engine::tween::Scale(*next, 1.0f, kSlideSeconds).SetDelay(kSlideDelay).SetEase(engine::Ease::OutBack);
}

void WinMenu::CheckSkinReward(int winsBefore) {
  UserConfig& progress = UserConfig::Instance();
  engine::GameObject* box = rewardObj.Get();
  // A skin picked earlier stays the target until it is owned; -1 means none is picked, and is
  // tested first so HasSkin is not asked about it.
  if (progress.SkinReward() != -1 && !progress.HasSkin(progress.SkinReward())) {
    if (box) box->SetActive(true);
    RunRewardProgress(winsBefore);
    return;
  }
  std::vector<int> notOwned;
  const GameManager* games = GameManager::Existing();
  const int skins = games ? static_cast<int>(games->dataSkin.infoItems.size()) : 0;
  for (int skin = 0; skin < skins; ++skin) {
    if (!progress.HasSkin(skin)) notOwned.push_back(skin);
  }
  if (!progress.CanShowTrySkin() || notOwned.empty()) {
    if (box) box->SetActive(false);
    return;
  }
  if (box) box->SetActive(true);
  const int pick = world().random().Range(0, static_cast<int>(notOwned.size()));
  progress.SetSkinReward(notOwned[static_cast<std::size_t>(pick)]);
  RunRewardProgress(winsBefore);
}

// The box stays in view, so it counts this win: on the fifth the bar fills and the offer opens.
void WinMenu::RunRewardProgress(int winsBefore) {
  const int before = std::clamp(winsBefore, 0, kWinsPerSkin);
  const int after = std::clamp(winsBefore + 1, 0, kWinsPerSkin);
  // Whole-number division: the text ends on 100% only if kWinsPerSkin divides 100. With 5, a win
  // after three others counts from 60% to 80%.
  constexpr int kPercentPerWin = 100 / kWinsPerSkin;
  StartRoutine(TextRun(progressTxt, kPercentPerWin * before, kPercentPerWin * after, kRewardSeconds));
  engine::RectTransform* bar = progressRect.Get();
  if (!bar) return;
  world().tweens().Kill(*bar);
  SetWidth(bar, static_cast<float>(before) / kWinsPerSkin * kProgressWidth);
  engine::tween::Size(*bar, {static_cast<float>(after) / kWinsPerSkin * kProgressWidth, bar->sizeDelta().y},
                      kRewardSeconds)
      .OnComplete(*this, [] {
        // The stored count is read again here, after Show has raised it, so it includes this win.
        UIManager* screens = UIManager::Existing();
        if (screens && UserConfig::Instance().WinLevel() >= kWinsPerSkin) screens->ShowTrySkinMenu();
      });
}

void WinMenu::ShowCharacterOf(int level) {
  const GameManager* games = GameManager::Existing();
  // Levels count from 1 and the table from 0. Should the subtraction give -1, the cast makes it a
  // huge index that fails the bounds check, and the theme becomes 0.
  const auto index = static_cast<std::size_t>(GameManager::PlayableLevel(level) - 1);
  const int theme = games && index < games->dataLevel.dataLevels.size()
                        ? static_cast<int>(games->dataLevel.dataLevels[index].eTypeLevel)
                        : 0;
  // Theme 2 shows characters[1] alone; theme 0 matches no entry and hides them all.
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (engine::GameObject* character = characters[i].Get())
      character->SetActive(static_cast<int>(i) + 1 == theme);
  }
}

void WinMenu::Hide() {
  UIMenu::Hide();
  if (canCache) gameObject().SetActive(false);
}

void WinMenu::PressedNextBtn() {
  // Show has already stored the next level, so this asks whether that one is within range; if not,
  // the win screen stays up under the notice.
  if (UserConfig::Instance().CurLevel() > GameManager::MAX_LEVEL) {
    if (UIManager* screens = UIManager::Existing()) screens->ShowNoticeMenu(kNoMoreLevels, false);
    return;
  }
  if (GameManager* games = GameManager::Existing()) games->LoadLevel();
  gameObject().SetActive(false);
}

void WinMenu::PressedRetryBtn() {
  UserConfig& progress = UserConfig::Instance();
  // After a win on level 7 the stored level is 8, so this returns to 7.
  progress.SetCurLevel(progress.CurLevel() - 1);
  if (GameManager* games = GameManager::Existing()) games->LoadLevel();
  gameObject().SetActive(false);
}

void WinMenu::PressedSkinBtn() {
  if (UIManager* screens = UIManager::Existing()) screens->ShowShopSkinMenu(1);
}

void WinMenu::PressedCoinBonusAdsBtn() {
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->ShowRewarded("win_coinreward", {*this, [this] { CoinBonusReward(); }});
}

void WinMenu::CoinBonusReward() {
  AnimatedButton* ads = adsBtn.Get();
  // The first reward turns the button off, so while the button exists a second callback for the
  // same win pays nothing.
  if (ads && !ads->interactable) return;
  if (ads) ads->interactable = false;
  if (EconomyMenu* wallet = EconomyMenu::instance())
    wallet->AddGold(3 * coinBonus, ads ? &ads->transform() : nullptr);
}

}  // namespace dm
