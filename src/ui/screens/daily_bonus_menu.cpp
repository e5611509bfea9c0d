/*
 * Runs the daily bonus popup from one stored number, the count of days claimed: a tile whose index
 * is below it is claimed, the tile at it can be claimed now, and later ones wait. Opening redraws
 * the tiles from that number; a claim pays the tile at it, stores it one higher and closes the
 * popup after a delay. The tap blocker doubles as the record that this opening's claim was made,
 * so opening clears it and a claim sets it.
 */
#include "ui/screens/daily_bonus_menu.h"

#include "core/progress/user_config.h"
#include "core/services/sound_service.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/popup_motion.h"

namespace dm {
namespace {
constexpr float kPulseScale = 1.05f;
constexpr double kPulseSeconds = 0.25;
constexpr double kCollectSeconds = 0.45;
}  // namespace

void DayUI::OnClaimed() {
  if (engine::GameObject* mark = checkedObj.Get()) mark->SetActive(true);
  if (engine::ui::Image* face = board.Get()) face->SetSprite(claimedSpr);
}

void DayUI::OnClaimable() {
  if (engine::GameObject* mark = checkedObj.Get()) mark->SetActive(false);
  if (engine::ui::Image* face = board.Get()) face->SetSprite(claimableSpr);
  // The popup can be opened again without a claim, when an endless pulse may still be attached.
  // Ending it first keeps two pulses from stacking, and the reset scale makes the new one swing
  // between 1.0 and 1.05.
  world().tweens().Kill(transform());
  transform().SetLocalScale(glm::vec3(1.0f));
  if (popup_motion::ReducedMotion(world())) return;
  engine::tween::Scale(transform(), glm::vec3(kPulseScale, kPulseScale, 1.0f), kPulseSeconds)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void DayUI::OnUnclaimable() {
  if (engine::GameObject* mark = checkedObj.Get()) mark->SetActive(false);
  if (engine::ui::Image* face = board.Get()) face->SetSprite(unclaimableSpr);
}

void DayUI::Claimed() {
  OnClaimed();
  // The pulse loops for ever, so it is ended before the reset, or it would write over the scale
  // again.
  world().tweens().Kill(transform());
  transform().SetLocalScale(glm::vec3(1.0f));
}

void DailyBonusMenu::Show() {
  UIMenu::Show();
  if (engine::GameObject* blocker = blockUI.Get()) blocker->SetActive(false);
  if (engine::ui::Image* glint = vfx_collect.Get()) glint->gameObject().SetActive(false);
  if (engine::Transform* dialog = body.Get()) {
    popup_motion::Open(backdrop.Get(), *dialog, {kBackdropInSeconds, kDialogInSeconds}).OnComplete(*this, [] {
      if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->ShowMRECs();
    });
  }
  // With 3 days claimed, tiles 0 to 2 are marked claimed, tile 3 pulses and 4 to 6 wait; with 7,
  // every tile is claimed and none pulses.
  const int claimed = UserConfig::Instance().DailyLogin();
  for (int day = 0; day < kDays; ++day) {
    DayUI* tile = dayUIs[static_cast<std::size_t>(day)].Get();
    if (!tile) continue;
    if (day < claimed) {
      tile->OnClaimed();
    } else if (day == claimed) {
      tile->OnClaimable();
    } else {
      tile->OnUnclaimable();
    }
  }
  if (EconomyMenu* wallet = EconomyMenu::instance()) wallet->Show();
}

void DailyBonusMenu::Hide() {
  PopupMenu::Hide();
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->HideMRECs(true);
  if (EconomyMenu* wallet = EconomyMenu::instance()) wallet->Hide();
}

void DailyBonusMenu::PressedClaimBtn() {
  engine::GameObject* blocker = blockUI.Get();
  if (blocker && blocker->activeSelf()) return;  // this opening's claim is made
  UserConfig& progress = UserConfig::Instance();
  const int day = progress.DailyLogin();
  // After the seventh claim the stored count is 7, which is no index of the seven rewards, so
  // nothing is paid.
  if (day < 0 || day >= kDays) return;
  Sounds().PlaySound(SoundId::Button);
  DayUI* tile = dayUIs[static_cast<std::size_t>(day)].Get();
  if (tile) {
    tile->Claimed();
    PlayCollect(tile->transform());
  }
  if (day == kDays - 1) progress.UnlockSkin(kSkinOfLastDay);
  const int coins = kRewards[static_cast<std::size_t>(day)];
  if (EconomyMenu* wallet = EconomyMenu::instance()) {
    wallet->AddGold(coins, tile ? &tile->transform() : nullptr);
  } else {
    progress.SetCoin(progress.Coin() + coins);  // no wallet in this scene: the coins are still paid
  }
  progress.SetDailyLogin(day + 1);
  progress.StoreLastDailyClaim(progress.Today());
  if (blocker) blocker->SetActive(true);
  Invoke([this] { Hide(); }, kCloseDelay);
}

void DailyBonusMenu::PlayCollect(engine::Transform& tile) {
  engine::ui::Image* glint = vfx_collect.Get();
  if (!glint) return;
  glint->transform().SetPosition(tile.position());
  glint->gameObject().SetActive(true);
  // An earlier burst leaves the glint faded to clear, so each one starts again from opaque white.
  // With reduced motion it fades without growing.
  glint->SetColor(glm::vec4(1.0f));
  engine::tween::Fade(*glint, 0.0f, kCollectSeconds);
  if (popup_motion::ReducedMotion(world())) return;
  glint->transform().SetLocalScale(glm::vec3(0.4f));
  engine::tween::Scale(glint->transform(), 1.6f, kCollectSeconds).SetEase(engine::Ease::OutQuad);
}

}  // namespace dm
