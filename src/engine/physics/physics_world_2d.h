#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>

#include "engine/physics/physics_types.h"
#include "engine/scene/object.h"
#include "engine/scene/world_system.h"

namespace engine {

class World;
class GameObject;
class Transform;
class Collider2D;
class Rigidbody2D;
}  // namespace engine
class b2Fixture;
namespace engine {

namespace detail {
struct PhysicsState;
struct ContactPair;
class FluidSolver;
struct Placement;
class ContactListener;
class LayerContactFilter;
}  // namespace detail

/// Settings fixed when a PhysicsWorld2D is made (gravity can change later).
struct PhysicsSettings {
  glm::vec2 gravity{0.0f, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
  bool allowSleep = true;          ///< bodies at rest stop being simulated until something wakes them
  bool queriesHitTriggers = true;  ///< OverlapCircle with a layer mask also finds triggers
  /// Dynamic bodies on this layer whose only collider is a circle flow as one liquid (see SetFluidLayer).
  int fluidLayer = -1;
};

/// The 2D simulation of one World: steps Box2D on the fixed clock, keeps bodies and transforms in step,
/// filters contacts by the layer collision matrix and delivers trigger and collision callbacks after the
/// step. It adds itself to the World's systems; Rigidbody2D and colliders of that World find it.
class PhysicsWorld2D final : public WorldSystem {
 public:
  /// Makes the simulation for `world` and adds it to the world's systems; one per World.
  explicit PhysicsWorld2D(World& world, PhysicsSettings settings = {});
  /// Leaves the world's systems; components still alive stop taking part.
  ~PhysicsWorld2D() override;
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  /// The physics of `world`, or null when it has none.
  [[nodiscard]] static PhysicsWorld2D* Of(const World& world) noexcept;

  /// Acceleration of every body with gravity scale 1.
  [[nodiscard]] glm::vec2 gravity() const noexcept;
  /// Changes gravity and wakes every dynamic body.
  void SetGravity(glm::vec2 value);
  /// Whether OverlapCircle with a layer mask reports triggers too.
  [[nodiscard]] bool queriesHitTriggers() const noexcept { return hitTriggers; }
  void SetQueriesHitTriggers(bool value) noexcept { hitTriggers = value; }

  /// Makes layers a and b (0..31) pass through each other, or collide again; both ways at once. Touches
  /// that the change forbids end at the next step.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  /// Whether layers a and b pass through each other; false for layers outside 0..31.
  [[nodiscard]] bool GetIgnoreLayerCollision(int a, int b) const noexcept;
  /// Layers that `layer` collides with, as a mask; 0 for a layer outside 0..31.
  [[nodiscard]] std::uint32_t GetLayerCollisionMask(int layer) const noexcept;

  /// Colliders on the layers of `layerMask` overlapping the circle, into `results` (no allocation);
  /// returns how many were stored. Triggers count when queriesHitTriggers is on.
  int OverlapCircle(glm::vec2 point, float radius, std::uint32_t layerMask,
                    std::span<Collider2D*> results) const;
  /// Same, with a filter deciding about triggers and layers.
  int OverlapCircle(glm::vec2 point, float radius, const ContactFilter2D& filter,
                    std::span<Collider2D*> results) const;

  /// Dynamic bodies on `layer` (0..31) whose only collider is a plain circle on their own object are
  /// simulated as one liquid by the particle solver from the next step on, behind the same Rigidbody2D
  /// and collider surface; -1 simulates every body with Box2D.
  void SetFluidLayer(int layer);
  [[nodiscard]] int fluidLayer() const noexcept;
  /// Makes room for `count` more liquid particles than flow now (arrays, grid, contact tables), so that
  /// switching them on later allocates nothing. A particle pool calls it when it is built.
  void ReserveFluidParticles(std::size_t count);
  /// Bodies the liquid solver simulates now.
  [[nodiscard]] std::size_t FluidParticleCount() const noexcept;
  /// Neighbour pairs the liquid's last step worked on: the measure of its cost.
  [[nodiscard]] std::size_t FluidPairCount() const noexcept;

  /// Bodies and colliders taking part now (for tests and diagnostics).
  [[nodiscard]] std::size_t BodyCount() const noexcept;
  [[nodiscard]] std::size_t ColliderCount() const noexcept;

