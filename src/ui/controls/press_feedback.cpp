/*
 * Scales a held control's graphic down and back up, with the caller's isCLicked flag as the only
 * state linking Press to Release.
 */
#include "ui/controls/press_feedback.h"

#include "core/services/sound_service.h"

namespace dm::press_feedback {

bool Press(const engine::ui::PointerEventData& event, bool interactable,
           const engine::Ref<engine::Transform>& tf, bool& isCLicked) {
  if (event.button != engine::PointerButton::Primary || !interactable) return false;
  // A repeated press while the flag is set still returns true but leaves the scale alone, so 1.0
  // becomes 0.9 and not 0.81.
  if (engine::Transform* graphic = tf.Get(); graphic && !isCLicked) {
    graphic->SetLocalScale(graphic->localScale() * kPressedScale);
  }
  isCLicked = true;
  return true;
}

bool Release(bool interactable, const engine::Ref<engine::Transform>& tf, bool& isCLicked) {
  if (!interactable) return false;
  if (engine::Transform* graphic = tf.Get(); graphic && isCLicked) {
    graphic->SetLocalScale(graphic->localScale() / kPressedScale);
  }
  isCLicked = false;
  return true;
}

void PlayButtonSound() {
  Sounds().PlaySound(SoundId::Button);
}

}  // namespace dm::press_feedback
