// Liquid bodies: which bodies the particle solver takes, how they move between it and Box2D, and the
// fluid part of the fixed step.

#include <algorithm>
#include <cassert>
#include <numbers>

#include "engine/core/log.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

constexpr std::size_t kReceiverRoom = 64;  // components told of one contact, nested deliveries included
constexpr std::size_t kFixtureRoom = 32;   // shapes around one particle

std::uint8_t FrozenAxesOf(RigidbodyConstraints2D constraints) noexcept {
  std::uint8_t axes = 0;
  if (HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionX)) axes |= 1u;
  if (HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionY)) axes |= 2u;
  return axes;
}

// Particles never turn, so only the position is read: no Euler angles on the per-particle path.
glm::vec2 FluidPositionOf(const Transform& transform) noexcept {
  if (!transform.parent()) return glm::vec2(transform.localPosition());
  return glm::vec2(transform.position());
}

}  // namespace

float PhysicsWorld2D::FluidMassOf(const Rigidbody2D& body, const Collider2D& collider, float radius) {
  if (!body.useAutoMass()) return body.fixedMass;
  const float area = std::numbers::pi_v<float> * radius * radius;
  return std::max(collider.density() * area, 1e-6f);
}

void PhysicsWorld2D::SetFluidLayer(int layer) {
  if (layer < -1 || layer >= kLayerCount) {
    log::Warn(detail::kPhysicsLog, "SetFluidLayer({}) ignored: use a layer from 0 to {}, or -1 for none",
              layer, kLayerCount - 1);
    return;
  }
  state->fluidLayer = layer;
  state->layerChangesSeen = ~std::uint64_t{0};  // every particle is looked at again
}

int PhysicsWorld2D::fluidLayer() const noexcept {
  return state->fluidLayer;
}

void PhysicsWorld2D::ReserveFluidParticles(std::size_t count) {
  const std::size_t total = state->fluid.Count() + count;
  state->fluid.Reserve(total);
  // A particle touches its cup, a removal area and a few neighbours at most.
  state->pairs.Reserve(total * 4);
  state->dirtyPairs.reserve(total * 4);
  state->deliveringPairs.reserve(total * 4);
  state->removalPairs.reserve(total);
  // Activated particles join as Box2D bodies for the moment before their first step.
  state->bodies.reserve(state->bodies.size() + count);
  state->colliders.reserve(state->colliders.size() + count);
  state->receivers.reserve(std::max<std::size_t>(state->receivers.capacity(), kReceiverRoom));
  state->fixtureScratch.reserve(std::max<std::size_t>(state->fixtureScratch.capacity(), kFixtureRoom));
  state->fluidFixtures.reserve(detail::kMostFixturesGoneThrough + 1);
}

std::size_t PhysicsWorld2D::FluidParticleCount() const noexcept {
  return state->fluid.Count();
}

std::size_t PhysicsWorld2D::FluidPairCount() const noexcept {
  return state->fluid.PairCount();
}

bool PhysicsWorld2D::IsFluidCandidate(const Rigidbody2D& rb) const {
  if (state->fluidLayer < 0 || rb.type != RigidbodyType2D::Dynamic) return false;
  if (rb.gameObject().layer() != state->fluidLayer || rb.colliders.size() != 1) return false;
  const Collider2D* collider = rb.colliders.front();
  if (collider->trigger || collider->shapeOffset != glm::vec2(0.0f)) return false;
  if (&collider->gameObject() != &rb.gameObject()) return false;
  return dynamic_cast<const CircleCollider2D*>(collider) != nullptr;
}

