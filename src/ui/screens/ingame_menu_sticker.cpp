#include "core/progress/user_config.h"
#include "drink/cup.h"
#include "engine/core/random.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "level/ingame_manager.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/ui_manager.h"

namespace dm {

void IngameMenu::ShowSticker() {
  engine::RectTransform* sticker = stickerRect.Get();
  if (!sticker || paths.empty()) return;
  idSticker = world().random().Range(1, kStickerCount + 1);
  if (engine::GameObject* badge = stickerAdsObj.Get())
    badge->SetActive(UserConfig::Instance().AmountShowSticker() > amountFreeSticker);
  if (engine::ui::Image* icon = iconSticker.Get()) {
    icon->SetSprite("Icons/Sticker/" + std::to_string(idSticker));
    icon->SetNativeSize();
  }
  sticker->gameObject().SetActive(true);
  sticker->SetPosition(paths.front());
  stickerFlight = engine::tween::Path(*sticker, paths, kStickerFlight)
                      .OnComplete(*this, [this] { HideSticker(); })
                      .Handle();
}

void IngameMenu::HideSticker() {
  if (stickerFlight) world().tweens().Kill(stickerFlight);
  stickerFlight = {};
  CancelInvokes();
  if (engine::RectTransform* sticker = stickerRect.Get()) sticker->gameObject().SetActive(false);
}

void IngameMenu::PressedStickerBtn() {
  if (UserConfig::Instance().AmountShowSticker() > amountFreeSticker) {
    // No ad service yet: the paid sticker's rewarded ad opens its stand-in and no sticker follows.
    if (UIManager* screens = UIManager::Existing()) screens->ShowRewardedAdMenu("sticker_reward");
    return;
  }
  StickerStep();
}

void IngameMenu::StickerStep() {
  const int sticker = idSticker;
  HideSticker();
  IngameManager* run = IngameManager::Existing();
  if (Cup* cup = run ? run->cup.Get() : nullptr) cup->SpawnSticker(sticker);
}

}  // namespace dm
