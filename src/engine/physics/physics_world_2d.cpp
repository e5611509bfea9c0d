/*
 * Owns the Box2D simulation of one World: sets it up, steps it, holds the layer matrix and lets go
 * of its components at the end. The constructor records itself in a single static registration,
 * through which Of finds the physics for a given World. The body, collider and liquid lists live
 * in PhysicsState; a body that flows is counted there by the liquid and not among the Box2D
 * bodies. FixedStep runs the phases in a fixed order, and callbacks wait for AfterFixedStep.
 */
#include "engine/physics/physics_world_2d.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Like World::Current: the engine runs one World at a time, and that World has at most one physics.
struct PhysicsRegistration {
  const World* world = nullptr;
  PhysicsWorld2D* physics = nullptr;
};

PhysicsRegistration& Registration() noexcept {
  static PhysicsRegistration registration;
  return registration;
}

bool IsLayer(int layer) noexcept {
  return layer >= 0 && layer < kLayerCount;
}

}  // namespace

namespace detail {

PhysicsState::PhysicsState(PhysicsWorld2D& owner, b2Vec2 gravity)
    : world(gravity), listener(owner), filter(owner) {
  // Box2D keeps only the raw pointers, so the listener and the filter have to live as long as the
  // b2World does.
  world.SetContactListener(&listener);
  world.SetContactFilter(&filter);
  b2BodyDef staticDef;
  staticDef.type = b2_staticBody;
  staticBody = world.CreateBody(&staticDef);
}

}  // namespace detail

PhysicsWorld2D::PhysicsWorld2D(World& owner, PhysicsSettings settings)
    : world(&owner),
      state(std::make_unique<detail::PhysicsState>(*this, detail::ToB2(settings.gravity))),
      hitTriggers(settings.queriesHitTriggers) {
  PhysicsRegistration& registration = Registration();
  // A registration for a different World passes and is replaced below; from then on Of returns
  // null for that World.
  assert((registration.physics == nullptr || registration.world != &owner) &&
         "a World has at most one PhysicsWorld2D");
  registration = {&owner, this};
  layerMasks.fill(kAllLayers);
  state->velocityIterations = settings.velocityIterations;
  state->positionIterations = settings.positionIterations;
  state->world.SetAllowSleeping(settings.allowSleep);
  if (settings.fluidLayer != -1) SetFluidLayer(settings.fluidLayer);
  // Comes last, so the World receives a system whose masks, iterations and fluid layer are already
  // set.
  owner.AddSystem(*this);
}

// Components that outlive the physics forget it; Box2D frees its bodies with the b2World.
PhysicsWorld2D::~PhysicsWorld2D() {
  state->tearingDown = true;
  // With physics null, a later OnDisable does nothing, and the getters fall back to stored values
  // or the transform.
  for (Rigidbody2D* body : state->bodies) {
    body->physics = nullptr;
    body->body = nullptr;
    body->colliders.clear();
  }
  for (Rigidbody2D* body : state->fluid.owners) {
    body->physics = nullptr;
    // InFluid looks at the slot and not at physics, so a slot left set would send the getters
    // through a null pointer.
    body->fluidSlot = detail::kNoFluidSlot;
    body->colliders.clear();
  }
  for (Collider2D* collider : state->colliders) {
    collider->physics = nullptr;
    collider->body = nullptr;
    collider->attached = false;
    collider->fluid = false;
    collider->fixtures.clear();
  }
  PhysicsRegistration& registration = Registration();
  // Another World's physics may have taken the registration since, and that entry must stay.
  if (registration.physics == this) registration = {};
  if (World::Exists() && &World::Current() == world) world->RemoveSystem(*this);
}

PhysicsWorld2D* PhysicsWorld2D::Of(const World& world) noexcept {
  const PhysicsRegistration& registration = Registration();
  return registration.world == &world ? registration.physics : nullptr;
}

glm::vec2 PhysicsWorld2D::gravity() const noexcept {
  return detail::ToGlm(state->world.GetGravity());
}

void PhysicsWorld2D::SetGravity(glm::vec2 value) {
  state->world.SetGravity(detail::ToB2(value));
  // Box2D leaves sleeping bodies asleep when gravity changes, so a resting box would ignore the
  // new direction. Static and kinematic bodies don't react to gravity.
  for (Rigidbody2D* body : state->bodies) {
    if (body->body && body->type == RigidbodyType2D::Dynamic) body->body->SetAwake(true);
  }
}

void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!IsLayer(a) || !IsLayer(b)) {
    log::Warn(detail::kPhysicsLog, "IgnoreLayerCollision({}, {}) ignored: layers run from 0 to {}", a, b,
              kLayerCount - 1);
    return;
  }
  const auto ua = static_cast<std::size_t>(a);
  const auto ub = static_cast<std::size_t>(b);
  // Both rows change together to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 in mask
  // 3 and bit 3 in mask 5.
  if (ignore) {
    layerMasks[ua] &= ~LayerBit(b);
    layerMasks[ub] &= ~LayerBit(a);
  } else {
    layerMasks[ua] |= LayerBit(b);
    layerMasks[ub] |= LayerBit(a);
  }
  // Contacts that already exist were accepted under the old masks, so colliders on either layer
  // are filtered again.
  for (Collider2D* collider : state->colliders) {
    if (collider->cachedLayer == a || collider->cachedLayer == b) Refilter(*collider);
  }
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int a, int b) const noexcept {
  if (!IsLayer(a) || !IsLayer(b)) return false;
  return (layerMasks[static_cast<std::size_t>(a)] & LayerBit(b)) == 0;
}

std::uint32_t PhysicsWorld2D::GetLayerCollisionMask(int layer) const noexcept {
  return IsLayer(layer) ? layerMasks[static_cast<std::size_t>(layer)] : 0u;
}

std::size_t PhysicsWorld2D::BodyCount() const noexcept {
  return state->bodies.size() + state->fluid.Count();
}

std::size_t PhysicsWorld2D::ColliderCount() const noexcept {
  return state->colliders.size();
}

void PhysicsWorld2D::FixedStep(float dt) {
  // Moved transforms must reach Box2D before the step, and new poses are pulled only after it. The
  // liquid goes last, so it works against bodies that Box2D has already moved.
  ClassifyBodies();
  SyncCollidersBeforeStep();
  PushBodiesBeforeStep(dt);
  state->world.Step(dt, state->velocityIterations, state->positionIterations);
  PullBodiesAfterStep();
  StepFluid(dt);
}

}  // namespace engine
