/*
 * Presents one body interface over three situations: no simulation, a Box2D body, or a slot in the
 * liquid solver. Setters such as SetVelocity and SetDrag keep the value in a member and also pass
 * it to whichever simulation holds the body, while getters prefer the live value. OnEnable and
 * OnDisable join and leave the PhysicsWorld2D, which maintains the body pointer and the fluid
 * slot. Changes that affect mass go through ApplyMass, since Box2D replaces a set mass whenever it
 * recomputes.
 */
#include "engine/physics/rigidbody_2d.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
  assert(!body && !InFluid() && "a body is destroyed in OnDisable before its component goes");
}

void Rigidbody2D::OnEnable() {
  if (physics) return;
  PhysicsWorld2D* found = PhysicsWorld2D::Of(world());
  if (!found) {
    // The flag is never reset, so an object that is enabled repeatedly logs this once.
    if (!warnedNoPhysics) {
      warnedNoPhysics = true;
      log::Warn(detail::kPhysicsLog,
                "Rigidbody2D on '{}' found no PhysicsWorld2D; make one for the World first",
                gameObject().Name());
    }
    return;
  }
  found->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
  if (physics) physics->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
  if (type == value) return;
  // Has to happen while the type is still dynamic; a Box2D body gained here is then switched
  // below.
  if (InFluid()) physics->MoveToBox2D(*this);  // only dynamic bodies flow
  type = value;
  if (!body) return;
  switch (value) {
    case RigidbodyType2D::Dynamic:
      body->SetType(b2_dynamicBody);
      break;
    case RigidbodyType2D::Kinematic:
      body->SetType(b2_kinematicBody);
      break;
    case RigidbodyType2D::Static:
      body->SetType(b2_staticBody);
      break;
  }
  // Box2D's SetType recomputes mass from the fixtures, which would lose a mass set by hand.
  ApplyMass();
}

void Rigidbody2D::SetSimulated(bool value) {
  if (isSimulated == value) return;
  isSimulated = value;
  if (physics) physics->SetBodySimulated(*this, value);
}

glm::vec2 Rigidbody2D::velocity() const noexcept {
  if (InFluid()) return physics->state->fluid.velocity[fluidSlot];
  return body ? detail::ToGlm(body->GetLinearVelocity()) : storedVelocity;
}

void Rigidbody2D::SetVelocity(glm::vec2 value) {
  // Kept for when there is no body; steps don't write to it here, so velocity() asks the
  // simulation first.
  storedVelocity = value;
  if (InFluid()) physics->state->fluid.velocity[fluidSlot] = value;
  if (body) body->SetLinearVelocity(detail::ToB2(value));
}

float Rigidbody2D::angularVelocity() const noexcept {
  return body ? glm::degrees(body->GetAngularVelocity()) : storedAngularVelocity;
}

// Box2D keeps a set spin even on a body with fixed rotation, so a frozen rotation takes none.
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (HasConstraint(frozen, RigidbodyConstraints2D::FreezeRotation)) degreesPerSecond = 0.0f;
  storedAngularVelocity = degreesPerSecond;
  if (body) body->SetAngularVelocity(glm::radians(degreesPerSecond));
}

void Rigidbody2D::SetDrag(float value) {
  linearDrag = value;
  if (InFluid()) physics->state->fluid.drag[fluidSlot] = value;
  if (body) body->SetLinearDamping(value);
}

void Rigidbody2D::SetAngularDrag(float value) {
  angularDamping = value;
  if (body) body->SetAngularDamping(value);
}

void Rigidbody2D::SetGravityScale(float value) {
  gravityFactor = value;
  ApplyGravityScale();
}

// A frozen y would otherwise sink a little each step before being put back.
void Rigidbody2D::ApplyGravityScale() {
  // gravityFactor stays untouched, so gravityScale() reports what was set and the pull returns
  // once y is released.
  const bool holdY = HasConstraint(frozen, RigidbodyConstraints2D::FreezePositionY);
  if (InFluid()) physics->state->fluid.gravityScale[fluidSlot] = holdY ? 0.0f : gravityFactor;
  if (!body) return;
  body->SetGravityScale(holdY ? 0.0f : gravityFactor);
}

void Rigidbody2D::SetUseAutoMass(bool value) {
  autoMass = value;
  ApplyMass();
}

