/*
 * Ties rigid bodies and colliders to Box2D. Each collider belongs to the nearest live body found
 * by walking up its transforms, or to the shared static body, and its fixtures are built there.
 * AddBody creates the Box2D body first and then claims colliders below it; RemoveBody detaches
 * them, destroys the body and hands the survivors on. Collider geometry passes through one shared
 * ShapeSink, which must be filled and used up before the next collider needs it. Removals that
 * must report trigger exits at once are enclosed by BeginRemoval and EndRemoval.
 */
#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

b2BodyType ToB2(RigidbodyType2D type) noexcept {
  switch (type) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
  }
  // Reached only by a value outside the three cases, which then counts as dynamic.
  return b2_dynamicBody;
}

// Removes in constant time without keeping the order. From {A, B, C}, removing slot 0 moves C
// there, sets C's slot to 0 and leaves {C, B}. Removing the last element writes it onto itself
// before the pop. The removed object's own slot field is then out of date.
template <class T>
void SwapRemove(std::vector<T*>& list, std::size_t slot, std::size_t T::*slotField) {
  assert(slot < list.size() && "physics registry slot out of range");
  list[slot] = list.back();
  list[slot]->*slotField = slot;
  list.pop_back();
}

}  // namespace

namespace detail {

// Maps the collider's local points into the space of its fixtures. With a body, the result
// includes the body's scale but not its position or rotation, which Box2D applies itself. Without
// one, it is the full world transform. It is empty when the body is neither on the collider's
// object nor above it.
std::optional<Placement> PlacementOf(const Collider2D& collider, const Rigidbody2D* body) {
  const Transform& own = collider.transform();
  const glm::vec3 lossy = own.lossyScale();
  Placement placement;
  // A circle cannot become an ellipse, so the larger axis wins: a scale of (2, -3) gives 3.
  placement.radiusScale = std::max(std::abs(lossy.x), std::abs(lossy.y));
  if (!body) {
    const glm::mat4 world = own.LocalToWorldMatrix();
    placement.linear = glm::mat2(glm::vec2(world[0]), glm::vec2(world[1]));
    placement.translation = glm::vec2(world[3]);
    return placement;
  }
  const Transform& bodyTransform = body->transform();
  if (&own == &bodyTransform) {
    placement.linear = glm::mat2(lossy.x, 0.0f, 0.0f, lossy.y);
    return placement;
  }
  // From local matrices only, so a moving body does not make its child colliders look refitted.
  glm::mat4 chain(1.0f);
  const Transform* at = &own;
  // Each parent is multiplied on the left, so it acts after its child. The loop stops before the
  // body's own matrix, because its position and rotation must stay out.
  for (; at && at != &bodyTransform; at = at->parent()) chain = at->LocalMatrix() * chain;
  if (!at) return std::nullopt;
  const glm::vec3 bodyScale = bodyTransform.lossyScale();
  const glm::mat2 scale(bodyScale.x, 0.0f, 0.0f, bodyScale.y);
  // The body's scale comes last, as it does in the hierarchy: with a body scale of 2, a child at
  // local x = 3 lands at x = 6.
  placement.linear = scale * glm::mat2(glm::vec2(chain[0]), glm::vec2(chain[1]));
  placement.translation = scale * glm::vec2(chain[3]);
  return placement;
}

// Folds the parent pointers, nearest first, into one number that changes when the chain above
// does, barring a hash collision. The multiplication makes their order count. The transform itself
// is left out, and a root gives 0.
std::uintptr_t AncestryOf(const Transform& transform) noexcept {
  std::uintptr_t signature = 0;
  for (const Transform* at = transform.parent(); at; at = at->parent()) {
    signature = signature * 1099511628211u ^ reinterpret_cast<std::uintptr_t>(at);
  }
  return signature;
}

// The result indexes the layer masks in ShouldCollide, so it has to lie from 0 to kLayerCount - 1.
int FilterLayerOf(int layer) noexcept {
  return layer >= 0 && layer < kLayerCount ? layer : 0;
}

}  // namespace detail

