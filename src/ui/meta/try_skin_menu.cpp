/*
 * Runs the offer of one skin: Show takes the skin id from the saved progress, dims the screen,
 * grows the parts in and clears the saved reward. Taking the offer asks for a rewarded ad, whose
 * callback unlocks and equips the skin, announces the change and closes; refusing just closes. The
 * id member carries the skin from Show to the callback, since the saved value is already -1 by
 * then.
 */
#include "ui/meta/try_skin_menu.h"

#include <string>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "core/services/sound_service.h"
#include "engine/core/log.h"
#include "engine/events/event_bus.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/economy_menu.h"

namespace dm {
namespace {

constexpr const char* kRewardPlacement = "tryskin_reward";

// The sign is tested before the cast, as -1 would turn into a huge index. Without a GameManager no
// id counts as valid.
bool IsCatalogueSkin(int id) {
  const GameManager* games = GameManager::Existing();
  return games && id >= 0 && static_cast<std::size_t>(id) < games->dataSkin.infoItems.size();
}

}  // namespace

void TrySkinMenu::Show() {
  UserConfig& progress = UserConfig::Instance();
  if (!IsCatalogueSkin(progress.SkinReward())) {
    // Nothing to offer: granting it would put a lid with no picture on the cup for good.
    engine::log::Warn("ui", "no skin to offer (skin reward {}); the try-skin offer stays closed",
                      progress.SkinReward());
    gameObject().SetActive(false);
    return;
  }
  // The wallet is drawn over every screen; it steps aside while the offer dims the game.
  EconomyMenu* wallet = EconomyMenu::instance();
  // Read only while closed: a second Show on an open offer would find the wallet already hidden
  // and forget that it was up.
  if (!gameObject().activeSelf()) walletWasShown = wallet && wallet->graphic && wallet->graphic->activeSelf();
  if (wallet) wallet->Hide();
  UIMenu::Show();
  if (engine::ui::Image* shade = bg.Get()) {
    // An earlier fade still running would fight the reset to transparent.
    world().tweens().Kill(*shade);
    shade->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    engine::tween::Fade(*shade, kBackdropAlpha, kBackdropSeconds);
  }
  // Must be copied before SetSkinReward(-1) below erases it.
  id = progress.SkinReward();
  if (engine::ui::Image* picture = cupHeadImg.Get()) picture->SetSprite("CupHead/" + std::to_string(id));
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogEvent("show_try_skin_" + std::to_string(id));
  if (engine::Transform* dialog = board.Get()) GrowIn(*dialog, 0.0, true);
  if (engine::Transform* take = takeItBtn.Get()) GrowIn(*take, kTakeItDelay, false);
  if (engine::Transform* skip = skipBtn.Get()) GrowIn(*skip, kSkipDelay, false);
  progress.SetWinLevel(0);
  progress.SetSkinReward(-1);
}

// Shrinks the part to nothing and grows it back after the delay, so take-it grows from 0.5 s to 1
// s and no-thanks from 3.5 s to 4 s. The MREC waits for the board to finish growing.
void TrySkinMenu::GrowIn(engine::Transform& part, double delay, bool showMrecAfter) {
  world().tweens().Kill(part);
  part.SetLocalScale(glm::vec3(0.0f));
  engine::Tween& grow =
      engine::tween::Scale(part, 1.0f, kGrowSeconds).SetEase(engine::Ease::OutBack).SetDelay(delay);
  if (showMrecAfter) {
    grow.OnComplete(*this, [] {
      if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->ShowMRECs();
    });
  }
}

void TrySkinMenu::Hide() {
  UIMenu::Hide();
  if (EconomyMenu* wallet = EconomyMenu::instance(); wallet && walletWasShown) wallet->Show();
  // Cleared so that another Hide does not bring up the wallet again.
  walletWasShown = false;
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->HideMRECs(true);
  if (canCache) gameObject().SetActive(false);
}

void TrySkinMenu::PressedTakeItBtn() {
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (!bridge) return;
  bridge->ShowRewarded(kRewardPlacement, {*this, [this] { RewardSkin(); }});
}

void TrySkinMenu::RewardSkin() {
  if (!IsCatalogueSkin(id)) return;
  Sounds().PlaySound(SoundId::GetReward);
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogEvent("reward_skin_" + std::to_string(id));
  UserConfig& progress = UserConfig::Instance();
  progress.UnlockSkin(id);
  progress.SetSkinUsing(id);
  engine::EventBus& bus = world().events();
  // The values are stored first, because Emit is given only the event's name.
  bus.SetList(EventVariables::ChangeSkin, {engine::EventValue(0), engine::EventValue(id)});
  bus.Emit(EventVariables::ChangeSkin);
  Hide();
}

}  // namespace dm
