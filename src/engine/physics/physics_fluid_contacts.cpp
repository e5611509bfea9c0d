// The liquid against Box2D's fixtures: pushed out of solid shapes (pushing dynamic bodies back), touches
// recorded in the same pair table as Box2D's contacts, and queries that see the particles.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

class FixtureCollector final : public b2QueryCallback {
 public:
  explicit FixtureCollector(std::vector<b2Fixture*>& found) : out(found) { out.clear(); }
  bool ReportFixture(b2Fixture* fixture) override {
    out.push_back(fixture);
    return true;
  }

 private:
  std::vector<b2Fixture*>& out;
};

using detail::kMostFixturesGoneThrough;

// Every fixture proxy a broad-phase query meets, with its box there, in the order the query meets them;
// it gives up once there are more than kMostFixturesGoneThrough.
class ProxyCollector {
 public:
  ProxyCollector(const b2BroadPhase& broadPhase, std::vector<std::pair<b2Fixture*, b2AABB>>& found)
      : phase(broadPhase), out(found) {}
  bool QueryCallback(std::int32_t proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(phase.GetUserData(proxyId));
    out.emplace_back(proxy->fixture, phase.GetFatAABB(proxyId));
    return out.size() <= kMostFixturesGoneThrough;
  }

 private:
  const b2BroadPhase& phase;
  std::vector<std::pair<b2Fixture*, b2AABB>>& out;
};

// Box a particle's path covers in this step, as its query asks for.
b2AABB PathBox(glm::vec2 at, glm::vec2 from, float r) {
  b2AABB box;
  box.lowerBound = detail::ToB2(glm::min(at, from) - glm::vec2(r));
  box.upperBound = detail::ToB2(glm::max(at, from) + glm::vec2(r));
  return box;
}

// Contact of a particle circle with a solid fixture; false when they do not overlap.
bool ParticleContact(const b2Fixture& fixture, const b2CircleShape& circle, const b2Transform& at,
                     b2WorldManifold& world, float& separation) {
  const b2Transform& bodyAt = fixture.GetBody()->GetTransform();
  const b2Shape* shape = fixture.GetShape();
  b2Manifold manifold;
  switch (shape->GetType()) {
    case b2Shape::e_circle:
      b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(shape), bodyAt, &circle, at);
      break;
    case b2Shape::e_polygon:
      b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(shape), bodyAt, &circle, at);
      break;
    case b2Shape::e_edge:
      b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(shape), bodyAt, &circle, at);
      break;
    default:
      return false;
  }
  if (manifold.pointCount == 0) return false;
  world.Initialize(&manifold, bodyAt, shape->m_radius, at, circle.m_radius);
  separation = world.separations[0];
  return separation < 0.0f;
}

// Where a point that sat at `before` when the liquid last moved sits now, carried along with `body`,
// which stood at `then` (x, y, radians) at that time.
glm::vec2 CarriedBy(const b2Body& body, glm::vec3 then, glm::vec2 before) {
  b2Transform seen;
  seen.Set({then.x, then.y}, then.z);
  return detail::ToGlm(b2Mul(body.GetTransform(), b2MulT(seen, detail::ToB2(before))));
}

}  // namespace

void PhysicsWorld2D::CollideFluid(float dt) {
  detail::FluidSolver& fluid = state->fluid;
  for (detail::FluidTouches& touches : fluid.touches) touches.seenMask = 0;
  TouchNeighbours();
  GatherFixturesNearFluid();
  for (std::size_t i = 0; i < fluid.Count(); ++i) {
    if (fluid.enabled[i]) CollideParticle(i, dt);
  }
  // Touches not found again in this step have ended.
  for (std::size_t i = 0; i < fluid.Count(); ++i) {
    detail::FluidTouches& touches = fluid.touches[i];
    std::uint8_t kept = 0;
    for (std::uint8_t t = 0; t < touches.count; ++t) {
      if ((touches.seenMask & (1u << t)) == 0) {
        FluidTouchEnd(*fluid.colliders[i], *touches.with[t]);
        continue;
      }
      touches.with[kept++] = touches.with[t];
    }
    touches.KeepFirst(kept);
    touches.seenMask = 0;
  }
}

