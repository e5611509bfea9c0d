/*
 * Carries poses between scene transforms and Box2D bodies around a physics step. Before it,
 * colliders are brought in line with their objects, and bodies take over changed transforms, turn
 * requested rotations into angular velocity and lose their speed along frozen axes. After it,
 * PullBodiesAfterStep settles rotations and frozen axes and writes awake bodies back to their
 * transforms. It relies on values that PushBodiesBeforeStep left on each Rigidbody2D, so the two
 * belong on either side of the same step.
 */
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

// Roots read and write their local fields directly: no matrices on the common path.
glm::vec3 detail::PoseOf(const Transform& transform) noexcept {
  if (!transform.parent()) {
    return {transform.localPosition().x, transform.localPosition().y, transform.localEulerAngles().z};
  }
  const glm::vec3 position = transform.position();
  return {position.x, position.y, transform.eulerAngles().z};
}

namespace {

// Only x, y and the z angle come from the simulation; depth and the other two angles are read back
// and kept.
void WritePose(Transform& transform, b2Vec2 position, float degrees) noexcept {
  if (!transform.parent()) {
    const glm::vec3 local = transform.localPosition();
    transform.SetLocalPosition({position.x, position.y, local.z});
    const glm::vec3 euler = transform.localEulerAngles();
    transform.SetLocalEulerAngles({euler.x, euler.y, degrees});
    return;
  }
  const glm::vec3 world = transform.position();
  transform.SetPosition({position.x, position.y, world.z});
  const glm::vec3 euler = transform.eulerAngles();
  transform.SetEulerAngles({euler.x, euler.y, degrees});
}

// The axes are asked about separately because HasConstraint wants every flag: FreezePositionX (1)
// tested against FreezePosition (3) gives 1, not 3, and would fail.
bool FreezesPosition(RigidbodyConstraints2D constraints) noexcept {
  return HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionX) ||
         HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionY);
}

}  // namespace

// Layer changes, rescaled objects and re-parented colliders are noticed here, once per step.
void PhysicsWorld2D::SyncCollidersBeforeStep() {
  for (Collider2D* collider : state->colliders) {
    if (!collider->attached) continue;
    // The liquid refits its particles itself, and ClassifyBodies has just moved out every particle whose
    // object left the liquid's layer: the rest are still on it.
    if (collider->fluid) continue;
    const int layer = detail::FilterLayerOf(collider->gameObject().layer());
    if (layer != collider->cachedLayer) {
      collider->cachedLayer = layer;
      Refilter(*collider);
    }
    const bool onBodyObject = collider->body && &collider->body->gameObject() == &collider->gameObject();
    // The ancestry is compared only when the collider has no body or its body sits on another
    // object.
    if (!onBodyObject && detail::AncestryOf(collider->transform()) != collider->ancestrySignature) {
      Reresolve(*collider);
      continue;
    }
    const std::optional<detail::Placement> placement = detail::PlacementOf(*collider, collider->body);
    if (!placement) {
      // Without a placement the collider is resolved anew; with one, it is refitted only if the
      // fit has changed, so an unchanged collider keeps its fixtures.
      Reresolve(*collider);
    } else if (!collider->IsFittedTo(*placement)) {
      RefitWith(*collider, *placement);
    }
  }
}

void PhysicsWorld2D::PushPose(Rigidbody2D& rb, glm::vec3 pose) {
  const float radians = glm::radians(pose.z);
  rb.body->SetTransform({pose.x, pose.y}, radians);
  rb.syncedPose = pose;
  rb.exactRadians = radians;
  rb.exactDegrees = pose.z;
  // SetTransform does not wake a body, so a sleeping one moved into the air would hang there.
  if (rb.type == RigidbodyType2D::Dynamic) rb.body->SetAwake(true);
}

void PhysicsWorld2D::PushBodiesBeforeStep(float dt) {
  for (Rigidbody2D* rb : state->bodies) {
    b2Body* body = rb->body;
    const glm::vec3 pose = detail::PoseOf(rb->transform());
    // A difference means the transform was changed since the last sync. This comes first so that
    // the angle and position read below are already the new ones.
    if (pose != rb->syncedPose) PushPose(*rb, pose);
    if (!body->IsEnabled()) {
      // A turn asked of a disabled body is dropped rather than left to fire when it is enabled
      // again.
      rb->pendingRotation.reset();
      continue;
    }
    if (rb->pendingRotation) {
      rb->angularVelocityBeforeTurn = body->GetAngularVelocity();
      // The speed that covers the remaining angle in one step: 9 degrees in 0.02 s is 0.157 /
      // 0.02, about 7.85 rad/s. It needs a dt above zero.
      body->SetAngularVelocity((glm::radians(*rb->pendingRotation) - body->GetAngle()) / dt);
    }
    if (FreezesPosition(rb->frozen)) {
      // Taken after any pushed pose, so moving a frozen object through its transform still holds.
      rb->positionBeforeStep = detail::ToGlm(body->GetPosition());
      b2Vec2 velocity = body->GetLinearVelocity();
      if (HasConstraint(rb->frozen, RigidbodyConstraints2D::FreezePositionX)) velocity.x = 0.0f;
      if (HasConstraint(rb->frozen, RigidbodyConstraints2D::FreezePositionY)) velocity.y = 0.0f;
      body->SetLinearVelocity(velocity);
    }
  }
}

void PhysicsWorld2D::PullBodiesAfterStep() {
  for (Rigidbody2D* rb : state->bodies) {
    b2Body* body = rb->body;
    if (!body->IsEnabled() || rb->type == RigidbodyType2D::Static) continue;
    if (rb->pendingRotation) {
      // The turn ran on angular velocity; land exactly on the angle asked for.
      const float target = glm::radians(*rb->pendingRotation);
      body->SetTransform(body->GetPosition(), target);
      // Gives back the spin saved before the turn; otherwise the body would go on rotating at the
      // speed used to reach the angle.
      body->SetAngularVelocity(rb->angularVelocityBeforeTurn);
      // The angle is kept in both units, as converting radians back to degrees can be off by
      // rounding.
      rb->exactRadians = target;
      rb->exactDegrees = *rb->pendingRotation;
      rb->pendingRotation.reset();
    }
    if (FreezesPosition(rb->frozen)) {
      // Box2D has no per-axis lock: the solver may nudge a frozen axis, which is undone here.
      b2Vec2 position = body->GetPosition();
      b2Vec2 velocity = body->GetLinearVelocity();
      if (HasConstraint(rb->frozen, RigidbodyConstraints2D::FreezePositionX)) {
        position.x = rb->positionBeforeStep.x;
        velocity.x = 0.0f;
      }
      if (HasConstraint(rb->frozen, RigidbodyConstraints2D::FreezePositionY)) {
        position.y = rb->positionBeforeStep.y;
        velocity.y = 0.0f;
      }
      // SetTransform also updates the body's broad-phase proxies, so it is called only if a frozen
      // axis really drifted, say from 3 to 3.01.
      if (position != body->GetPosition()) body->SetTransform(position, body->GetAngle());
      body->SetLinearVelocity(velocity);
    }
    if (!body->IsAwake()) continue;
    Transform& transform = rb->transform();
    WritePose(transform, body->GetPosition(), rb->DegreesOf(body->GetAngle()));
    // Read back instead of copied from the body: writing through a parent can round the values,
    // and the exact comparison before the next step would take that for a move made by someone
    // else.
    rb->syncedPose = detail::PoseOf(transform);
  }
}

}  // namespace engine