// Bodies change sides before the step, so a particle activated this frame flows in its first step.
void PhysicsWorld2D::ClassifyBodies() {
  if (state->fluidLayer >= 0) {
    for (std::size_t i = state->bodies.size(); i-- > 0;) {
      Rigidbody2D* rb = state->bodies[i];
      if (IsFluidCandidate(*rb)) MoveToFluid(*rb);
    }
  }
  detail::FluidSolver& fluid = state->fluid;
  // A flowing body keeps its circle (losing or adding a shape moves it at once) and leaves when it stops
  // being dynamic, so only a change of its object's layer, which the physics does not hear of, can take it
  // out here: the particles are looked at only when some layer changed.
  if (world->LayerChanges() == state->layerChangesSeen) return;
  state->layerChangesSeen = world->LayerChanges();
  for (std::size_t i = fluid.Count(); i-- > 0;) {
    Rigidbody2D* rb = fluid.owners[i];
    if (rb->gameObject().layer() != state->fluidLayer || rb->type != RigidbodyType2D::Dynamic)
      MoveToBox2D(*rb);
  }
}

void PhysicsWorld2D::MoveToFluid(Rigidbody2D& rb) {
  Collider2D& collider = *rb.colliders.front();
  b2Body* body = rb.body;
  const glm::vec2 at = detail::ToGlm(body->GetPosition());
  const glm::vec2 moving = detail::ToGlm(body->GetLinearVelocity());
  const std::size_t mark = BeginRemoval();
  for (b2Fixture* fixture : collider.fixtures) body->DestroyFixture(fixture);
  collider.fixtures.clear();
  state->world.DestroyBody(body);
  rb.body = nullptr;
  rb.pendingRotation.reset();
  state->bodies[rb.bodySlot] = state->bodies.back();
  state->bodies[rb.bodySlot]->bodySlot = rb.bodySlot;
  state->bodies.pop_back();
  EndRemoval(mark);
  collider.fluid = true;
  // Its layer may have changed this frame (that is what can bring a body here), after the last refilter.
  collider.cachedLayer = detail::FilterLayerOf(collider.gameObject().layer());
  detail::FluidParticleDef def;
  def.owner = &rb;
  def.collider = &collider;
  def.transform = &rb.transform();
  def.colliderKey = detail::PackId(collider.Id());
  def.position = at;
  def.velocity = moving;
  def.layer = collider.cachedLayer;
  def.enabled = rb.isSimulated;
  def.neighbourEvents = collider.neighbourTouchEvents();
  rb.fluidSlot = state->fluid.Add(def);
  rb.syncedPose = {at, rb.syncedPose.z};
  RefreshFluidParticle(rb);
}

void PhysicsWorld2D::DropFluidSlot(Rigidbody2D& rb) {
  const std::size_t slot = rb.fluidSlot;
  rb.storedVelocity = state->fluid.velocity[slot];
  if (Rigidbody2D* moved = state->fluid.Remove(slot)) moved->fluidSlot = slot;
  rb.fluidSlot = detail::kNoFluidSlot;
  for (Collider2D* collider : rb.colliders) collider->fluid = false;
}

// The colliders are taken over again by the new Box2D body; their touches end as a removal.
void PhysicsWorld2D::MoveToBox2D(Rigidbody2D& rb) {
  EndFluidTouches(rb.fluidSlot);
  DropFluidSlot(rb);
  for (Collider2D* collider : rb.colliders) {
    collider->attached = false;
    collider->body = nullptr;
  }
  rb.colliders.clear();
  AddBody(rb);
}

// Like RemoveBody for a Box2D body: touches end now, live colliders fall back to the next body up.
void PhysicsWorld2D::RemoveFluidBody(Rigidbody2D& rb) {
  EndFluidTouches(rb.fluidSlot);
  DropFluidSlot(rb);
  auto& leaving = state->reattaching;
  const std::size_t base = leaving.size();
  for (Collider2D* collider : rb.colliders) {
    leaving.emplace_back(collider);
    collider->attached = false;
    collider->body = nullptr;
  }
  rb.colliders.clear();
  rb.physics = nullptr;
  ReattachLeaving(base, rb);
}

