#include "ui/screens/popup_motion.h"

#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace dm::popup_motion {

void Open(engine::ui::Image* backdrop, engine::Transform& body) {
  // A popup shown again mid-close restarts its opening from the start.
  body.world().tweens().Kill(body);
  body.SetLocalScale(glm::vec3(0.0f));
  engine::tween::Scale(body, 1.0f, kBodyInSeconds).SetEase(engine::Ease::OutBack);
  if (backdrop) {
    body.world().tweens().Kill(*backdrop);
    glm::vec4 clear = backdrop->color();
    clear.a = 0.0f;
    backdrop->SetColor(clear);
    engine::tween::Fade(*backdrop, kBackdropAlpha, kBackdropInSeconds);
  }
}

void Close(const engine::Object& owner, engine::ui::Image* backdrop, engine::Transform& body,
           std::function<void()> onClosed) {
  body.world().tweens().Kill(body);
  if (backdrop) {
    body.world().tweens().Kill(*backdrop);
    engine::tween::Fade(*backdrop, 0.0f, kBackdropOutSeconds);
  }
  engine::tween::Scale(body, 0.0f, kBodyOutSeconds)
      .SetEase(engine::Ease::InBack)
      .OnComplete(owner, std::move(onClosed));
}

}  // namespace dm::popup_motion
