/*
 * Turns Box2D's contact callbacks into trigger and collision messages. Contacts are counted per
 * pair of colliders, since one collider can have several fixtures, and changed pairs are queued.
 * After the step, AfterFixedStep compares each queued pair with what was last reported and sends
 * the difference; EndRemoval sends trigger exits early. Messages run user code that may destroy
 * objects or start further deliveries, so colliders and components are looked up again before use,
 * and the shared lists work as stacks.
 */
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace detail {

void ContactListener::BeginContact(b2Contact* contact) {
  physics.OnContactBegin(contact);
}

void ContactListener::EndContact(b2Contact* contact) {
  physics.OnContactEnd(contact);
}

bool LayerContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
  return physics.ShouldCollide(*ColliderOf(fixtureA), *ColliderOf(fixtureB));
}

}  // namespace detail

namespace {

// The flag keeps a pair in the queue once however often it changes; AfterFixedStep clears it.
void MarkDirty(detail::ContactPair& pair, std::vector<detail::ContactPairKey>& dirty) {
  if (pair.dirty) return;
  pair.dirty = true;
  dirty.push_back(pair.key);
}

}  // namespace

// Only a's row is read, so the masks must be symmetric for the order of the two not to matter.
bool PhysicsWorld2D::ShouldCollide(const Collider2D& a, const Collider2D& b) const noexcept {
  return (layerMasks[static_cast<std::size_t>(a.cachedLayer)] & LayerBit(b.cachedLayer)) != 0;
}

// Runs inside Box2D: records only; receivers hear about it after the step.
void PhysicsWorld2D::OnContactBegin(void* opaque) {
  if (state->tearingDown) return;
  auto* contact = static_cast<b2Contact*>(opaque);
  b2Fixture* fixtureA = contact->GetFixtureA();
  b2Fixture* fixtureB = contact->GetFixtureB();
  Collider2D* colliderA = detail::ColliderOf(fixtureA);
  Collider2D* colliderB = detail::ColliderOf(fixtureB);
  const detail::ContactPairKey key = detail::MakePairKey(colliderA->Id(), colliderB->Id());
  detail::ContactPair& pair = state->pairs.FindOrInsert(key);
  // Box2D's A and B can come in either order, while the key's order depends on the ids alone. The
  // data below is stored from the key's point of view.
  const bool aIsFirst = detail::PackId(colliderA->Id()) == key.first;
  // Details come from the first fixture contact only: if three fixtures of a compound touch, the
  // count reaches 3 but point and normal stay those of the first.
  if (pair.touching++ == 0) {
    pair.first = aIsFirst ? colliderA : colliderB;
    pair.second = aIsFirst ? colliderB : colliderA;
    pair.began = true;
    pair.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    // Sensor contacts have no manifold to read.
    if (!pair.trigger) {
      b2WorldManifold manifold;
      contact->GetWorldManifold(&manifold);
      const b2Vec2 at = manifold.points[0];
      // Taken now, before the solver responds to this contact and changes the velocities.
      const b2Vec2 velocityA = fixtureA->GetBody()->GetLinearVelocityFromWorldPoint(at);
      const b2Vec2 velocityB = fixtureB->GetBody()->GetLinearVelocityFromWorldPoint(at);
      pair.point = detail::ToGlm(at);
      // Box2D's normal points from A to B, so it is flipped when A is the second collider.
      pair.normal = aIsFirst ? detail::ToGlm(manifold.normal) : -detail::ToGlm(manifold.normal);
      pair.relativeVelocity =
          aIsFirst ? detail::ToGlm(velocityB - velocityA) : detail::ToGlm(velocityA - velocityB);
      pair.pointCount = contact->GetManifold()->pointCount;
    }
  }
  MarkDirty(pair, state->dirtyPairs);
}

void PhysicsWorld2D::OnContactEnd(void* opaque) {
  if (state->tearingDown) return;
  auto* contact = static_cast<b2Contact*>(opaque);
  const detail::ContactPairKey key = detail::MakePairKey(detail::ColliderOf(contact->GetFixtureA())->Id(),
                                                         detail::ColliderOf(contact->GetFixtureB())->Id());
  detail::ContactPair* pair = state->pairs.Find(key);
  if (!pair) return;
  if (pair->touching > 0) --pair->touching;
  // The pair is kept even at zero touches, so that AfterFixedStep can still judge it.
  MarkDirty(*pair, state->dirtyPairs);
  if (state->removalDepth > 0) state->removalPairs.push_back(key);
}

// Returns where this removal's records start. If an outer removal has listed 3 pairs, a nested one
// gets mark 3, handles what follows and cuts the list back to 3.
std::size_t PhysicsWorld2D::BeginRemoval() noexcept {
  ++state->removalDepth;
  return state->removalPairs.size();
}