void Collider2D::SetFitted(const detail::Placement& placement) noexcept {
  fittedLinear = placement.linear;
  fittedTranslation = placement.translation;
  fittedRadiusScale = placement.radiusScale;
}

// Exact comparison works because PlacementOf repeats the same arithmetic on unchanged transforms
// and so gives the same values.
bool Collider2D::IsFittedTo(const detail::Placement& placement) const noexcept {
  return fittedLinear == placement.linear && fittedTranslation == placement.translation &&
         fittedRadiusScale == placement.radiusScale;
}

void PhysicsWorld2D::AddBody(Rigidbody2D& rb) {
  CreateBox2DBody(rb);
  // Attach builds fixtures on rb.body, so the body must exist by now. The ApplyMass below also
  // covers a body that claims no collider.
  ClaimColliders(rb);
  rb.ApplyMass();
}

void PhysicsWorld2D::CreateBox2DBody(Rigidbody2D& rb) {
  assert(!rb.body && !rb.InFluid() && "Rigidbody2D already has a body");
  const glm::vec3 pose = detail::PoseOf(rb.transform());
  b2BodyDef def;
  def.type = ToB2(rb.type);
  def.position = {pose.x, pose.y};
  def.angle = glm::radians(pose.z);
  def.linearVelocity = detail::ToB2(rb.storedVelocity);
  def.fixedRotation = HasConstraint(rb.frozen, RigidbodyConstraints2D::FreezeRotation);
  // A body with frozen rotation starts without spin, while the stored value stays as it was.
  def.angularVelocity = def.fixedRotation ? 0.0f : glm::radians(rb.storedAngularVelocity);
  def.linearDamping = rb.linearDrag;
  def.angularDamping = rb.angularDamping;
  def.enabled = rb.isSimulated;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
  rb.body = state->world.CreateBody(&def);
  rb.physics = this;
  // Read before the push, so it is the index the body is about to get.
  rb.bodySlot = state->bodies.size();
  state->bodies.push_back(&rb);
  rb.syncedPose = pose;
  // This pose keeps its angle in radians, unlike syncedPose, which keeps degrees.
  rb.fluidSeenPose = {pose.x, pose.y, def.angle};
  rb.exactRadians = def.angle;
  rb.exactDegrees = pose.z;
  rb.pendingRotation.reset();
  rb.ApplyGravityScale();
}

// Touches end as a removal, then colliders that stay live move to the next body up or the static body.
void PhysicsWorld2D::RemoveBody(Rigidbody2D& rb) {
  if (rb.InFluid()) {
    RemoveFluidBody(rb);
    return;
  }
  if (!rb.body) return;
  // Saved because CreateBox2DBody starts from these values if the body is added again.
  rb.storedVelocity = detail::ToGlm(rb.body->GetLinearVelocity());
  rb.storedAngularVelocity = glm::degrees(rb.body->GetAngularVelocity());
  auto& leaving = state->reattaching;
  // The list is shared and used as a stack: a removal nested in an exit message appends above base
  // and shrinks back to its own start.
  const std::size_t base = leaving.size();
  // Copied first, since Detach erases from rb.colliders as it goes.
  for (Collider2D* collider : rb.colliders) leaving.emplace_back(collider);
  const std::size_t mark = BeginRemoval();
  while (!rb.colliders.empty()) Detach(*rb.colliders.back());
  state->world.DestroyBody(rb.body);
  rb.body = nullptr;
  rb.pendingRotation.reset();
  SwapRemove(state->bodies, rb.bodySlot, &Rigidbody2D::bodySlot);
  rb.physics = nullptr;
  // Exit messages run user code, so they wait until the body is fully out of the world.
  EndRemoval(mark);
  ReattachLeaving(base, rb);
}

