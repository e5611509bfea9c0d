/*
 * Turns a press and its release into two signals, each fired only if press_feedback accepts the
 * event and the component is active.
 */
#include "ui/controls/animated_pointer.h"

#include "ui/controls/press_feedback.h"

namespace dm {

void AnimatedPointer::OnPointerDown(const engine::ui::PointerEventData& event) {
  if (!press_feedback::Press(event, interactable, tf, isCLicked)) return;
  press_feedback::PlayButtonSound();
  if (isActiveAndEnabled()) m_OnPointDown.Invoke();
}

void AnimatedPointer::OnPointerUp(const engine::ui::PointerEventData& /*event*/) {
  if (!press_feedback::Release(interactable, tf, isCLicked)) return;
  if (isActiveAndEnabled()) m_OnPointUp.Invoke();
}

}  // namespace dm
