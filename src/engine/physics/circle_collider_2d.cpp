/*
 * Keeps a circle's radius and derives its world size, bounds and physics shape from it. The
 * queries read the current transform, while EmitShapes uses the centre and scale of the placement
 * it is handed.
 */
#include "engine/physics/circle_collider_2d.h"

#include "engine/core/log.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

void CircleCollider2D::SetRadius(float value) {
  // The negated test also refuses NaN, which a plain "value < 0" would let through.
  if (!(value >= 0.0f)) {
    log::Warn(detail::kPhysicsLog, "circle radius {} on '{}' ignored: it must be 0 or more", value,
              gameObject().Name());
    return;
  }
  if (localRadius == value) return;
  localRadius = value;
  ShapeChanged();
}

float CircleCollider2D::WorldRadius() const noexcept {
  return localRadius * RadiusScale();
}

glm::vec2 CircleCollider2D::WorldCenter() const noexcept {
  return glm::vec2(transform().TransformPoint(glm::vec3(offset(), 0.0f)));
}

ColliderBounds CircleCollider2D::bounds() const {
  const float reach = WorldRadius();
  // Rotation cannot change a circle's extent, so the radius serves for both axes.
  return {glm::vec3(WorldCenter(), transform().position().z), glm::vec3(reach, reach, 0.0f)};
}

void CircleCollider2D::EmitShapes(const detail::Placement& placement, detail::ShapeSink& sink) const {
  sink.AddCircle(placement.Apply(offset()), localRadius * placement.radiusScale);
}

}  // namespace engine