void PhysicsWorld2D::SetBodySimulated(Rigidbody2D& rb, bool simulated) {
  if (rb.InFluid()) {
    SetFluidSimulated(rb, simulated);
    return;
  }
  if (!rb.body) return;
  if (simulated) {
    // The transform may have moved while the body was off, so its pose is taken over before
    // contacts can form.
    PushPose(rb, detail::PoseOf(rb.transform()));
    rb.body->SetEnabled(true);
    return;
  }
  // Disabling makes Box2D end the body's contacts but keeps its fixtures, so the colliders stay
  // attached.
  const std::size_t mark = BeginRemoval();
  rb.body->SetEnabled(false);
  rb.pendingRotation.reset();
  for (const Collider2D* collider : rb.colliders) ForgetFluidTouchesOf(*collider);
  EndRemoval(mark);
}

void PhysicsWorld2D::AddCollider(Collider2D& collider) {
  assert(!collider.physics && "collider already registered");
  const int layer = collider.gameObject().layer();
  if (detail::FilterLayerOf(layer) != layer) {
    log::Warn(detail::kPhysicsLog, "object '{}' is on layer {}; layers run from 0 to {}, filtering it as 0",
              collider.gameObject().Name(), layer, kLayerCount - 1);
  }
  collider.physics = this;
  collider.colliderSlot = state->colliders.size();
  state->colliders.push_back(&collider);
  Rigidbody2D* body = FindBodyFor(collider, nullptr);
  if (body && body->InFluid()) MoveToBox2D(*body);  // a second shape: the body is rigid from now on
  // Such a collider stays registered but unattached until ClaimColliders finds it.
  if (body && !body->body) return;  // that body claims it when it is enabled, later in this activation
  Attach(collider, body);
}

// Also works for a collider still waiting for its body, as Detach then does nothing.
void PhysicsWorld2D::RemoveCollider(Collider2D& collider) {
  const std::size_t mark = BeginRemoval();
  Detach(collider);
  SwapRemove(state->colliders, collider.colliderSlot, &Collider2D::colliderSlot);
  collider.physics = nullptr;
  EndRemoval(mark);
}

void PhysicsWorld2D::Attach(Collider2D& collider, Rigidbody2D* body) {
  assert(!collider.attached && "collider attached twice");
  const std::optional<detail::Placement> placement = detail::PlacementOf(collider, body);
  assert(placement && "a collider attaches only to a body on its object or above it");
  collider.body = body;
  collider.attached = true;
  collider.cachedLayer = detail::FilterLayerOf(collider.gameObject().layer());
  collider.ancestrySignature = detail::AncestryOf(collider.transform());
  collider.SetFitted(*placement);
  // The sink still holds the previous collider's shapes; BuildFixtures reads whatever is in it.
  state->shapes.Clear();
  collider.EmitShapes(*placement, state->shapes);
  BuildFixtures(collider);
  if (body) {
    body->colliders.push_back(&collider);
    body->ApplyMass();
  }
}

// Expects collider.body to be set and the sink to be filled. With no shapes the collider still
// counts as attached, just without fixtures, and the warning is given once per collider.
void PhysicsWorld2D::BuildFixtures(Collider2D& collider) {
  const detail::ShapeSink& shapes = state->shapes;
  if (shapes.Count() == 0 && !collider.warnedBadShape) {
    collider.warnedBadShape = true;
    log::Warn(detail::kPhysicsLog, "collider on '{}' has no area at its scale; it takes no part in contacts",
              collider.gameObject().Name());
  }
  const Rigidbody2D* owner = collider.body;
  // The collider's own material wins, then the body's, then the defaults.
  const PhysicsMaterial2D surface =
      collider.material.value_or(owner && owner->material ? *owner->material : PhysicsMaterial2D{});
  b2Body* target = owner ? owner->body : state->staticBody;
  b2FixtureDef def;
  def.density = collider.massDensity;
  def.friction = surface.friction;
  def.restitution = surface.bounciness;
  def.isSensor = collider.trigger;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
  for (std::size_t i = 0; i < shapes.Count(); ++i) {
    // CreateFixture clones the shape, so the sink can be reused afterwards.
    def.shape = &shapes.At(i);
    collider.fixtures.push_back(target->CreateFixture(&def));
  }
}

