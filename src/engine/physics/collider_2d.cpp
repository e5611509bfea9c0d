/*
 * Holds the state colliders share and passes changes on to the PhysicsWorld2D. Setters store the
 * new value before they notify physics, and without a physics world they only store it. OnEnable
 * joins the world and OnDisable leaves it, which must happen before destruction.
 */
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

Collider2D::~Collider2D() {
  assert(!attached && "a collider is detached in OnDisable before it goes");
}

void Collider2D::OnEnable() {
  if (physics) return;
  PhysicsWorld2D* found = PhysicsWorld2D::Of(world());
  if (!found) {
    // Warns once per collider, however often it is enabled without a physics world.
    if (!warnedNoPhysics) {
      warnedNoPhysics = true;
      log::Warn(detail::kPhysicsLog, "collider on '{}' found no PhysicsWorld2D; make one for the World first",
                gameObject().Name());
    }
    return;
  }
  found->AddCollider(*this);
}

void Collider2D::OnDisable() {
  if (physics) physics->RemoveCollider(*this);
}

void Collider2D::SetIsTrigger(bool value) {
  if (trigger == value) return;
  trigger = value;
  if (physics) physics->RebuildAsRemoval(*this);
}

void Collider2D::SetOffset(glm::vec2 value) {
  if (shapeOffset == value) return;
  shapeOffset = value;
  ShapeChanged();
}

void Collider2D::SetNeighbourTouchEvents(bool value) {
  if (neighbourEvents == value) return;
  neighbourEvents = value;
  // Only a fluid collider with a body has a particle to refresh.
  if (physics && fluid && body) physics->RefreshFluidParticle(*body);
}

void Collider2D::SetDensity(float value) {
  // The negated test refuses NaN as well as negative values.
  if (!(value >= 0.0f)) {
    log::Warn(detail::kPhysicsLog, "density {} on '{}' ignored: it must be 0 or more", value,
              gameObject().Name());
    return;
  }
  massDensity = value;
  if (physics) physics->UpdateSurface(*this);
}

void Collider2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> value) {
  material = value;
  if (physics) physics->UpdateSurface(*this);
}

bool Collider2D::IsSimulated() const noexcept {
  // Fluid is decided before the fixture test, so a fluid collider can count as simulated without
  // fixtures.
  if (attached && fluid) return body->simulated();
  if (!attached || fixtures.empty()) return false;
  // Without a body, having fixtures is enough.
  return !body || body->simulated();
}

void Collider2D::ShapeChanged() {
  if (physics) physics->Refit(*this);
}

float Collider2D::RadiusScale() const noexcept {
  const glm::vec3 scale = transform().lossyScale();
  // Mirroring must not give a negative radius: a scale of (-3, 2) yields 3.
  return std::max(std::abs(scale.x), std::abs(scale.y));
}

}  // namespace engine
