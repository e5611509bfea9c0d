/*
 * Keeps a list of the tagged transforms inside the trigger and compares its length with the
 * filler's inside count. Enter and exit callbacks pass the same filter, change the list, then
 * raise one event. That event repeats on each counted change: with 3 inside points, the third and
 * the fourth entry both raise onTrue.
 */
#include "fluid/collider_trigger.h"

#include <algorithm>

#include "engine/physics/collider_2d.h"
#include "engine/scene/game_object.h"
#include "fluid/collider_filler.h"

namespace dm {

void ColliderTrigger::Apply(bool filled) {
  (filled ? onTrue : onFalse).Invoke();
}

bool ColliderTrigger::CheckFilled() const noexcept {
  const ColliderFiller* filler = colliderFiller.Get();
  // An empty area is never filled, even for a filler that placed no point.
  return filler && !inArea.empty() && inArea.size() >= static_cast<std::size_t>(filler->InsidePointsCount());
}

void ColliderTrigger::Start() {
  onFalse.Invoke();
}

bool ColliderTrigger::Counts(const engine::Collider2D& other) const {
  if (!check) return false;
  const engine::GameObject& object = other.gameObject();
  return std::any_of(tags.begin(), tags.end(),
                     [&object](const std::string& tag) { return object.CompareTag(tag); });
}

void ColliderTrigger::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!Counts(other)) return;
  const engine::Ref<engine::Transform> entering(other.transform());
  // Colliders on one object share a transform, so a second one entering adds nothing and raises no
  // event.
  if (std::find(inArea.begin(), inArea.end(), entering) != inArea.end()) return;
  inArea.push_back(entering);
  Apply(CheckFilled());
}

void ColliderTrigger::OnTriggerExit2D(engine::Collider2D& other) {
  if (!Counts(other)) return;
  const auto at = std::find(inArea.begin(), inArea.end(), engine::Ref<engine::Transform>(other.transform()));
  if (at == inArea.end()) return;
  inArea.erase(at);
  Apply(CheckFilled());
}

}  // namespace dm
