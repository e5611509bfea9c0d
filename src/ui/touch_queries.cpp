/*
 * Each query checks the touch count before it reads touch 0, so a frame without a finger gives
 * false or a zero position.
 */
#include "ui/touch_queries.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace dm {

bool TouchQueries::OnPointerDown() const noexcept {
  return touches->touchCount() > 0 && touches->GetTouch(0).phase == engine::TouchPhase::Began;
}

bool TouchQueries::OnPointerUp() const noexcept {
  return touches->touchCount() > 0 && touches->GetTouch(0).phase == engine::TouchPhase::Ended;
}

bool TouchQueries::IsPoiterUI() const {
  // ui is tested before the call because it may be null.
  return touches->touchCount() > 0 && ui && ui->IsPointerOverUI(0);
}

glm::vec3 TouchQueries::PositionTouch() const noexcept {
  if (touches->touchCount() == 0) return glm::vec3(0.0f);
  return {touches->GetTouch(0).positionYUp, 0.0f};
}

}  // namespace dm
