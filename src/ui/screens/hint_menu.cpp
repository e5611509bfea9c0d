/*
 * Runs the recipe hint popup: Show turns the current level's colours into pooled bars, opens the
 * popup and schedules the ad, and Hide undoes this in the order ad, bars, closing motion. The list
 * of shown bars is the shared state, and both paths empty it through RecycleBars.
 */
#include "ui/screens/hint_menu.h"

#include <charconv>

#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/services/object_pool.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/popup_motion.h"

namespace dm {

std::string HintChildUI::PercentText(float share) {
  // 32 characters hold the shortest form of any float, so the conversion cannot run out of room.
  // Nothing is rounded to whole percents: 0.125 gives "12.5%".
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, share * 100.0f);
  return std::string(digits, written.ptr) + "%";
}

void HintChildUI::OnStart(float percent, glm::vec4 colour) {
  // Only the height follows the share: 0.25 of the default 238 gives 59.5, and the width stays as
  // it was.
  if (engine::RectTransform* bar = rect.Get()) bar->SetSizeDelta({bar->sizeDelta().x, percent * maxSize});
  if (engine::ui::Image* fill = waterImg.Get()) fill->SetColor(colour);
  if (engine::ui::Text* label = percentTxt.Get()) label->SetText(PercentText(percent));
}

void HintMenu::Show() {
  UIMenu::Show();
  // Drops a delayed call left from an earlier opening, and the bars are cleared next, so showing
  // twice does not double them.
  CancelInvokes();
  RecycleBars();
  const GameManager* games = GameManager::Existing();
  const LevelController* level = games ? games->currentLevel.Get() : nullptr;
  if (level && hintTemplate) {
    for (const InfoColor& colour : level->infoLevel.infoColors) {
      // An unused colour gets no bar rather than an empty one.
      if (colour.ratio <= 0.0f) continue;
      engine::GameObject& bar = ObjectPool::Spawn(*hintTemplate, content.Get());
      bar.transform().SetLocalScale(glm::vec3(1.0f));
      if (HintChildUI* child = bar.GetComponent<HintChildUI>()) child->OnStart(colour.ratio, colour.color);
      hintChild.emplace_back(bar);
    }
  }
  if (engine::Transform* body = popup.Get()) popup_motion::Open(bg.Get(), *body);
  Invoke(
      [] {
        if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->ShowMRECs();
      },
      popup_motion::kBodyInSeconds);
}

void HintMenu::Hide() {
  UIMenu::Hide();
  if (!canCache) return;
  // Without this, closing before the opening motion ends would let the delayed call show the ad
  // over a hidden popup.
  CancelInvokes();
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->HideMRECs(true);
  RecycleBars();
  engine::Transform* body = popup.Get();
  // The closing motion switches the object off when it ends; where there is nothing to animate,
  // that happens at once.
  if (!body || !gameObject().activeInHierarchy()) {
    gameObject().SetActive(false);
    return;
  }
  popup_motion::Close(*this, bg.Get(), *body, [this] { gameObject().SetActive(false); });
}

void HintMenu::RecycleBars() {
  for (const engine::Ref<engine::GameObject>& bar : hintChild) {
    if (engine::GameObject* shown = bar.Get()) ObjectPool::Recycle(*shown);
  }
  // Emptying the list keeps a later call from recycling the same bars again.
  hintChild.clear();
}

}  // namespace dm
