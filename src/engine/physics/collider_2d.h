#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

class b2Fixture;

namespace engine {

class PhysicsWorld2D;

namespace detail {
struct Placement;
class ShapeSink;
class OverlapCollector;
}  // namespace detail

/// Base of the 2D colliders. The shape is sized by its object's lossy scale (refitted when that changes)
/// and attaches to the nearest Rigidbody2D on its object or up the tree; without one it is static.
/// It takes part in the simulation while enabled on an active object in a World with a PhysicsWorld2D.
class Collider2D : public Component {
 public:
  ~Collider2D() override;

  /// A trigger reports overlaps (OnTriggerEnter2D/Exit2D) and pushes nothing.
  [[nodiscard]] bool isTrigger() const noexcept { return trigger; }
  void SetIsTrigger(bool value);
  /// Shape centre in the object's local space, before scaling.
  [[nodiscard]] glm::vec2 offset() const noexcept { return shapeOffset; }
  void SetOffset(glm::vec2 value);
  /// Mass per unit area, used by bodies with auto mass.
  [[nodiscard]] float density() const noexcept { return massDensity; }
  void SetDensity(float value);
  /// Own material; when unset the body's material applies, else the default one.
  [[nodiscard]] const std::optional<PhysicsMaterial2D>& sharedMaterial() const noexcept { return material; }
  void SetSharedMaterial(std::optional<PhysicsMaterial2D> value);

  /// The body this collider moves with; null when it is static or takes no part in the simulation.
  [[nodiscard]] Rigidbody2D* attachedRigidbody() const noexcept { return body; }
  /// Whether touching another liquid particle raises collision events; on by default. Two liquid particles
  /// that both have it off touch without events, and the liquid keeps no record of that touch. Contacts
  /// with every other collider are not affected.
  [[nodiscard]] bool neighbourTouchEvents() const noexcept { return neighbourEvents; }
  void SetNeighbourTouchEvents(bool value);
  /// Whether the shape takes part in contacts and queries now.
  [[nodiscard]] bool IsSimulated() const noexcept;

  /// World box around the shape, from the transform as it is now.
  [[nodiscard]] virtual ColliderBounds bounds() const = 0;
  /// Whether the world point lies inside the shape; false while the collider is not simulated.
  [[nodiscard]] bool OverlapPoint(glm::vec2 point) const;
  /// Colliders overlapping this one that pass `filter`, stored into `results`; returns how many were
  /// stored (at most its size). Empty while this collider is not simulated.
  int OverlapCollider(const ContactFilter2D& filter, std::span<Collider2D*> results) const;

  /// Joins the simulation: attaches to the nearest body up the tree, or to the static body.
  void OnEnable() override;
  /// Leaves the simulation; every trigger it overlapped hears its exit now.
  void OnDisable() override;

 protected:
  Collider2D() = default;
  /// Describes the shape, through `placement` into the body's frame, as convex pieces into `sink`.
  virtual void EmitShapes(const detail::Placement& placement, detail::ShapeSink& sink) const = 0;
  /// Derived setters call this after a change of shape; the simulation is refitted at once.
  void ShapeChanged();
  /// Object scale that sizes radii: the larger absolute lossy scale of x and y.
  [[nodiscard]] float RadiusScale() const noexcept;

 private:
  friend class PhysicsWorld2D;
  friend class detail::OverlapCollector;
  friend class CircleCollider2D;

  void SetFitted(const detail::Placement& placement) noexcept;
  [[nodiscard]] bool IsFittedTo(const detail::Placement& placement) const noexcept;

  bool trigger = false;
  glm::vec2 shapeOffset{0.0f};
  float massDensity = 1.0f;
  std::optional<PhysicsMaterial2D> material;

  // Simulation state, owned and kept by the PhysicsWorld2D.
  PhysicsWorld2D* physics = nullptr;
  Rigidbody2D* body = nullptr;  // body it is attached to; null for the static body or none
  std::size_t colliderSlot = 0;
  std::vector<b2Fixture*> fixtures;
  int cachedLayer = 0;
  std::uintptr_t ancestrySignature = 0;  // parent chain when last fitted, to notice re-parenting
  bool attached = false;
  bool fluid = false;  // the circle of a body the liquid solver simulates: no fixtures
  bool neighbourEvents = true;
  int fluidTouches = 0;  // particles touching this shape now
  bool warnedNoPhysics = false;
  bool warnedBadShape = false;
  mutable std::uint32_t queryStamp = 0;
  // Placement the fixtures were built for.
  glm::mat2 fittedLinear{1.0f};
  glm::vec2 fittedTranslation{0.0f};
  float fittedRadiusScale = 1.0f;
};

}  // namespace engine