// A collider leaving the simulation reports its trigger exits now, while both colliders still exist.
void PhysicsWorld2D::EndRemoval(std::size_t mark) {
  --state->removalDepth;
  const std::size_t end = state->removalPairs.size();
  for (std::size_t i = mark; i < end; ++i) {
    detail::ContactPair* pair = state->pairs.Find(state->removalPairs[i]);
    // Other fixtures of the same two colliders may still touch. A key listed twice is harmless, as
    // reported is already false the second time.
    if (!pair || pair->touching > 0) continue;
    // Collisions have no exit message; clearing the flag lets the next touch count as a new
    // collision.
    if (!pair->trigger) {
      pair->reported = false;
      continue;
    }
    if (!pair->reported) continue;
    pair->reported = false;
    // Copied because the receivers may change the pair table while the message is delivered.
    const detail::ContactPair ended = *pair;
    DeliverTrigger(ended, false);
  }
  state->removalPairs.resize(mark);
}

// Each pair is judged once per delivery: a touch that ended and began again in between (a refit, a
// collider moving to another body) is no change; a touch that began counts even if it already ended.
void PhysicsWorld2D::AfterFixedStep() {
  auto& batch = state->deliveringPairs;
  batch.clear();
  // Changes caused by the receivers go into the emptied queue and are judged at the next delivery.
  batch.swap(state->dirtyPairs);
  for (const detail::ContactPairKey& key : batch) {
    detail::ContactPair* pair = state->pairs.Find(key);
    if (!pair) continue;
    pair->dirty = false;
    bool enter = false;
    bool exit = false;
    bool collide = false;
    if (pair->trigger) {
      // Began and ended within one step: touching is 0 and began is true, so both enter and exit
      // are sent. Reported, ended and began again: touching is 1, so neither is.
      if (!pair->reported && pair->began) {
        enter = true;
        pair->reported = true;
      }
      if (pair->reported && pair->touching == 0) {
        exit = true;
        pair->reported = false;
      }
    } else {
      // Must be worked out before the next line overwrites reported.
      collide = pair->began && !pair->reported;
      pair->reported = pair->touching > 0;
    }
    pair->began = false;
    const detail::ContactPair snapshot = *pair;
    // Erased before the messages go out, so a touch begun by a receiver starts a fresh pair; the
    // snapshot serves the deliveries.
    if (pair->touching == 0 && !pair->reported) state->pairs.Erase(key);
    if (enter) DeliverTrigger(snapshot, true);
    if (exit) DeliverTrigger(snapshot, false);
    if (collide) DeliverCollision(snapshot);
  }
  batch.clear();
}

template <class Call>
void PhysicsWorld2D::DeliverTo(GameObject& receiver, const Ref<Collider2D>& other, const Call& call) {
  auto& receivers = state->receivers;
  const std::size_t base = receivers.size();
  // The components are listed first because a receiver may add or remove some during the calls.
  for (const auto& component : receiver.Components()) receivers.emplace_back(component.get());
  const std::size_t end = receivers.size();
  for (std::size_t i = base; i < end; ++i) {
    // Once the other collider is gone there is nothing left to report to the remaining components.
    Collider2D* stillOther = other.Get();
    if (!stillOther) break;
    Component* component = receivers[i].Get();
    if (!component || !component->isActiveAndEnabled() || !component->gameObject().activeInHierarchy())
      continue;
    call(*component, *stillOther);
  }
  receivers.resize(base);
}

void PhysicsWorld2D::DeliverTrigger(const detail::ContactPair& pair, bool enter) {
  const auto notify = [enter](Component& component, Collider2D& other) {
    if (enter) {
      component.OnTriggerEnter2D(other);
    } else {
      component.OnTriggerExit2D(other);
    }
  };
  if (Collider2D* first = pair.first.Get()) DeliverTo(first->gameObject(), pair.second, notify);
  // Looked up only now, as the first side's receivers may have destroyed it.
  if (Collider2D* second = pair.second.Get()) DeliverTo(second->gameObject(), pair.first, notify);
}

void PhysicsWorld2D::DeliverCollision(const detail::ContactPair& pair) {
  // sign +1: seen from `first`, whose recorded normal points at `second`; -1: seen from `second`.
  const auto deliverSide = [&](const Ref<Collider2D>& self, const Ref<Collider2D>& other, float sign) {
    Collider2D* selfCollider = self.Get();
    if (!selfCollider) return;
    DeliverTo(selfCollider->gameObject(), other, [&](Component& component, Collider2D& touched) {
      Collision2D collision;
      collision.collider = &touched;
      collision.otherCollider = self.Get();
      collision.rigidbody = touched.attachedRigidbody();
      // The stored value is second minus first. Each side thus gets the other's velocity relative
      // to its own.
      collision.relativeVelocity = sign * pair.relativeVelocity;
      // The normal handed over points from the other collider towards the receiver: for first, the
      // stored one is negated.
      collision.contact = {pair.point, -sign * pair.normal};
      collision.contactCount = pair.pointCount;
      // An earlier receiver may have destroyed this side's collider, so it is looked up for each
      // component.
      if (collision.otherCollider) component.OnCollisionEnter2D(collision);
    });
  };
  deliverSide(pair.first, pair.second, 1.0f);
  deliverSide(pair.second, pair.first, -1.0f);
}

}  // namespace engine