float Rigidbody2D::mass() const noexcept {
  if (InFluid()) return physics->state->fluid.mass[fluidSlot];
  if (body) return body->GetMass();
  // Auto mass has no fixtures to add up without a body, hence 0.
  return autoMass ? 0.0f : fixedMass;
}

void Rigidbody2D::SetMass(float value) {
  // Written as a negation so that NaN is refused along with zero and negatives.
  if (!(value > 0.0f)) {
    log::Warn(detail::kPhysicsLog, "mass {} on '{}' ignored: it must be above 0", value, gameObject().Name());
    return;
  }
  fixedMass = value;
  autoMass = false;
  ApplyMass();
}

// Box2D recomputes mass from the fixtures whenever they change; a set mass is laid over that, scaling
// the rotational inertia by the same factor so the shape still decides how the body turns.
void Rigidbody2D::ApplyMass() {
  if (InFluid()) {
    physics->RefreshFluidParticle(*this);
    return;
  }
  if (!body || type != RigidbodyType2D::Dynamic) return;
  // Goes back to the fixtures' own mass first; otherwise a second call would scale values that
  // were already overridden.
  body->ResetMassData();
  if (autoMass) return;
  b2MassData data;
  body->GetMassData(&data);
  const float centreTerm = b2Dot(data.center, data.center);
  const float factor = data.mass > 0.0f ? fixedMass / data.mass : 0.0f;
  data.I = (data.I - data.mass * centreTerm) * factor + fixedMass * centreTerm;
  data.mass = fixedMass;
  body->SetMassData(&data);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D value) {
  frozen = value;
  if (InFluid()) physics->RefreshFluidParticle(*this);
  if (!body) return;
  body->SetFixedRotation(HasConstraint(value, RigidbodyConstraints2D::FreezeRotation));
  ApplyGravityScale();
  // Needed after SetFixedRotation, which makes Box2D recompute the mass data.
  ApplyMass();
}

void Rigidbody2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> value) {
  material = value;
  // Without physics the material is only remembered.
  if (!physics) return;
  for (Collider2D* collider : colliders) physics->UpdateSurface(*collider);
}

glm::vec2 Rigidbody2D::position() const noexcept {
  if (InFluid()) return physics->state->fluid.position[fluidSlot];
  return body ? detail::ToGlm(body->GetPosition()) : glm::vec2(transform().position());
}

// The exact float comparison is intended: it holds only while the angle is still the one set from
// degrees, and any other angle is converted.
float Rigidbody2D::DegreesOf(float radians) const noexcept {
  return radians == exactRadians ? exactDegrees : glm::degrees(radians);
}

float Rigidbody2D::rotation() const noexcept {
  return body ? DegreesOf(body->GetAngle()) : transform().eulerAngles().z;
}

// Only records the target for the next step, and a later call replaces it. Without an enabled
// Box2D body the request is dropped, not kept.
void Rigidbody2D::MoveRotation(float degrees) {
  if (body && body->IsEnabled()) pendingRotation = degrees;
}

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
  if (InFluid()) {
    if (!isSimulated) return;
    detail::PhysicsState& physicsState = *physics->state;
    // The liquid takes impulses only, so a force is multiplied by the step length: 10 over 0.02 s
    // adds 0.2. Several calls add up.
    const glm::vec2 impulse = mode == ForceMode2D::Impulse ? force : force * physicsState.lastStep;
    physicsState.fluid.pendingImpulse[fluidSlot] += impulse;
    return;
  }
  if (!body || !body->IsEnabled()) return;
  if (mode == ForceMode2D::Impulse) {
    body->ApplyLinearImpulseToCenter(detail::ToB2(force), true);
  } else {
    // The true wakes a sleeping body; Box2D would otherwise discard the force.
    body->ApplyForceToCenter(detail::ToB2(force), true);
  }
}

// Without a Box2D body this is false, so a flowing or disabled body reports itself awake.
bool Rigidbody2D::IsSleeping() const noexcept {
  return body && !body->IsAwake();
}

void Rigidbody2D::WakeUp() {
  if (body) body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Box2D also clears the body's velocity and gathered forces when it is put to sleep.
  if (body) body->SetAwake(false);
}

}  // namespace engine
