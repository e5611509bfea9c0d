#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

class b2Body;

namespace engine {

class PhysicsWorld2D;

/// A 2D rigid body on its object. The body exists while the component is enabled on an active object
/// in a World that has a PhysicsWorld2D; colliders on this object and its children (down to the next
/// Rigidbody2D) move with it. Settings made while there is no body are kept and applied when it appears.
/// Angles are degrees, angular velocities degrees per second.
class Rigidbody2D final : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  /// Dynamic (the default), kinematic or static; a change keeps the pose.
  [[nodiscard]] RigidbodyType2D bodyType() const noexcept { return type; }
  void SetBodyType(RigidbodyType2D value);
  /// Off: the body takes no part in the step, its colliders neither collide nor trigger (touches end now),
  /// and it follows its transform.
  [[nodiscard]] bool simulated() const noexcept { return isSimulated; }
  void SetSimulated(bool value);

  /// Linear velocity in units per second.
  [[nodiscard]] glm::vec2 velocity() const noexcept;
  void SetVelocity(glm::vec2 value);
  /// Spin in degrees per second; always 0 while the rotation is frozen.
  [[nodiscard]] float angularVelocity() const noexcept;
  void SetAngularVelocity(float degreesPerSecond);
  /// Linear damping per second.
  [[nodiscard]] float drag() const noexcept { return linearDrag; }
  void SetDrag(float value);
  /// Angular damping per second.
  [[nodiscard]] float angularDrag() const noexcept { return angularDamping; }
  void SetAngularDrag(float value);
  /// Multiplies the world's gravity for this body.
  [[nodiscard]] float gravityScale() const noexcept { return gravityFactor; }
  void SetGravityScale(float value);

  /// On (the default): mass is the sum of collider area x density.
  [[nodiscard]] bool useAutoMass() const noexcept { return autoMass; }
  void SetUseAutoMass(bool value);
  /// Mass in kilograms; the body's own when there is one.
  [[nodiscard]] float mass() const noexcept;
  /// Sets a fixed mass and turns auto mass off; the inertia keeps the colliders' shape.
  void SetMass(float value);

  /// Frozen axes: a frozen x or y keeps its value through every step, a frozen rotation never turns.
  [[nodiscard]] RigidbodyConstraints2D constraints() const noexcept { return frozen; }
  void SetConstraints(RigidbodyConstraints2D value);
  /// Material for attached colliders that have none of their own.
  [[nodiscard]] const std::optional<PhysicsMaterial2D>& sharedMaterial() const noexcept { return material; }
  void SetSharedMaterial(std::optional<PhysicsMaterial2D> value);

  /// World position of the body as of the last step or pose push.
  [[nodiscard]] glm::vec2 position() const noexcept;
  /// World rotation in degrees; after MoveRotation exactly the angle asked for.
  [[nodiscard]] float rotation() const noexcept;
  /// Turns the body to `degrees` during the next step, as a turn with angular velocity (pushing what it
  /// touches), so that the step ends exactly at that angle.
  void MoveRotation(float degrees);
  /// Adds a force for the next step, or an impulse at once; ignored while there is no simulated body.
  void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);

  /// True while the body rests and is left out of the step until something touches or moves it.
  [[nodiscard]] bool IsSleeping() const noexcept;
  [[nodiscard]] bool IsAwake() const noexcept { return !IsSleeping(); }
  /// Puts a sleeping body back into the step.
  void WakeUp();
  /// Lets the body rest now.
  void Sleep();

  /// The colliders moving with this body now.
  [[nodiscard]] const std::vector<Collider2D*>& attachedColliders() const noexcept { return colliders; }

  /// Creates the body and takes over the colliders it carries.
  void OnEnable() override;
  /// Destroys the body; its colliders' touches end now and live ones fall back to the next body up.
  void OnDisable() override;

 private:
  friend class PhysicsWorld2D;
  friend class Collider2D;

  void ApplyMass();
  void ApplyGravityScale();
  [[nodiscard]] float DegreesOf(float radians) const noexcept;

  RigidbodyType2D type = RigidbodyType2D::Dynamic;
  bool isSimulated = true;
  bool autoMass = true;
  RigidbodyConstraints2D frozen = RigidbodyConstraints2D::None;
  glm::vec2 storedVelocity{0.0f};
  float storedAngularVelocity = 0.0f;
  float linearDrag = 0.0f;
  float angularDamping = 0.05f;
  float gravityFactor = 1.0f;
  float fixedMass = 1.0f;
  std::optional<PhysicsMaterial2D> material;

  // Simulation state, owned and kept by the PhysicsWorld2D.
  PhysicsWorld2D* physics = nullptr;
  b2Body* body = nullptr;
  std::size_t bodySlot = 0;
  std::vector<Collider2D*> colliders;
  glm::vec3 syncedPose{0.0f};  // x, y and degrees of the transform when last pushed or pulled
  float exactRadians = 0.0f;   // the body angle last set from a degree value...
  float exactDegrees = 0.0f;   // ...and that value, so reading it back gives no rounding
  std::optional<float> pendingRotation;
  float angularVelocityBeforeTurn = 0.0f;
  glm::vec2 positionBeforeStep{0.0f};
  bool warnedNoPhysics = false;
  glm::vec3 fluidSeenPose{0.0f};  // x, y and radians of the Box2D body when the liquid last moved
  std::size_t fluidSlot = static_cast<std::size_t>(-1);  // slot in the liquid solver while it flows there
  [[nodiscard]] bool InFluid() const noexcept { return fluidSlot != static_cast<std::size_t>(-1); }
};

}  // namespace engine