void PhysicsWorld2D::SetFluidSimulated(Rigidbody2D& rb, bool simulated) {
  detail::FluidSolver& fluid = state->fluid;
  const std::size_t slot = rb.fluidSlot;
  // Queries before the next step must find the particle where it now is, or no longer find it.
  fluid.InvalidateGrid();
  if (simulated) {
    const glm::vec2 at = FluidPositionOf(rb.transform());
    fluid.position[slot] = at;
    fluid.previous[slot] = at;
    fluid.synced[slot] = at;
    fluid.enabled[slot] = 1;
    return;
  }
  EndFluidTouches(slot);
  fluid.enabled[slot] = 0;
}

// Settings the body and its circle hold, copied into the solver's arrays.
void PhysicsWorld2D::RefreshFluidParticle(Rigidbody2D& rb) {
  detail::FluidSolver& fluid = state->fluid;
  const std::size_t slot = rb.fluidSlot;
  const auto& circle = static_cast<const CircleCollider2D&>(*rb.colliders.front());
  const Transform& transform = circle.transform();
  const float radius = circle.WorldRadius();
  fluid.radius[slot] = radius;
  fluid.cachedScale[slot] = transform.localScale();
  fluid.cachedParent[slot] = transform.parent();
  fluid.mass[slot] = FluidMassOf(rb, circle, radius);
  const bool holdY = HasConstraint(rb.frozen, RigidbodyConstraints2D::FreezePositionY);
  fluid.gravityScale[slot] = holdY ? 0.0f : rb.gravityFactor;
  fluid.drag[slot] = rb.linearDrag;
  fluid.frozenAxes[slot] = FrozenAxesOf(rb.frozen);
  fluid.layer[slot] = static_cast<std::uint8_t>(circle.cachedLayer);
  fluid.neighbourEvents[slot] = circle.neighbourTouchEvents() ? 1 : 0;
}

// Moved transforms teleport their particles; a changed scale refits the radius. Both passes read the
// transforms through the solver's own list: going through each body and its object first cost a cache
// miss or two per particle in a large pour.
void PhysicsWorld2D::PushFluidPoses() {
  detail::FluidSolver& fluid = state->fluid;
  for (std::size_t i = 0; i < fluid.Count(); ++i) {
    if (!fluid.enabled[i]) continue;
    const Transform& transform = *fluid.transforms[i];
    const glm::vec2 at = FluidPositionOf(transform);
    if (at != fluid.synced[i]) {
      fluid.position[i] = at;
      fluid.synced[i] = at;
    }
    if (transform.localScale() != fluid.cachedScale[i] || transform.parent() != fluid.cachedParent[i]) {
      RefreshFluidParticle(*fluid.owners[i]);
    }
  }
}

void PhysicsWorld2D::PullFluidPoses() {
  detail::FluidSolver& fluid = state->fluid;
  for (std::size_t i = 0; i < fluid.Count(); ++i) {
    if (!fluid.enabled[i]) continue;
    const glm::vec2 at = fluid.position[i];
    if (at == fluid.synced[i]) continue;
    Transform& transform = *fluid.transforms[i];
    if (!transform.parent()) {
      transform.SetLocalPosition({at, transform.localPosition().z});
    } else {
      transform.SetPosition({at, transform.position().z});
    }
    fluid.synced[i] = at;  // a parented pose may read back rounded: then it is pushed again
  }
}

void PhysicsWorld2D::StepFluid(float dt) {
  detail::FluidSolver& fluid = state->fluid;
  state->lastStep = dt;
  if (fluid.Count() == 0) {
    RecordPosesSeenByFluid();
    return;
  }
  PushFluidPoses();
  fluid.MoveAndRelax(dt, gravity(), layerMasks);
  CollideFluid(dt);
  fluid.FinishVelocities(dt);
  fluid.InvalidateGrid();
  PullFluidPoses();
  RecordPosesSeenByFluid();
}

void PhysicsWorld2D::RecordPosesSeenByFluid() {
  for (Rigidbody2D* rb : state->bodies) {
    const b2Vec2 at = rb->body->GetPosition();
    rb->fluidSeenPose = {at.x, at.y, rb->body->GetAngle()};
  }
}

}  // namespace engine
