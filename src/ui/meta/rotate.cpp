/*
 * Keeps its own running angle from Start onwards and writes it back every frame, replacing
 * rotation set elsewhere.
 */
#include "ui/meta/rotate.h"

#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace dm {

void Rotate::Start() {
  angle = transform().eulerAngles();
}

void Rotate::Update() {
  angle.y += kDegreesPerSecond * world().time().deltaTime;
  transform().SetEulerAngles(angle);
}

}  // namespace dm
