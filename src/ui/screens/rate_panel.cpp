/*
 * Runs the rating popup: a star press stores the score, and the rate button reads it to decide
 * whether to ask for a review, then closes. The ad is shown by a delayed call timed to the end of
 * the opening motion.
 */
#include "ui/screens/rate_panel.h"

#include "core/progress/user_config.h"
#include "core/services/sound_service.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "monetisation/in_app_review_manager.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/popup_motion.h"

namespace dm {

void RatePanel::Show() {
  UIMenu::Show();
  CancelInvokes();
  if (engine::Transform* body = popup.Get()) popup_motion::Open(bg.Get(), *body);
  Invoke(
      [] {
        if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->ShowMRECs();
      },
      popup_motion::kBodyInSeconds);
}

void RatePanel::Hide() {
  UIMenu::Hide();
  // With caching off the base has destroyed the panel, so no member may be touched past this
  // point.
  if (!canCache) return;
  // Without this, closing within the first 0.5 s would let the delayed call bring the ad up after
  // it was hidden.
  CancelInvokes();
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->HideMRECs(true);
  engine::Transform* body = popup.Get();
  if (!body || !gameObject().activeInHierarchy()) {
    gameObject().SetActive(false);
    return;
  }
  popup_motion::Close(*this, bg.Get(), *body, [this] { gameObject().SetActive(false); });
}

void RatePanel::PressedStarBtn(int index) {
  scoreRate = index;
  Sounds().PlaySound(SoundId::RateStar);
  for (std::size_t i = 0; i < stars.size(); ++i) {
    // Index 3 lights stars 0, 1 and 2 and darkens the rest, so a lower second choice also works.
    if (engine::GameObject* star = stars[i].Get()) star->SetActive(static_cast<int>(i) < index);
  }
}

void RatePanel::PressedRateBtn() {
  UserConfig::Instance().SetRate(true);
  if (scoreRate >= kReviewStars) {
    if (InAppReviewManager* review = InAppReviewManager::Instance()) review->RequestReview();
  }
  Hide();
}

}  // namespace dm
