/*
 * Ends a drop's life by two independent routes: a delayed call scheduled once at start, and a
 * position check in each frame.
 */
#include "fluid/drops/drop_destroyer.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm::drops {

void DropDestroyer::Start() {
  // The lifetime is read once, here, so later changes to it have no effect.
  if (destroyAfterSeconds > -1.0f) {
    Invoke([this] { world().Destroy(gameObject()); }, static_cast<double>(destroyAfterSeconds));
  }
}

void DropDestroyer::Update() {
  if (!destroyOutsideBound) return;
  const glm::vec3 at = transform().position();
  if (at.x < minX || at.x > maxX || at.y < minY || at.y > maxY) world().Destroy(gameObject());
}

}  // namespace dm::drops