// Takes away fixtures and body but leaves the collider registered. Destroying a touching fixture
// makes Box2D call EndContact, which is how the pair counts come down.
void PhysicsWorld2D::Detach(Collider2D& collider) {
  if (!collider.attached) return;
  if (collider.fluid) {
    // The particle loses its only shape: its body goes on in Box2D, with nothing to collide.
    Rigidbody2D& owner = *collider.body;
    // The order matters: the touches are found by the slot, which another particle may take over
    // once it is dropped. DropFluidSlot also clears the fluid flag by walking owner.colliders, so
    // the collider may leave that list only afterwards.
    EndFluidTouches(owner.fluidSlot);
    DropFluidSlot(owner);
    collider.attached = false;
    collider.body = nullptr;
    std::erase(owner.colliders, &collider);
    CreateBox2DBody(owner);
    owner.ApplyMass();
    return;
  }
  ForgetFluidTouchesOf(collider);
  Rigidbody2D* owner = collider.body;
  b2Body* target = owner ? owner->body : state->staticBody;
  for (b2Fixture* fixture : collider.fixtures) target->DestroyFixture(fixture);
  collider.fixtures.clear();
  collider.attached = false;
  collider.body = nullptr;
  if (owner) {
    std::erase(owner->colliders, &collider);
    owner->ApplyMass();
  }
}

// Takes over colliders at or below the body, including those now held by a body further up or by
// the static body. It opens no removal itself, so a touch that resumes on the new body can pass
// without an exit.
void PhysicsWorld2D::ClaimColliders(Rigidbody2D& rb) {
  auto& found = state->claimScratch;
  found.clear();
  rb.gameObject().GetComponentsInChildren(found);
  for (Collider2D* collider : found) {
    if (collider->physics != this || !collider->isActiveAndEnabled()) continue;
    if (collider->attached && collider->body == &rb) continue;
    // A nearer live body keeps its colliders: with A above B above C, A does not take C while B
    // has an enabled body.
    if (FindBodyFor(*collider, nullptr) != &rb) continue;
    Detach(*collider);
    Attach(*collider, &rb);
  }
  found.clear();
}

void PhysicsWorld2D::ReattachLeaving(std::size_t base, const Rigidbody2D& leftBody) {
  auto& leaving = state->reattaching;
  const std::size_t end = leaving.size();
  for (std::size_t i = base; i < end; ++i) {
    Collider2D* collider = leaving[i].Get();
    // The exit messages sent since the list was filled may have destroyed, unregistered or already
    // reattached a collider.
    if (!collider || collider->physics != this || collider->attached) continue;
    if (!collider->isActiveAndEnabled() || !collider->gameObject().activeInHierarchy()) continue;
    // The departing body may still read as enabled, so it is excluded by hand.
    Rigidbody2D* next = FindBodyFor(*collider, &leftBody);
    if (!next || next->body) Attach(*collider, next);
  }
  leaving.resize(base);
}

// Starts at the collider's own object. The body returned may not have its Box2D body yet, so
// callers check that before attaching; null means the static body.
Rigidbody2D* PhysicsWorld2D::FindBodyFor(const Collider2D& collider, const Rigidbody2D* excluded) const {
  for (const Transform* at = &collider.transform(); at; at = at->parent()) {
    const GameObject& object = at->gameObject();
    Rigidbody2D* body = object.GetComponent<Rigidbody2D>();
    if (body && body != excluded && body->enabled() && object.activeInHierarchy()) return body;
  }
  return nullptr;
}

void PhysicsWorld2D::Reresolve(Collider2D& collider) {
  Rigidbody2D* next = FindBodyFor(collider, nullptr);
  Detach(collider);
  // If the new body is not ready, the collider stays detached until that body claims it.
  if (!next || next->body) Attach(collider, next);
}

void PhysicsWorld2D::Refit(Collider2D& collider) {
  if (!collider.attached) return;
  if (collider.fluid) {
    RefreshFluidParticle(*collider.body);
    return;
  }
  const std::optional<detail::Placement> placement = detail::PlacementOf(collider, collider.body);
  // The body is no longer above the collider, so its owner has to be found again.
  if (!placement) {
    Reresolve(collider);
    return;
  }
  RefitWith(collider, *placement);
}

