/*
 * Opens and closes popups by tweening the backdrop's alpha and the body's scale. Both directions
 * first kill the tweens running on these objects, so the latest call wins when a popup is reopened
 * or closed midway. Reduced motion sets the final size at once but keeps a tween of the same
 * length, so callbacks fire on the same schedule.
 */
#include "ui/screens/popup_motion.h"

#include "core/progress/user_config.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace dm::popup_motion {

bool ReducedMotion(engine::World& world) {
  // The store is checked first, so UserConfig is not asked in a world without one.
  return world.prefs() != nullptr && UserConfig::Instance().ReducedMotion();
}

engine::Tween& Open(engine::ui::Image* backdrop, engine::Transform& body, OpenTiming timing) {
  engine::World& world = body.world();
  // A popup shown again mid-close restarts its opening from the start.
  world.tweens().Kill(body);
  if (backdrop) {
    world.tweens().Kill(*backdrop);
    // Only the alpha is reset; the backdrop keeps its tint.
    glm::vec4 clear = backdrop->color();
    clear.a = 0.0f;
    backdrop->SetColor(clear);
    engine::tween::Fade(*backdrop, kBackdropAlpha, timing.backdropSeconds);
  }
  if (ReducedMotion(world)) {
    // Still a tween of the full length, so whatever waits for the opening waits as long as before.
    body.SetLocalScale(glm::vec3(1.0f));
    return engine::tween::Scale(body, 1.0f, timing.bodySeconds);
  }
  body.SetLocalScale(glm::vec3(0.0f));
  return engine::tween::Scale(body, 1.0f, timing.bodySeconds).SetEase(engine::Ease::OutBack);
}

void Close(const engine::Object& owner, engine::ui::Image* backdrop, engine::Transform& body,
           std::function<void()> onClosed) {
  engine::World& world = body.world();
  world.tweens().Kill(body);
  if (backdrop) {
    world.tweens().Kill(*backdrop);
    // Fades from the present alpha, so closing during the opening does not flash the backdrop to
    // full.
    engine::tween::Fade(*backdrop, 0.0f, kBackdropOutSeconds);
  }
  if (ReducedMotion(world)) {
    body.SetLocalScale(glm::vec3(0.0f));
    // The body is already at zero; this tween serves as the 0.25 s timer that runs onClosed.
    engine::tween::Scale(body, 0.0f, kBodyOutSeconds).OnComplete(owner, std::move(onClosed));
    return;
  }
  engine::tween::Scale(body, 0.0f, kBodyOutSeconds)
      .SetEase(engine::Ease::InBack)
      .OnComplete(owner, std::move(onClosed));
}

}  // namespace dm::popup_motion