  /// Pushes moved transforms, steps Box2D by `dt` and pulls the bodies that moved.
  void FixedStep(float dt) override;
  /// Delivers the trigger and collision callbacks gathered during the step.
  void AfterFixedStep() override;

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  friend struct detail::PhysicsState;
  friend class detail::ContactListener;
  friend class detail::LayerContactFilter;

  // Bodies and colliders (physics_bodies.cpp).
  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);
  void SetBodySimulated(Rigidbody2D& body, bool simulated);
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  void Attach(Collider2D& collider, Rigidbody2D* body);
  void Detach(Collider2D& collider);
  void BuildFixtures(Collider2D& collider);
  void ClaimColliders(Rigidbody2D& body);
  void Reresolve(Collider2D& collider);
  void Refit(Collider2D& collider);
  void RefitWith(Collider2D& collider, const detail::Placement& placement);
  void RebuildAsRemoval(Collider2D& collider);
  void UpdateSurface(Collider2D& collider);
  void Refilter(Collider2D& collider);
  [[nodiscard]] Rigidbody2D* FindBodyFor(const Collider2D& collider, const Rigidbody2D* excluded) const;
  /// Gives the colliders a body let go (from `base` of the reattach list on) to the body now under them.
  void ReattachLeaving(std::size_t base, const Rigidbody2D& leftBody);

  // The step (physics_step.cpp).
  void SyncCollidersBeforeStep();
  void PushBodiesBeforeStep(float dt);
  void PullBodiesAfterStep();
  void PushPose(Rigidbody2D& body, glm::vec3 pose);

  // The liquid (physics_fluid.cpp, physics_fluid_contacts.cpp).
  [[nodiscard]] bool IsFluidCandidate(const Rigidbody2D& body) const;
  [[nodiscard]] static float FluidMassOf(const Rigidbody2D& body, const Collider2D& collider, float radius);
  void ClassifyBodies();
  void MoveToFluid(Rigidbody2D& body);
  void MoveToBox2D(Rigidbody2D& body);
  void CreateBox2DBody(Rigidbody2D& body);
  void RemoveFluidBody(Rigidbody2D& body);
  void DropFluidSlot(Rigidbody2D& body);
  void SetFluidSimulated(Rigidbody2D& body, bool simulated);
  void RefreshFluidParticle(Rigidbody2D& body);
  void StepFluid(float dt);
  void RecordPosesSeenByFluid();
  void PushFluidPoses();
  void PullFluidPoses();
  void CollideFluid(float dt);
  void GatherFixturesNearFluid();
  void CollideParticle(std::size_t slot, float dt);
  void TouchNeighbours();
  void FluidTouchBegin(std::size_t slot, Collider2D& other, bool trigger, glm::vec2 point, glm::vec2 normal,
                       glm::vec2 otherVelocity);
  void FluidTouchEnd(Collider2D& particle, Collider2D& other);
  void EndFluidTouches(std::size_t slot);
  void ForgetFluidTouchesOf(const Collider2D& collider);
  /// Adds the liquid particles overlapping `fixture` that pass `filter` to `results` from `found` on,
  /// each once per stamp; returns the new count.
  static int OverlapFluidWith(const detail::FluidSolver& fluid, const b2Fixture& fixture,
                              const ContactFilter2D& filter, std::uint32_t stamp,
                              std::span<Collider2D*> results, int found);
  int OverlapFluid(glm::vec2 point, float radius, const ContactFilter2D& filter,
                   std::span<Collider2D*> results, int found) const;

  // Contacts and callbacks (physics_contacts.cpp).
  void OnContactBegin(void* contact);
  void OnContactEnd(void* contact);
  [[nodiscard]] bool ShouldCollide(const Collider2D& a, const Collider2D& b) const noexcept;
  [[nodiscard]] std::size_t BeginRemoval() noexcept;
  void EndRemoval(std::size_t mark);
  void DeliverTrigger(const detail::ContactPair& pair, bool enter);
  void DeliverCollision(const detail::ContactPair& pair);
  template <class Call>
  void DeliverTo(GameObject& receiver, const Ref<Collider2D>& other, const Call& call);

  World* world;
  std::unique_ptr<detail::PhysicsState> state;
  std::array<std::uint32_t, kLayerCount> layerMasks{};
  bool hitTriggers = true;
};

}  // namespace engine
