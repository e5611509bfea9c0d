#include "fluid/metaball_particle_class.h"

#include <algorithm>
#include <span>

#include "engine/fx/trail_renderer.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/fluid_names.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/render/resize_quad_effect_controller.h"

namespace dm {
namespace {

constexpr float kReportRadiusPerScale = 0.12f;
constexpr float kBlendQueryRadiusFactor = 8.0f;
constexpr float kRestingSquaredSpeed = 1e-8f;
constexpr float kSameColorSquaredDistance = 1e-10f;
constexpr float kHighDensityAngularDrag = 25.0f;
constexpr float kShrinkRate = 0.8f;

[[nodiscard]] bool SameColor(const glm::vec4& a, const glm::vec4& b) noexcept {
  const glm::vec4 difference = a - b;
  return glm::dot(difference, difference) < kSameColorSquaredDistance;
}

}  // namespace

void MetaballParticleClass::Bind() {
  engine::GameObject& object = gameObject();
  body = object.GetComponent<engine::Rigidbody2D>();
  circle = object.GetComponent<engine::CircleCollider2D>();
  trail = object.GetComponent<engine::TrailRenderer>();
  sprite = object.GetComponent<engine::SpriteRenderer>();
  if (!MObject) MObject = object;
}

engine::Rigidbody2D* MetaballParticleClass::rb() const noexcept {
  return body.Get();
}
engine::CircleCollider2D* MetaballParticleClass::cc() const noexcept {
  return circle.Get();
}
engine::TrailRenderer* MetaballParticleClass::tr() const noexcept {
  return trail.Get();
}
engine::SpriteRenderer* MetaballParticleClass::sr() const noexcept {
  return sprite.Get();
}

// A particle made straight from the template (not through a pool) still finds its parts.
void MetaballParticleClass::Awake() {
  if (!body && !circle && !sprite) Bind();
}

void MetaballParticleClass::Start() {
  Bind();
}

void MetaballParticleClass::SetActive(bool value) {
  isActive = value;
  if (engine::GameObject* shown = MObject.Get()) {
    shown->SetActive(value);
    if (engine::TrailRenderer* streak = trail.Get()) streak->Clear();
  }
  if (value) {
    livedSeconds = 0.0f;
    activatedAt = world().time().time;
    glowLookedUp = false;
    if (engine::SpriteRenderer* glow = glowSP.Get()) glow->SetEnabled(true);
  } else {
    if (Fluxon_Spawner* spawner = SpawnerParent.Get()) --spawner->DropsUsed;
    if (engine::Rigidbody2D* rigidbody = body.Get()) {
      rigidbody->SetVelocity({0.0f, 0.0f});
      if (isFreeze) {
        rigidbody->SetConstraints(engine::RigidbodyConstraints2D::None);
        rigidbody->SetSharedMaterial(std::nullopt);
        isFreeze = false;
      }
    }
    livedSeconds = 0.0f;
  }
  scaleDownStarted = false;
}

void MetaballParticleClass::SetColor(const glm::vec4& color) {
  if (engine::SpriteRenderer* renderer = sprite.Get()) renderer->SetColor(color);
}

void MetaballParticleClass::SetFreeze(bool value) {
  isFreeze = value;
  if (engine::Rigidbody2D* rigidbody = body.Get()) {
    rigidbody->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
  }
}

void MetaballParticleClass::SetHighDensity(bool value) {
  isFreeze = value;
  if (engine::Rigidbody2D* rigidbody = body.Get()) {
    rigidbody->SetAngularDrag(kHighDensityAngularDrag);
    rigidbody->SetConstraints(rigidbody->constraints() | engine::RigidbodyConstraints2D::FreezeRotation);
  }
}

void MetaballParticleClass::removeGlow() {
  if (engine::SpriteRenderer* glow = glowSP.Get()) glow->SetEnabled(false);
}

void MetaballParticleClass::ScaleItDown() {
  scaleDownStarted = true;
  ShrinkStep();
}

void MetaballParticleClass::Update() {
  if (!isActive) return;
  LookUpGlow();
  ReportRenderBounds();
  if (ScaleDown) {
    scaleDownStarted = true;
    ShrinkStep();
  }
  LimitVelocity();
  FollowCollisionListeners();
  if (BlendingColor) BlendColor();
  const Fluxon_Spawner* spawner = SpawnerParent.Get();
  // Shape-filling particles never age.
  if (spawner && spawner->FluxonEmissionType == Fluxon_Spawner::EmissionType::FillerCollider) return;
  if (LifeTime < 0.0f) return;
  // The test reads the time lived before this frame, so a particle outlives LifeTime by a frame.
  if (livedSeconds > LifeTime) {
    livedSeconds = 0.0f;
    SetActive(false);
  } else {
    livedSeconds += world().time().deltaTime;
  }
}

// Looked up once per activation: the glow child is made with the pool, so a miss stays a miss.
void MetaballParticleClass::LookUpGlow() {
  if (glowSP || glowLookedUp) return;
  const Fluxon_Spawner* spawner = SpawnerParent.Get();
  if (!spawner || !spawner->GlowEffect) return;
  glowLookedUp = true;
  if (const engine::GameObject* shown = MObject.Get()) {
    if (engine::Transform* child = shown->transform().Find(fluid::kGlowChildName)) {
      glowSP = child->gameObject().GetComponent<engine::SpriteRenderer>();
    }
  }
}

void MetaballParticleClass::ReportRenderBounds() {
  const engine::SpriteRenderer* renderer = sprite.Get();
  Fluxon_Spawner* spawner = SpawnerParent.Get();
  // Nothing is on screen without a render system, so the world position is not worth computing.
  if (!renderer || !spawner || !renderer->isActiveAndEnabled() || !world().render()) return;
  const glm::vec3 position = transform().position();
  // At least the blob as drawn: a report smaller than the blob would crop the liquid's outer rim.
  const auto& drawn = renderer->sprite();
  const float blobRadius = drawn ? 0.5f * drawn->size().x : 0.0f;
  // The scale it is drawn at: a particle that rides a shrinking cup (the hand-over) draws smaller.
  const float scale = transform().parent() ? transform().lossyScale().x : transform().localScale().x;
  const float radius = scale * std::max(kReportRadiusPerScale, blobRadius);
  if (!spawner->IsInView(glm::vec2(position), radius, gameObject().layer())) return;
  ResizeQuadEffectController::setMinMaxParticlePosition(position, radius);
}

void MetaballParticleClass::ShrinkStep() {
  // Without a positive lifetime there is nothing to shrink towards the end of.
  if (!(LifeTime > 0.0f)) return;
  const float frameSeconds = world().time().deltaTime;
  const float share = std::clamp(livedSeconds / LifeTime * frameSeconds * kShrinkRate, 0.0f, 1.0f);
  glm::vec3 scale = transform().localScale();
  scale.x += (endSize - scale.x) * share;
  scale.y += (endSize - scale.y) * share;
  scale.z = 0.0f;
  transform().SetLocalScale(scale);
}

// Writes back only a clamped velocity: writing an unchanged one would keep waking resting bodies.
void MetaballParticleClass::LimitVelocity() {
  engine::Rigidbody2D* rigidbody = body.Get();
  if (!rigidbody) return;
  const glm::vec2 velocity = rigidbody->velocity();
  glm::vec2 limited = velocity;
  limited.x = std::min(std::max(limited.x, Velocity_Limiter_X.x), Velocity_Limiter_X.y);
  limited.y = std::min(std::max(limited.y, Velocity_Limiter_Y.x), Velocity_Limiter_Y.y);
  if (limited != velocity) rigidbody->SetVelocity(limited);
}

// A particle touches several neighbours every step; keeping those touches costs the liquid a tenth of
// its step, for events that reach nobody unless the spawner's collision event has a listener. Contacts
// with anything else (the cup, triggers, toppings) are reported either way.
void MetaballParticleClass::FollowCollisionListeners() {
  engine::CircleCollider2D* collider = circle.Get();
  if (!collider) return;
  const Fluxon_Spawner* spawner = SpawnerParent.Get();
  const bool heard = spawner && spawner->OnCollisionEnterList.ListenerCount() > 0;
  if (collider->neighbourTouchEvents() != heard) collider->SetNeighbourTouchEvents(heard);
}

void MetaballParticleClass::BlendColor() {
  const engine::CircleCollider2D* collider = circle.Get();
  const engine::Rigidbody2D* rigidbody = body.Get();
  if (!collider || !rigidbody) return;
  if (framesCount < kBreathFrames) {
    ++framesCount;
    return;
  }
  framesCount = 0;
  const glm::vec2 velocity = rigidbody->velocity();
  if (glm::dot(velocity, velocity) < kRestingSquaredSpeed) return;
  const engine::PhysicsWorld2D* physics = engine::PhysicsWorld2D::Of(world());
  if (!physics) return;
  const int found =
      physics->OverlapCircle(rigidbody->position(), kBlendQueryRadiusFactor * collider->radius(),
                             engine::LayerBit(gameObject().layer()), std::span(Contacts));
  bool stop = false;
  for (int i = 0; i < found && !stop; ++i) {
    if (engine::Collider2D* neighbour = Contacts[static_cast<std::size_t>(i)]) BlendWith(*neighbour, stop);
  }
  Contacts.fill(nullptr);
}

void MetaballParticleClass::BlendWith(engine::Collider2D& neighbour, bool& stop) {
  engine::GameObject& other = neighbour.gameObject();
  if (!other.activeInHierarchy() || &other == &gameObject() || !other.CompareTag(fluid::kLiquidTag)) return;
  engine::SpriteRenderer* own = sprite.Get();
  MetaballParticleClass* otherParticle = other.GetComponent<MetaballParticleClass>();
  engine::SpriteRenderer* theirs =
      otherParticle ? otherParticle->sr() : other.GetComponent<engine::SpriteRenderer>();
  if (!own || !theirs) return;
  const glm::vec4 neighbourColor = theirs->color();
  if (SameColor(own->color(), neighbourColor)) {
    stop = true;
    return;
  }
  const glm::vec4 blended = own->color() + (neighbourColor - own->color()) * kBlendStep;
  own->SetColor(blended);
  const Fluxon_Spawner* neighbourSpawner = otherParticle ? otherParticle->SpawnerParent.Get() : nullptr;
  if (neighbourSpawner && neighbourSpawner->Blending) {
    theirs->SetColor(neighbourColor + (blended - neighbourColor) * kBlendStep);
  }
}

void MetaballParticleClass::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (collision.contactCount <= 0 || !collision.collider) return;
  if (Fluxon_Spawner* spawner = SpawnerParent.Get()) {
    spawner->InvokeOnCollisionEnter2D(&gameObject(), &collision.collider->gameObject());
  }
}

}  // namespace dm