// Particles touching each other raise collision events like any two bodies. The touch is kept by the
// particle with the smaller id; it ends only once the two are a quarter of a diameter apart, so resting
// neighbours do not flicker between touching and not.
void PhysicsWorld2D::TouchNeighbours() {
  detail::FluidSolver& fluid = state->fluid;
  constexpr float kTouch = 1.05f;  // settled neighbours sit one diameter apart: they touch
  constexpr float kLetGo = 1.25f;
  fluid.ForEachPairWithin(kLetGo, [&](std::uint32_t a, std::uint32_t b, float distanceSquared) {
    const float reach = fluid.radius[a] + fluid.radius[b];
    // Packed ids kept beside the positions: the colliders themselves are only reached for a touch.
    const bool aKeeps = fluid.colliderKey[a] < fluid.colliderKey[b];
    const std::uint32_t keeper = aKeeps ? a : b;
    const std::uint32_t other = aKeeps ? b : a;
    Collider2D& otherCollider = *fluid.colliders[other];
    // Most close pairs already touch: they are only marked as found again, with no contact worked out.
    detail::FluidTouches& touches = fluid.touches[keeper];
    if (const std::uint8_t places = touches.PlacesOf(&otherCollider); places != 0) {
      touches.seenMask |= places;
      return;
    }
    if (distanceSquared >= reach * reach * kTouch * kTouch) return;  // near, but not touching yet
    const float distance = std::sqrt(distanceSquared);
    const glm::vec2 normal = distance > 1e-6f ? (fluid.position[keeper] - fluid.position[other]) / distance
                                              : glm::vec2(0.0f, 1.0f);
    const glm::vec2 point = fluid.position[keeper] - normal * fluid.radius[keeper];
    FluidTouchBegin(keeper, otherCollider, false, point, normal, fluid.velocity[other]);
  });
}

// One broad-phase query over all the particles' paths instead of one per particle: each particle then
// takes, in the query's order, the fixtures whose broad-phase boxes meet its path, which are the ones its
// own query would have met.
void PhysicsWorld2D::GatherFixturesNearFluid() {
  const detail::FluidSolver& fluid = state->fluid;
  auto& near = state->fluidFixtures;
  near.clear();
  state->fluidFixturesGathered = false;
  b2AABB all;
  all.lowerBound = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  all.upperBound = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  bool any = false;
  for (std::size_t i = 0; i < fluid.Count(); ++i) {
    if (!fluid.enabled[i]) continue;
    all.Combine(PathBox(fluid.position[i], fluid.previous[i], fluid.radius[i]));
    any = true;
  }
  if (!any) return;
  ProxyCollector collector(state->world.GetContactManager().m_broadPhase, near);
  state->world.GetContactManager().m_broadPhase.Query(&collector, all);
  state->fluidFixturesGathered = near.size() <= kMostFixturesGoneThrough;
}

// A fast particle first stops where its path enters a shape, then every overlap is pushed out along
// the contact normal. A dynamic body takes the particle's approach momentum.
void PhysicsWorld2D::CollideParticle(std::size_t slot, float dt) {
  detail::FluidSolver& fluid = state->fluid;
  Collider2D& particle = *fluid.colliders[slot];
  const float r = fluid.radius[slot];
  glm::vec2& at = fluid.position[slot];
  const glm::vec2 from = fluid.previous[slot];
  const b2AABB box = PathBox(at, from, r);
  if (state->fluidFixturesGathered) {
    state->fixtureScratch.clear();
    for (const auto& [fixture, fixtureBox] : state->fluidFixtures) {
      if (b2TestOverlap(fixtureBox, box)) state->fixtureScratch.push_back(fixture);
    }
  } else {
    FixtureCollector collector(state->fixtureScratch);
    state->world.QueryAABB(&collector, box);
  }
  b2CircleShape circle;
  circle.m_radius = r;
  for (b2Fixture* fixture : state->fixtureScratch) {
    Collider2D& other = *detail::ColliderOf(fixture);
    if (!ShouldCollide(particle, other)) continue;
    b2Transform particleAt;
    if (fixture->IsSensor()) {
      particleAt.Set(detail::ToB2(at), 0.0f);
      if (b2TestOverlap(&circle, 0, fixture->GetShape(), 0, particleAt, fixture->GetBody()->GetTransform()))
        FluidTouchBegin(slot, other, true, at, {0.0f, 0.0f}, {0.0f, 0.0f});
      continue;
    }
    b2Body* body = fixture->GetBody();
    // The path seen from the shape's body, so a turning glass cannot sweep past a particle either.
    const auto* owner = reinterpret_cast<const Rigidbody2D*>(body->GetUserData().pointer);
    const glm::vec2 start = owner ? CarriedBy(*body, owner->fluidSeenPose, from) : from;
    const glm::vec2 travel = at - start;
    if (glm::dot(travel, travel) > 0.25f * r * r) {
      b2RayCastInput ray{detail::ToB2(start), detail::ToB2(at), 1.0f};
      b2RayCastOutput hit;
      if (fixture->RayCast(&hit, ray, 0)) at = start + travel * hit.fraction + detail::ToGlm(hit.normal) * r;
    }
    particleAt.Set(detail::ToB2(at), 0.0f);
    b2WorldManifold contact;
    float separation = 0.0f;
    if (!ParticleContact(*fixture, circle, particleAt, contact, separation)) continue;
    const glm::vec2 normal = detail::ToGlm(contact.normal);  // from the shape towards the particle
    const glm::vec2 point = at - normal * (r + separation);
    const glm::vec2 bodyVelocity = detail::ToGlm(body->GetLinearVelocityFromWorldPoint(detail::ToB2(point)));
    const float approach = glm::dot((at - from) / dt - bodyVelocity, normal);
    at -= normal * separation;
    if (body->GetType() == b2_dynamicBody) {
      if (approach < 0.0f) {
        const float particleMass = fluid.mass[slot];
        const float shared = particleMass * body->GetMass() / (particleMass + body->GetMass());
        body->ApplyLinearImpulse(detail::ToB2(normal * (approach * shared)), detail::ToB2(point), true);
      }
    }
    FluidTouchBegin(slot, other, false, point, normal, bodyVelocity);
  }
}

