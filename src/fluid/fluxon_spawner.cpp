/*
 * Runs the spawner's life cycle, answers view tests and forwards events to their listeners. Start
 * registers the spawner and launches a delayed routine that takes one of two paths: a timed
 * emission, or the quiet mode in which Update reapplies the settings each frame. Update also
 * starts the fill check when one is due.
 */
#include "fluid/fluxon_spawner.h"

#include "engine/physics/physics_world_2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/collider_filler.h"
#include "fluid/spawners_manager.h"

namespace dm {
namespace {
constexpr double kStartDelaySeconds = 0.25;
}

// Falls back to this spawner when the reference is empty. When it names another spawner,
// registration and pool destruction act on that one instead.
Fluxon_Spawner& Fluxon_Spawner::Acting() noexcept {
  Fluxon_Spawner* acting = instance.Get();
  return acting ? *acting : *this;
}

std::int32_t Fluxon_Spawner::GetHashCode() const noexcept {
  const engine::ObjectId key = Id();
  // Mixing in the generation gives a reused index a new key while the low eight bits of the
  // generation differ: index 5 with generation 2 gives 33554432 + 5 = 33554437.
  return static_cast<std::int32_t>(key.index ^ (key.generation << 24));
}

void Fluxon_Spawner::Awake() {
  if (!instance) instance = this;
}

void Fluxon_Spawner::Start() {
  theIdentifier = GetHashCode();
  StartRoutine(StartSequence());
  (void)Acting().TakeQuadMaterial();
  SpawnersManager::ChangeSpawnerValues(Acting());
}

engine::Routine Fluxon_Spawner::StartSequence() {
  co_await engine::Wait(kStartDelaySeconds);
  if (SimulateOnAwake && FluxonEmissionType == EmissionType::ParticleSystem) {
    // Must precede Spawn: it clears isSpawning, which would refuse the emission, and sets
    // defaultCount to the pool size.
    Restore();
    co_await engine::EndOfFrame();
    Spawn(defaultCount);
    co_await engine::NextFrame();
    co_return;
  }
  co_await engine::EndOfFrame();
  // From here the quiet update runs every frame; this first round is the end of this frame's.
  quietUpdateRunning = true;
  QuietUpdate();
  if (ColliderFiller* filler = gameObject().GetComponent<ColliderFiller>()) filler->Fill();
  co_await engine::NextFrame();
}

void Fluxon_Spawner::Update() {
  // The physics world is required here because without one CheckOnFill would end at once,
  // unfinished, and be started again every frame.
  const bool watching = OnValidateShapeFill.ListenerCount() > 0 && !ShapeFillCollider2D.empty() &&
                        engine::PhysicsWorld2D::Of(world()) != nullptr;
  if (watching && !checkOnFillRunning && !checkOnFillComplete) StartRoutine(CheckOnFill());
  if (quietUpdateRunning) QuietUpdate();
}

// Routines end with the object's deactivation, so a check cut short must not look as if it runs.
void Fluxon_Spawner::OnDisable() {
  checkOnFillRunning = false;
  breakCheckOnFill = false;
}

void Fluxon_Spawner::OnDestroy() {
  Fluxon_Spawner& acting = Acting();
  SpawnersManager::DeleteSpawnerValues(acting);
  acting.DestroyPool();
}

bool Fluxon_Spawner::IsInView(glm::vec2 position, float radius, int layer) {
  const std::int64_t frame = world().time().frameCount;
  if (view.frame != frame) {
    view = ViewCache{};
    view.frame = frame;
    const engine::Camera* camera = world().render() ? engine::Camera::Main() : nullptr;
    if (camera) {
      const glm::vec3 lowerLeft = camera->ViewportToWorldPoint({0.0f, 0.0f, camera->nearClipPlane()});
      const glm::vec3 upperRight = camera->ViewportToWorldPoint({1.0f, 1.0f, camera->nearClipPlane()});
      view.drawn = true;
      view.min = glm::min(glm::vec2(lowerLeft), glm::vec2(upperRight));
      view.max = glm::max(glm::vec2(lowerLeft), glm::vec2(upperRight));
    }
  }
  // The liquid layer is drawn by the effect camera, which shares the main camera's view, so only the
  // view decides; the main camera itself leaves that layer out.
  (void)layer;
  if (!view.drawn) return false;
  // Tests the square around the circle, edges included. With a right edge at 5 and radius 0.5, x =
  // 5.4 is in view and x = 5.6 is not.
  return position.x + radius >= view.min.x && position.x - radius <= view.max.x &&
         position.y + radius >= view.min.y && position.y - radius <= view.max.y;
}

void Fluxon_Spawner::InvokeOnShapeFill(engine::GameObject* object, engine::GameObject* results) {
  OnValidateShapeFill.Invoke(object, results);
}

void Fluxon_Spawner::InvokeOnCollisionEnter2D(engine::GameObject* object, engine::GameObject* other) {
  OnCollisionEnterList.Invoke(object, other);
}

void Fluxon_Spawner::InvokeOnSpawnerStart(engine::GameObject* object) {
  OnSpawnerAboutStart.Invoke(object, nullptr);
}

void Fluxon_Spawner::InvokeOnSpawnerEnd(engine::GameObject* object) {
  OnSpawnerAboutEnd.Invoke(object, nullptr);
}

void Fluxon_Spawner::InvokeOnSpawnerEmittinEachParticle(engine::GameObject* object,
                                                        engine::GameObject* particle) {
  // TimedRoutine raises this after the pause that follows the emission, so the particle may
  // already be inactive again.
  OnSpawnerEmitingParticle.Invoke(object, particle);
}

}  // namespace dm
