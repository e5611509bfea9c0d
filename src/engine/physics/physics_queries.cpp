/*
 * Answers overlap questions for a circle, a point or a whole collider, against both Box2D's
 * fixtures and the liquid's particles. For the searches, a broad-phase box query hands candidates
 * to OverlapCollector, which filters them and runs the exact shape test; matching particles are
 * then added behind the same running count in the caller's span. A stamp drawn once per query and
 * written on the colliders taken keeps duplicates out. OverlapFluidWith gets the solver as const,
 * so its caller has to refresh the particle grid first.
 */
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace detail {

OverlapCollector::OverlapCollector(const b2Shape& probeShape, const b2Transform& probeTransform,
                                   const ContactFilter2D& acceptFilter, const Collider2D* exclude,
                                   std::uint32_t queryStamp, std::span<Collider2D*> results)
    : shape(probeShape),
      transform(probeTransform),
      filter(acceptFilter),
      excluded(exclude),
      stamp(queryStamp),
      out(results) {}

// Each collider is stored once, however many of its pieces overlap (the stamp marks it as taken).
bool OverlapCollector::ReportFixture(b2Fixture* fixture) {
  Collider2D* collider = ColliderOf(fixture);
  // True means carry on with the query, so a skipped fixture does not end the search for the
  // others.
  if (collider == excluded || collider->queryStamp == stamp) return true;
  if (!filter.Accepts(fixture->IsSensor(), collider->gameObject().layer())) return true;
  // The broad phase compares enlarged boxes, so a reported fixture may still be clear of the
  // probe. Failing here leaves the stamp alone, because another piece of the same collider may yet
  // overlap.
  if (!b2TestOverlap(&shape, 0, fixture->GetShape(), 0, transform, fixture->GetBody()->GetTransform()))
    return true;
  collider->queryStamp = stamp;
  out[static_cast<std::size_t>(found++)] = collider;
  // False stops the query once the span is full: with room for 4, the fourth hit makes found 4 and
  // ends it.
  return static_cast<std::size_t>(found) < out.size();
}

}  // namespace detail

// Liquid particles overlapping one fixture, each stored once per query.
int PhysicsWorld2D::OverlapFluidWith(const detail::FluidSolver& fluid, const b2Fixture& fixture,
                                     const ContactFilter2D& filter, std::uint32_t stamp,
                                     std::span<Collider2D*> results, int found) {
  // The callback below stores before it checks for room, so a full span has to be turned away
  // here.
  if (fluid.Count() == 0 || static_cast<std::size_t>(found) >= results.size()) return found;
  const b2Transform& at = fixture.GetBody()->GetTransform();
  b2AABB box;
  fixture.GetShape()->ComputeAABB(&box, at, 0);
  using detail::ToB2;
  using detail::ToGlm;
  b2CircleShape circle;
  b2Transform particleAt;
  fluid.ForEachInBox(ToGlm(box.lowerBound), ToGlm(box.upperBound), [&](std::size_t slot) {
    Collider2D* particle = fluid.colliders[slot];
    // Particles count as non-triggers, so only the layer part of the filter can refuse them.
    if (particle->queryStamp == stamp || !filter.Accepts(false, fluid.layer[slot])) return true;
    circle.m_radius = fluid.radius[slot];
    particleAt.Set(ToB2(fluid.position[slot]), 0.0f);
    if (!b2TestOverlap(&circle, 0, fixture.GetShape(), 0, particleAt, at)) return true;
    particle->queryStamp = stamp;
    results[static_cast<std::size_t>(found++)] = particle;
    return static_cast<std::size_t>(found) < results.size();
  });
  return found;
}

namespace detail {

std::uint32_t NextQueryStamp(const PhysicsState& state) noexcept {
  // The unsigned counter wraps from 4294967295 to 0, and the second increment then hands out 1.
  if (++state.queryStamp == 0) ++state.queryStamp;  // 0 marks a collider no query has taken yet
  return state.queryStamp;
}

}  // namespace detail

int PhysicsWorld2D::OverlapCircle(glm::vec2 point, float radius, std::uint32_t layerMask,
                                  std::span<Collider2D*> results) const {
  ContactFilter2D filter;
  // The mask form takes its trigger rule from the world; the filter form obeys its filter alone.
  filter.useTriggers = hitTriggers;
  filter.SetLayerMask(layerMask);
  return OverlapCircle(point, radius, filter, results);
}

int PhysicsWorld2D::OverlapCircle(glm::vec2 point, float radius, const ContactFilter2D& filter,
                                  std::span<Collider2D*> results) const {
  // The negated comparison refuses a NaN radius along with negative ones; zero passes.
  if (results.empty() || !(radius >= 0.0f)) return 0;
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform at;
  at.Set(detail::ToB2(point), 0.0f);
  detail::OverlapCollector collector(circle, at, filter, nullptr, detail::NextQueryStamp(*state), results);
  b2AABB box;
  box.lowerBound = detail::ToB2(point - glm::vec2(radius));
  box.upperBound = detail::ToB2(point + glm::vec2(radius));
  state->world.QueryAABB(&collector, box);
  return OverlapFluid(point, radius, filter, results, collector.Found());
}

bool Collider2D::OverlapPoint(glm::vec2 point) const {
  if (!IsSimulated()) return false;
  // A particle is tested as a circle at its solver position, and a point exactly on the rim counts
  // as inside.
  if (fluid) {
    const detail::FluidSolver& solver = physics->state->fluid;
    const std::size_t slot = body->fluidSlot;
    const glm::vec2 d = point - solver.position[slot];
    return glm::dot(d, d) <= solver.radius[slot] * solver.radius[slot];
  }
  for (const b2Fixture* fixture : fixtures) {
    if (fixture->TestPoint(detail::ToB2(point))) return true;
  }
  return false;
}

int Collider2D::OverlapCollider(const ContactFilter2D& filter, std::span<Collider2D*> results) const {
  if (!IsSimulated() || results.empty()) return 0;
  // One stamp serves all the fixtures, so a neighbour overlapping two pieces of this collider is
  // stored once.
  const std::uint32_t stamp = detail::NextQueryStamp(*physics->state);
  physics->state->fluid.RebuildGridIfStale();
  int found = 0;
  for (const b2Fixture* fixture : fixtures) {
    const b2Transform& at = fixture->GetBody()->GetTransform();
    b2AABB box;
    fixture->GetShape()->ComputeAABB(&box, at, 0);
    // The collector counts from zero within the free part of the span: with 3 of 8 places taken it
    // gets 5, and 2 more hits bring found to 5.
    detail::OverlapCollector collector(*fixture->GetShape(), at, filter, this, stamp,
                                       results.subspan(static_cast<std::size_t>(found)));
    physics->state->world.QueryAABB(&collector, box);
    found += collector.Found();
    if (static_cast<std::size_t>(found) == results.size()) break;
    found = PhysicsWorld2D::OverlapFluidWith(physics->state->fluid, *fixture, filter, stamp, results, found);
  }
  return found;
}

}  // namespace engine
