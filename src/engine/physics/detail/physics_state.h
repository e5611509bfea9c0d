#pragma once

// Internals shared by the physics sources; only they include Box2D.

#include <box2d/box2d.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/detail/contact_pair_table.h"
#include "engine/physics/detail/fluid_solver.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/object.h"

namespace engine {
class Collider2D;
class Component;
class PhysicsWorld2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

inline constexpr const char* kPhysicsLog = "physics";

[[nodiscard]] inline b2Vec2 ToB2(glm::vec2 v) noexcept {
  return {v.x, v.y};
}
[[nodiscard]] inline glm::vec2 ToGlm(const b2Vec2& v) noexcept {
  return {v.x, v.y};
}

/// Maps a collider's local shape into its body's frame: linear part, then translation.
struct Placement {
  glm::mat2 linear{1.0f};
  glm::vec2 translation{0.0f};
  float radiusScale = 1.0f;  ///< the collider's larger absolute lossy scale, for radii

  [[nodiscard]] glm::vec2 Apply(glm::vec2 local) const noexcept { return linear * local + translation; }
  /// True when the linear part only scales along the axes.
  [[nodiscard]] bool IsAxisAligned() const noexcept { return linear[0][1] == 0.0f && linear[1][0] == 0.0f; }
  friend bool operator==(const Placement&, const Placement&) = default;
};

/// Shapes a collider describes, in its body's frame; reused between fits so fitting does not allocate.
class ShapeSink {
 public:
  void Clear() noexcept { count = 0; }
  void AddCircle(glm::vec2 center, float radius);
  /// Adds an axis-aligned box; false (nothing added) when it has no area.
  bool AddBox(glm::vec2 center, glm::vec2 halfSize);
  /// Adds a convex piece of at most 8 points in either winding; false when it is degenerate.
  bool AddConvex(std::span<const glm::vec2> points);

  [[nodiscard]] std::size_t Count() const noexcept { return count; }
  [[nodiscard]] const b2Shape& At(std::size_t index) const noexcept;

 private:
  struct Entry {
    bool isCircle = false;
    b2CircleShape circle;
    b2PolygonShape polygon;
  };
  Entry& Next();

  std::vector<Entry> entries;
  std::size_t count = 0;
};

/// Collider that owns a fixture (set as the fixture's user data).
[[nodiscard]] inline Collider2D* ColliderOf(b2Fixture* fixture) noexcept {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

class ContactListener final : public b2ContactListener {
 public:
  explicit ContactListener(PhysicsWorld2D& owner) : physics(owner) {}
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

 private:
  PhysicsWorld2D& physics;
};

class LayerContactFilter final : public b2ContactFilter {
 public:
  explicit LayerContactFilter(PhysicsWorld2D& owner) : physics(owner) {}
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

 private:
  PhysicsWorld2D& physics;
};

/// Beyond this many fixtures around the liquid, each particle's own query beats going through them all.
inline constexpr std::size_t kMostFixturesGoneThrough = 32;

/// Everything a PhysicsWorld2D keeps next to Box2D; lives on the heap so Box2D's callbacks can point at it.
struct PhysicsState {
  explicit PhysicsState(PhysicsWorld2D& owner, b2Vec2 gravity);

  b2World world;
  ContactListener listener;
  LayerContactFilter filter;
  b2Body* staticBody = nullptr;  // carries colliders that have no Rigidbody2D
  int velocityIterations = 8;
  int positionIterations = 3;
  bool tearingDown = false;

  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;

  ContactPairTable pairs;
  std::vector<ContactPairKey> dirtyPairs;       // pairs changed since the last delivery, in order
  std::vector<ContactPairKey> deliveringPairs;  // the batch being delivered
  std::vector<ContactPairKey> removalPairs;     // pairs ended by the removal now in progress
  int removalDepth = 0;
  std::vector<Ref<Component>> receivers;     // scratch for callback delivery, used as a stack
  std::vector<Ref<Collider2D>> reattaching;  // scratch for colliders leaving a removed body, a stack
  std::vector<Collider2D*> claimScratch;
  ShapeSink shapes;
  FluidSolver fluid;
  int fluidLayer = -1;
  std::uint64_t layerChangesSeen = ~std::uint64_t{0};  // the world's count when particles were last checked
  float lastStep = 0.02f;
  std::vector<b2Fixture*> fixtureScratch;
  /// Fixtures near the liquid in this step with their boxes in the broad phase, in the order a query
  /// visits them, when fluidFixturesGathered; else each particle asks the broad phase itself.
  std::vector<std::pair<b2Fixture*, b2AABB>> fluidFixtures;
  bool fluidFixturesGathered = false;
  mutable std::uint32_t queryStamp = 0;
};

/// Visits fixtures overlapping a shape and collects their colliders once each.
class OverlapCollector final : public b2QueryCallback {
 public:
  OverlapCollector(const b2Shape& probeShape, const b2Transform& probeTransform,
                   const ContactFilter2D& filter, const Collider2D* exclude, std::uint32_t stamp,
                   std::span<Collider2D*> results);
  bool ReportFixture(b2Fixture* fixture) override;
  [[nodiscard]] int Found() const noexcept { return found; }

 private:
  const b2Shape& shape;
  const b2Transform& transform;
  const ContactFilter2D& filter;
  const Collider2D* excluded;
  std::uint32_t stamp;
  std::span<Collider2D*> out;
  int found = 0;
};

}  // namespace engine::detail

namespace engine {
class Transform;
}

namespace engine::detail {

/// Where a collider's local space sits in its body's frame (the world for the static body); empty when
/// `body` is no longer on the collider's object or above it.
[[nodiscard]] std::optional<Placement> PlacementOf(const Collider2D& collider, const Rigidbody2D* body);
/// A value that changes when any parent above `transform` changes.
[[nodiscard]] std::uintptr_t AncestryOf(const Transform& transform) noexcept;
/// A transform's world x, y and rotation about z in degrees.
[[nodiscard]] glm::vec3 PoseOf(const Transform& transform) noexcept;
/// The layer used for filtering: the object's layer, or 0 when it is outside 0..31.
[[nodiscard]] int FilterLayerOf(int layer) noexcept;

}  // namespace engine::detail

namespace engine::detail {
/// A fresh stamp for one query, never 0.
[[nodiscard]] std::uint32_t NextQueryStamp(const PhysicsState& state) noexcept;
}  // namespace engine::detail