// Records a touch found in this step; a new one goes into the pair table like a Box2D contact begin.
void PhysicsWorld2D::FluidTouchBegin(std::size_t slot, Collider2D& other, bool trigger, glm::vec2 point,
                                     glm::vec2 normal, glm::vec2 otherVelocity) {
  detail::FluidTouches& touches = state->fluid.touches[slot];
  if (const std::uint8_t places = touches.PlacesOf(&other); places != 0) {
    touches.seenMask |= places;
    return;
  }
  if (touches.count == detail::kFluidTouchCapacity) return;  // the rest wait for a free place
  touches.seenMask |= static_cast<std::uint8_t>(1u << touches.count);
  touches.with[touches.count++] = &other;
  ++other.fluidTouches;
  Collider2D& particle = *state->fluid.colliders[slot];
  const detail::ContactPairKey key = detail::MakePairKey(particle.Id(), other.Id());
  detail::ContactPair& pair = state->pairs.FindOrInsert(key);
  const bool particleFirst = detail::PackId(particle.Id()) == key.first;
  if (pair.touching++ == 0) {
    pair.first = particleFirst ? &particle : &other;
    pair.second = particleFirst ? &other : &particle;
    pair.began = true;
    pair.trigger = trigger;
    if (!trigger) {
      // Recorded seen from `first`: the normal points from first to second.
      const glm::vec2 particleVelocity = state->fluid.velocity[slot];
      pair.point = point;
      pair.normal = particleFirst ? -normal : normal;
      pair.relativeVelocity =
          particleFirst ? otherVelocity - particleVelocity : particleVelocity - otherVelocity;
      pair.pointCount = 1;
    }
  }
  if (!pair.dirty) {
    pair.dirty = true;
    state->dirtyPairs.push_back(pair.key);
  }
}

void PhysicsWorld2D::FluidTouchEnd(Collider2D& particle, Collider2D& other) {
  --other.fluidTouches;
  const detail::ContactPairKey key = detail::MakePairKey(particle.Id(), other.Id());
  detail::ContactPair* pair = state->pairs.Find(key);
  if (!pair) return;
  if (pair->touching > 0) --pair->touching;
  if (!pair->dirty) {
    pair->dirty = true;
    state->dirtyPairs.push_back(pair->key);
  }
  if (state->removalDepth > 0) state->removalPairs.push_back(key);
}

// The particle leaves the simulation: every touch ends now, triggers hear their exit at once.
void PhysicsWorld2D::EndFluidTouches(std::size_t slot) {
  detail::FluidTouches& touches = state->fluid.touches[slot];
  if (touches.count == 0 && state->fluid.colliders[slot]->fluidTouches == 0) return;
  Collider2D& particle = *state->fluid.colliders[slot];
  const std::size_t mark = BeginRemoval();
  for (std::uint8_t t = 0; t < touches.count; ++t) FluidTouchEnd(particle, *touches.with[t]);
  touches.KeepFirst(0);
  touches.seenMask = 0;
  ForgetFluidTouchesOf(particle);  // touches its neighbours keep
  EndRemoval(mark);
}

// A shape leaving the simulation ends its touches with particles now, while both still exist.
void PhysicsWorld2D::ForgetFluidTouchesOf(const Collider2D& collider) {
  detail::FluidSolver& fluid = state->fluid;
  for (std::size_t i = 0; i < fluid.Count() && collider.fluidTouches > 0; ++i) {
    detail::FluidTouches& touches = fluid.touches[i];
    std::uint8_t kept = 0;
    for (std::uint8_t t = 0; t < touches.count; ++t) {
      if (touches.with[t] == &collider) {
        FluidTouchEnd(*fluid.colliders[i], *touches.with[t]);
        continue;
      }
      touches.with[kept++] = touches.with[t];
    }
    touches.KeepFirst(kept);
  }
}

int PhysicsWorld2D::OverlapFluid(glm::vec2 point, float radius, const ContactFilter2D& filter,
                                 std::span<Collider2D*> results, int found) const {
  state->fluid.RebuildGridIfStale();
  const detail::FluidSolver& fluid = state->fluid;
  if (fluid.Count() == 0) return found;
  if (static_cast<std::size_t>(found) >= results.size()) return found;
  fluid.ForEachInBox(point - glm::vec2(radius), point + glm::vec2(radius), [&](std::size_t slot) {
    if (!filter.Accepts(false, fluid.layer[slot])) return true;
    const float reach = radius + fluid.radius[slot];
    const glm::vec2 d = fluid.position[slot] - point;
    if (glm::dot(d, d) >= reach * reach) return true;
    results[static_cast<std::size_t>(found++)] = fluid.colliders[slot];
    return static_cast<std::size_t>(found) < results.size();
  });
  return found;
}

}  // namespace engine
