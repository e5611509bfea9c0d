/*
 * Shows the match of the current run: Show clears label and bar, pops the content in, and only
 * then starts the count and the bar's growth, which run side by side for the same time.
 */
#include "ui/screens/result_menu.h"

#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/ingame_manager.h"
#include "ui/screens/text_run.h"

namespace dm {

glm::vec4 ResultMenu::ColourFor(float result) const noexcept {
  // Both bounds are inclusive: 40 is orange, 39.9 is red.
  if (result >= IngameManager::kWinResult) return green;
  return result >= 40.0f ? orange : red;
}

void ResultMenu::Show() {
  UIMenu::Show();
  const IngameManager* run = IngameManager::Existing();
  // Without a run the result counts as 0, which gives a red, empty bar.
  const float result = run ? run->result : 0.0f;
  // A count left from an earlier showing would otherwise keep writing over the reset label.
  StopAllRoutines();
  if (engine::ui::Text* label = matchTxt.Get()) label->SetText("0%");
  engine::RectTransform* bar = matchRect.Get();
  if (bar) {
    world().tweens().Kill(*bar);
    bar->SetSizeDelta({0.0f, bar->sizeDelta().y});
  }
  if (engine::ui::Image* fill = matchImg.Get()) fill->SetColor(ColourFor(result));
  engine::Transform* body = content.Get();
  if (!body) return;
  world().tweens().Kill(*body);
  body->SetLocalScale(glm::vec3(0.0f));
  // The result is captured by value, so label and bar end on the figure read when the popup
  // opened.
  engine::tween::Scale(*body, 1.0f, kPopSeconds).OnComplete(*this, [this, result] {
    StartRoutine(TextRun(matchTxt, 0, RoundHalfEven(result), kCountSeconds));
    // sizeMatchRect is the width at 100: a result of 80 gives 365 * 80 / 100 = 292. The bar uses
    // the exact result; only the label is rounded.
    if (engine::RectTransform* grown = matchRect.Get())
      engine::tween::Size(*grown, {sizeMatchRect * result / 100.0f, grown->sizeDelta().y}, kCountSeconds);
  });
}

void ResultMenu::Hide() {
  UIMenu::Hide();
  if (canCache) gameObject().SetActive(false);
}

}  // namespace dm
