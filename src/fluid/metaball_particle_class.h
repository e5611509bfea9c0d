#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace dm {

class Fluxon_Spawner;

/// One pooled liquid particle: switched on and off by its spawner, ages, shrinks, clamps its speed,
/// optionally blends its colour with touching particles and reports itself to the render quad.
class MetaballParticleClass final : public engine::Component {
 public:
  /// Frames skipped between two colour blends.
  static constexpr int kBreathFrames = 6;
  /// Share of the way a blend moves a colour towards its neighbour's.
  static constexpr float kBlendStep = 0.045f;

  std::int32_t ID = 0;                            ///< colour identifier of the pour that emitted it
  engine::Ref<engine::GameObject> MObject;        ///< the object shown and hidden with the particle
  float LifeTime = -1.0f;                         ///< seconds; negative lives until switched off
  engine::Ref<Fluxon_Spawner> SpawnerParent;      ///< the spawner owning the pool
  bool witinTarget = false;                       ///< cleared at every emission and reset
  glm::vec2 Velocity_Limiter_X{-300.0f, 300.0f};  ///< (min, max) horizontal velocity
  glm::vec2 Velocity_Limiter_Y{-300.0f, 300.0f};  ///< (min, max) vertical velocity
  bool ScaleDown = false;                         ///< shrink towards endSize while it lives
  float endSize = 0.0f;                           ///< scale the shrinking moves towards
  bool BlendingColor = false;                     ///< blend colour with touching particles
  engine::Ref<engine::SpriteRenderer> glowSP;     ///< the glow child's renderer, found lazily

  /// Whether the particle is live.
  [[nodiscard]] bool Active() const noexcept { return isActive; }
  /// Switches the particle on (timer restarts) or off (hidden, stopped, unfrozen, one fewer drop used).
  void SetActive(bool value);

  /// Sets the sprite colour.
  void SetColor(const glm::vec4& color);
  /// Stores the flag and freezes the body's position and rotation, whatever the flag.
  void SetFreeze(bool value);
  /// The flag stored by SetFreeze or SetHighDensity.
  [[nodiscard]] bool GetFreeze() const noexcept { return isFreeze; }
  /// Stores the flag as frozen, sets angular drag 25 and freezes the rotation, whatever the flag.
  void SetHighDensity(bool value);
  /// Disables the glow renderer.
  void removeGlow();
  /// Marks shrinking as started and performs one shrinking step.
  void ScaleItDown();

  /// Seconds lived since the last activation.
  [[nodiscard]] float delta() const noexcept { return livedSeconds; }
  /// Whether shrinking started since the last activation.
  [[nodiscard]] bool ScaleDownIsPerforming() const noexcept { return scaleDownStarted; }
  /// Game time of the last activation.
  [[nodiscard]] double wakeUpTime() const noexcept { return activatedAt; }

  /// Caches the sibling components; the spawner calls it when it adopts the particle, before any Start.
  void Bind();
  [[nodiscard]] engine::Rigidbody2D* rb() const noexcept;       ///< the body, or null
  [[nodiscard]] engine::CircleCollider2D* cc() const noexcept;  ///< the collider, or null
  [[nodiscard]] engine::TrailRenderer* tr() const noexcept;     ///< the trail, or null
  [[nodiscard]] engine::SpriteRenderer* sr() const noexcept;  ///< the sprite, whose colour is the particle's

  /// Finds its parts when made outside a pool.
  void Awake() override;
  /// Caches its parts.
  void Start() override;
  /// While active: glow lookup, render bounds, shrinking, speed clamp, colour blend, ageing.
  void Update() override;
  /// Forwards a contact with at least one point to the spawner's collision event.
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  void LookUpGlow();
  void ReportRenderBounds();
  void ShrinkStep();
  void LimitVelocity();
  /// Touches with other particles raise events only while the spawner's collision event has listeners.
  void FollowCollisionListeners();
  void BlendColor();
  void BlendWith(engine::Collider2D& neighbour, bool& stop);

  engine::Ref<engine::Rigidbody2D> body;
  engine::Ref<engine::CircleCollider2D> circle;
  engine::Ref<engine::TrailRenderer> trail;
  engine::Ref<engine::SpriteRenderer> sprite;
  std::array<engine::Collider2D*, 4> Contacts{};  // neighbour query buffer, filled and read in one call
  bool isActive = false;
  bool isFreeze = false;
  bool scaleDownStarted = false;
  bool glowLookedUp = false;
  float livedSeconds = 0.0f;
  double activatedAt = 0.0;
  int framesCount = 0;
};

}  // namespace dm
