#include "core/progress/user_config.h"
#include "drink/cup.h"
#include "engine/core/random.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "level/ingame_manager.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/ingame_menu.h"

namespace dm {

namespace {

// The point at share `t` (0..1) of the way along `points`, at constant speed.
glm::vec2 AlongPath(const std::vector<glm::vec3>& points, float t) {
  float total = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
  float left = total * t;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float segment = glm::distance(points[i - 1], points[i]);
    if (left <= segment && segment > 0.0f)
      return glm::vec2(glm::mix(points[i - 1], points[i], left / segment));
    left -= segment;
  }
  return glm::vec2(points.back());
}

}  // namespace

void IngameMenu::ShowSticker() {
  engine::RectTransform* sticker = stickerRect.Get();
  // The way-points are read now, not at start: the layout places them only after the first frame.
  // They are anchored positions beside the sticker, since the layout owns every UI position.
  paths.clear();
  for (const auto& point : pathRects) {
    if (const engine::RectTransform* rectPoint = point.Get())
      paths.emplace_back(rectPoint->anchoredPosition(), 0.0f);
  }
  if (!sticker || paths.empty()) return;
  idSticker = world().random().Range(1, kStickerCount + 1);
  if (engine::GameObject* badge = stickerAdsObj.Get())
    badge->SetActive(UserConfig::Instance().AmountShowSticker() > amountFreeSticker);
  if (engine::ui::Image* icon = iconSticker.Get()) {
    icon->SetSprite("Icons/Sticker/" + std::to_string(idSticker));
    icon->SetNativeSize();
  }
  sticker->gameObject().SetActive(true);
  sticker->SetAnchoredPosition(glm::vec2(paths.front()));
  const engine::Ref<engine::RectTransform> flying(*sticker);
  stickerFlight = engine::tween::Value(*this, 0.0f, 1.0f, kStickerFlight, [flying, way = paths](float t) {
                    if (engine::RectTransform* place = flying.Get())
                      place->SetAnchoredPosition(AlongPath(way, t));
                  }).OnComplete(*this, [this] {
                      HideSticker();
                    }).Handle();
}

void IngameMenu::HideSticker() {
  if (stickerFlight) world().tweens().Kill(stickerFlight);
  stickerFlight = {};
  CancelInvokes();
  if (engine::RectTransform* sticker = stickerRect.Get()) sticker->gameObject().SetActive(false);
}

void IngameMenu::PressedStickerBtn() {
  if (UserConfig::Instance().AmountShowSticker() > amountFreeSticker) {
    if (TorvaneBridge* bridge = TorvaneBridge::instance())
      bridge->ShowRewarded("sticker_reward", engine::OwnedCallback<>(*this, [this] { StickerStep(); }), {});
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