// Same number and kinds of shapes: changed in place, so touching contacts survive a change of scale.
void PhysicsWorld2D::RefitWith(Collider2D& collider, const detail::Placement& placement) {
  collider.SetFitted(placement);
  detail::ShapeSink& shapes = state->shapes;
  shapes.Clear();
  collider.EmitShapes(placement, shapes);
  b2Body* target = collider.body ? collider.body->body : state->staticBody;
  // A box squeezed flat emits 0 shapes against 1 fixture, so it takes the rebuild path.
  bool sameKinds = shapes.Count() == collider.fixtures.size();
  for (std::size_t i = 0; sameKinds && i < shapes.Count(); ++i) {
    sameKinds = collider.fixtures[i]->GetType() == shapes.At(i).GetType();
  }
  if (sameKinds) {
    for (std::size_t i = 0; i < shapes.Count(); ++i) {
      b2Shape* shape = collider.fixtures[i]->GetShape();
      if (shape->GetType() == b2Shape::e_circle) {
        *static_cast<b2CircleShape*>(shape) = static_cast<const b2CircleShape&>(shapes.At(i));
      } else {
        *static_cast<b2PolygonShape*>(shape) = static_cast<const b2PolygonShape&>(shapes.At(i));
      }
    }
    target->SetTransform(target->GetPosition(), target->GetAngle());  // refreshes the broad-phase boxes
    // Box2D does not notice shapes edited in place, so the mass would still be that of the old
    // size.
    target->ResetMassData();
  } else {
    for (b2Fixture* fixture : collider.fixtures) target->DestroyFixture(fixture);
    collider.fixtures.clear();
    BuildFixtures(collider);
  }
  if (collider.body) collider.body->ApplyMass();
}

void PhysicsWorld2D::RebuildAsRemoval(Collider2D& collider) {
  if (!collider.attached) return;
  if (collider.fluid) {
    MoveToBox2D(*collider.body);  // a trigger is no liquid; the next step decides again
    return;
  }
  // Detach clears collider.body, so the owner is kept for the Attach.
  Rigidbody2D* owner = collider.body;
  const std::size_t mark = BeginRemoval();
  Detach(collider);
  Attach(collider, owner);
  EndRemoval(mark);
}

void PhysicsWorld2D::UpdateSurface(Collider2D& collider) {
  if (!collider.attached) return;
  if (collider.fluid) {
    RefreshFluidParticle(*collider.body);
    return;
  }
  const Rigidbody2D* owner = collider.body;
  const PhysicsMaterial2D surface =
      collider.material.value_or(owner && owner->material ? *owner->material : PhysicsMaterial2D{});
  for (b2Fixture* fixture : collider.fixtures) {
    fixture->SetDensity(collider.massDensity);
    fixture->SetFriction(surface.friction);
    fixture->SetRestitution(surface.bounciness);
  }
  b2Body* target = owner ? owner->body : state->staticBody;
  // A contact stores its mixed friction and restitution when it is created, so a resting touch
  // would keep the old surface without this.
  for (b2ContactEdge* edge = target->GetContactList(); edge; edge = edge->next) {
    edge->contact->ResetFriction();
    edge->contact->ResetRestitution();
  }
  if (collider.body) {
    // SetDensity alone leaves the body's mass unchanged.
    collider.body->body->ResetMassData();
    collider.body->ApplyMass();
  }
}

void PhysicsWorld2D::Refilter(Collider2D& collider) {
  if (collider.fluid) return;  // the liquid reads the layer matrix at every step
  // ShouldCollide reads cachedLayer, so that must be up to date before this call.
  for (b2Fixture* fixture : collider.fixtures) fixture->Refilter();
  if (collider.body && collider.body->body && collider.body->type == RigidbodyType2D::Dynamic) {
    collider.body->body->SetAwake(true);
  }
}

}  // namespace engine
