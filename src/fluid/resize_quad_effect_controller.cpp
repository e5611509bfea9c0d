/*
 * Particle reports are folded into a running min/max box, and Widen copies that box into
 * cullingRect when it differs from the last copy. Update empties the box for the next round, while
 * cullingRect stands until a new report arrives. The static calls reach the quad through Instance,
 * which adopts a scene object when Awake has registered none.
 */
#include "fluid/resize_quad_effect_controller.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm {

ResizeQuadEffectController* ResizeQuadEffectController::Instance() {
  if (ResizeQuadEffectController* registered = instance.Get()) return registered;
  if (!engine::World::Exists()) return nullptr;
  engine::World& world = engine::World::Current();
  // Every visible particle asks; a scene without a quad is searched once per frame, not once per particle.
  const std::int64_t frame = world.time().frameCount;
  // Only failed searches set this mark, so a frame that finds a quad leaves it alone.
  if (frame == lastSearchFrame) return nullptr;
  ResizeQuadEffectController* found = world.FindObjectOfType<ResizeQuadEffectController>();
  if (!found) {
    lastSearchFrame = frame;
    return nullptr;
  }
  instance = found;
  return found;
}

void ResizeQuadEffectController::setMinMaxParticlePosition(const glm::vec3& position, float radius) {
  if (ResizeQuadEffectController* quad = Instance()) quad->Widen(position, radius);
}

void ResizeQuadEffectController::Widen(const glm::vec3& position, float reportedRadius) noexcept {
  minX = std::min(minX, position.x);
  minY = std::min(minY, position.y);
  maxX = std::max(maxX, position.x);
  maxY = std::max(maxY, position.y);
  // After a reset the first report sets both corners: (2, 3) gives {2, 3, 2, 3}, and a second at
  // (5, 1) gives {2, 1, 5, 3}. Reports inside the box change nothing, radius included.
  if (minX == lminX && minY == lminY && maxX == lmaxX && maxY == lmaxY) return;
  lminX = minX;
  lminY = minY;
  lmaxX = maxX;
  lmaxY = maxY;
  cullingRect = {minX, minY, maxX, maxY};
  radius = reportedRadius;
}

void ResizeQuadEffectController::resetMinMax() noexcept {
  minX = std::numeric_limits<float>::infinity();
  minY = std::numeric_limits<float>::infinity();
  maxX = -std::numeric_limits<float>::infinity();
  maxY = -std::numeric_limits<float>::infinity();
}

void ResizeQuadEffectController::SetSorting(int order) {
  sorting = order;
  if (engine::Renderer* renderer = gameObject().GetComponent<engine::Renderer>()) {
    renderer->SetSortingOrder(order);
  }
}

void ResizeQuadEffectController::Awake() {
  if (!instance) instance = this;
}

void ResizeQuadEffectController::Update() {
  resetMinMax();
}

}  // namespace dm
