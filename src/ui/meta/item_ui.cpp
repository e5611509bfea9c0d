/*
 * Runs one skin entry of the shop, from display through payment to equipping. Init fills the entry
 * and ShowState picks its buttons from UserConfig, which holds ownership and the skin in use. A
 * purchase goes from PressedBuyBtn, by coins or a rewarded ad, into Buy and on to PressedUseBtn,
 * which records the skin and announces it. Items hold no references to each other: ChangeSkin and
 * SpendCoin events on the world's bus keep their buttons and badges in step.
 */
#include "ui/meta/item_ui.h"

#include <cmath>
#include <string>
#include <variant>

#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "core/services/sound_service.h"
#include "engine/core/log.h"
#include "engine/events/event_bus.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/ui_manager.h"

namespace dm {
namespace {

constexpr const char* kRewardPlacement = "shop_skinreward";
constexpr const char* kNotEnoughCoin = "Not enough coin";

// An empty reference is skipped, so an item may lack any of its parts.
void SetShown(const engine::Ref<engine::GameObject>& part, bool shown) {
  if (engine::GameObject* object = part.Get()) object->SetActive(shown);
}

bool IsShown(const engine::Ref<engine::GameObject>& part) {
  const engine::GameObject* object = part.Get();
  return object && object->activeSelf();
}

}  // namespace

void ItemUI::Start() {
  engine::EventBus& bus = world().events();
  (void)bus.Subscribe(*this, EventVariables::ChangeSkin,
                      [this](const engine::EventArgs& e) { ChangeSkin(e); });
  (void)bus.Subscribe(*this, EventVariables::SpendCoin, [this](const engine::EventArgs&) { SetNotice(); });
}

void ItemUI::Init(int skinId, int skinPrice) {
  // Later calls ignore both arguments: the id, price and picture of the first call stay for the
  // object's life.
  if (!isFirst) {
    id = skinId;
    price = skinPrice;
    isFirst = true;
    if (engine::ui::Image* picture = cupHeadImg.Get()) picture->SetSprite("CupHead/" + std::to_string(id));
  }
  SetNotice();
  engine::Transform& own = transform();
  // Ends tweens still running on the item, so a pop-in from an earlier opening cannot work against
  // the new one.
  world().tweens().Kill(own);
  own.SetLocalScale(glm::vec3(0.0f));
  // The item stays at scale zero until its delay ends: id 0 starts at once, id 3 after 0.3
  // seconds.
  engine::tween::Scale(own, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack).SetDelay(id * kPopStagger);
  ShowState();
}

void ItemUI::ShowState() {
  const UserConfig& progress = UserConfig::Instance();
  // Ownership is tested before price, so an owned skin never shows the buy button. The ad badge
  // needs no change here because it sits inside that button.
  if (progress.HasSkin(id)) {
    const bool inUse = progress.SkinUsing() == id;
    SetShown(buyCoinObj, false);
    SetShown(useObj, !inUse);
    SetShown(usedObj, inUse);
    return;
  }
  SetShown(buyCoinObj, true);
  SetShown(useObj, false);
  SetShown(usedObj, false);
  const bool byAd = price <= 0;
  SetShown(adsObj, byAd);
  if (engine::ui::Text* label = priceTxt.Get()) {
    label->gameObject().SetActive(!byAd);
    if (!byAd) label->SetText(std::to_string(price));
  }
}

void ItemUI::SetNotice() {
  SetShown(noticeObj, UserConfig::Instance().CanBuySkin(id));
}

void ItemUI::ChangeSkin(const engine::EventArgs& event) {
  // The list holds a kind and then a skin id, as PressedUseBtn fills it. Events with a missing
  // entry, a non-int entry or a kind other than 0 are ignored.
  if (event.list.size() < 2) return;
  const int* kind = std::get_if<int>(&event.list[0]);
  const int* chosen = std::get_if<int>(&event.list[1]);
  if (!kind || !chosen || *kind != 0) return;
  // The sender also subscribes, so its own id is excluded. Testing usedObj limits the change to
  // the item that was in use; without it, unowned items would gain a use button.
  if (*chosen != id && IsShown(usedObj)) {
    SetShown(usedObj, false);
    SetShown(useObj, true);
  }
}

void ItemUI::PressedBuyBtn() {
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (price <= 0) {
    // Only the ad's reward grants the skin; an ad that is missing or closed early leaves it for later.
    if (bridge) bridge->ShowRewarded(kRewardPlacement, {*this, [this] { Buy(); }});
    return;
  }
  UserConfig& progress = UserConfig::Instance();
  // A balance equal to the price is enough: 100 coins buy a skin priced 100.
  if (progress.Coin() < price) {
    if (UIManager* screens = UIManager::Existing()) screens->ShowNoticeMenu(kNotEnoughCoin, false);
    return;
  }
  EconomyMenu* wallet = EconomyMenu::instance();
  if (!wallet) {
    // Coins are booked only through the wallet; a skin is never handed out unpaid.
    engine::log::Warn("ui", "no wallet in the scene; skin {} cannot be bought", id);
    return;
  }
  wallet->AddGold(-price, nullptr);
  // Follows the payment because each listening item answers by asking again whether its skin can
  // be bought.
  world().events().Emit(EventVariables::SpendCoin);
  if (bridge) bridge->LogEvent("buy_skin_" + std::to_string(id));
  Buy();
}

// Must run only after payment or the ad's reward, since neither this method nor PressedUseBtn
// checks the price. The buttons set here are replaced when PressedUseBtn marks the item as used.
void ItemUI::Buy() {
  SetShown(buyCoinObj, false);
  SetShown(useObj, true);
  SetShown(usedObj, false);
  PlayBurst();
  PressedUseBtn();
}

void ItemUI::PressedUseBtn() {
  Sounds().PlaySound(SoundId::GetReward);
  UserConfig& progress = UserConfig::Instance();
  // Ownership and use are recorded before the event goes out, so listeners that read UserConfig
  // see the new skin.
  progress.UnlockSkin(id);
  progress.SetSkinUsing(id);
  engine::EventBus& bus = world().events();
  // The list must be filled before Emit, as ChangeSkin reads the kind and id from it.
  bus.SetList(EventVariables::ChangeSkin, {engine::EventValue(0), engine::EventValue(id)});
  bus.Emit(EventVariables::ChangeSkin);
  SetShown(buyCoinObj, false);
  SetShown(useObj, false);
  SetShown(usedObj, true);
  SetNotice();  // owned now: its can-buy badge goes
}

// The sparks fly out of the item's middle in a ring and fade, drawn with the shop over everything.
void ItemUI::PlayBurst() {
  engine::GameObject* burst = vfx.Get();
  if (!burst) return;
  burst->SetActive(true);
  engine::Transform& holder = burst->transform();
  const int count = holder.childCount();
  for (int i = 0; i < count; ++i) {
    // The cast is unchecked, so every child of the burst object must have a RectTransform.
    auto& spark = static_cast<engine::RectTransform&>(holder.GetChild(i));
    auto* image = spark.gameObject().GetComponent<engine::ui::Image>();
    world().tweens().Kill(spark);
    // Spreads the children evenly over a full turn: with 8 children, child 2 gets about 1.571
    // radians and flies to roughly (0, 150).
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    spark.SetAnchoredPosition(glm::vec2(0.0f));
    spark.SetLocalScale(glm::vec3(0.3f));
    engine::tween::AnchorPos(spark, kBurstReach * glm::vec2(std::cos(angle), std::sin(angle)), kBurstSeconds)
        .SetEase(engine::Ease::OutCubic);
    // Full size is reached after 0.3 seconds, halfway through the flight and the fade.
    engine::tween::Scale(spark, 1.0f, kBurstSeconds * 0.5);
    if (image) {
      world().tweens().Kill(*image);
      image->SetColor(glm::vec4(1.0f));
      engine::tween::Fade(*image, 0.0f, kBurstSeconds).SetEase(engine::Ease::InQuad);
    }
  }
  // The delayed call holds a reference that it checks again, because the burst object may be gone
  // when the time is up.
  const engine::Ref<engine::GameObject> burstRef(*burst);
  Invoke(
      [burstRef] {
        if (engine::GameObject* done = burstRef.Get()) done->SetActive(false);
      },
      kBurstSeconds);
}

}  // namespace dm
