/*
 * Routes pointer down and up to press_feedback for the shrink effect, while a tap and a Press from
 * code both end in ClickAction.
 */
#include "ui/controls/animated_button.h"

#include "ui/controls/press_feedback.h"

namespace dm {

void AnimatedButton::OnPointerDown(const engine::ui::PointerEventData& event) {
  press_feedback::Press(event, interactable, tf, isCLicked);
}

void AnimatedButton::OnPointerUp(const engine::ui::PointerEventData& /*event*/) {
  press_feedback::Release(interactable, tf, isCLicked);
}

void AnimatedButton::OnPointerClick(const engine::ui::PointerEventData& /*event*/) {
  if (interactable && isActiveAndEnabled()) ClickAction();
}

void AnimatedButton::Press() {
  if (isActiveAndEnabled()) ClickAction();
}

void AnimatedButton::ClickAction() {
  // Comes before the signal, so the sound request does not depend on what listeners do.
  press_feedback::PlayButtonSound();
  m_OnClick.Invoke();
}

}  // namespace dm
