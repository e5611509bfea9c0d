/*
 * Closes a finished ad in two updates: one presses the close button and stores the point, the next
 * releases it there.
 */
#include "app/ad_overlay_passer.h"

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "sdk/ads/local_ad_sdks.h"

namespace dm::app {

void AdOverlayPasser::Update() {
  engine::Input* input = world().services().Find<engine::Input>();
  if (!input) return;
  // The release comes before any look at the overlay, so the press still ends if the ad has gone
  // by then.
  if (releaseAt) {
    input->InjectPointer(*releaseAt, engine::PointerAction::Up);
    releaseAt.reset();
    return;
  }
  const sdk::LocalAdSdks* ads = world().services().Find<sdk::LocalAdSdks>();
  const sdk::LocalAdOverlay* overlay = ads ? ads->overlay.Get() : nullptr;
  if (!overlay) return;
  const std::optional<double> left = overlay->CountdownLeft();
  const std::optional<glm::vec2> close = overlay->CloseButtonPoint();
  if (!left || *left > 0.0 || !close) return;
  // The overlay speaks screen pixels with y up; pointers are injected with y down.
  const glm::vec2 at(close->x, input->screenSize().y - close->y);
  input->InjectPointer(at, engine::PointerAction::Down);
  releaseAt = at;
}

}  // namespace dm::app
