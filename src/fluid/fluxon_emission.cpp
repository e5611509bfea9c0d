/*
 * Emits pooled particles in three ways: a pour that runs until stopped, a timed emission that
 * counts cycles and raises events, and an instant pass without waits. The first two are routines
 * that walk the pool slots, skip particles that are gone or still active, and hand each free one
 * to ApplyEmission. They share isSpawning, which refuses a second routine, and breakLoop, read at
 * each slot, so a stop takes effect before the next particle leaves.
 */
#include "engine/core/log.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "fluid/fluid_names.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"

namespace dm {
namespace {

// Below this pause an emission waits a frame instead.
constexpr float kShortestPause = 0.001f;

}  // namespace

bool Fluxon_Spawner::RefuseFillerEmission() const {
  if (FluxonEmissionType != EmissionType::FillerCollider) return false;
  engine::log::Error(
      fluid::kLog,
      "You're trying spawn particles in a Filler type. You should create a water spawner instead");
  return true;
}

void Fluxon_Spawner::SimulateSpawnWater() {
  simulateRoutine = StartRoutine(PourRoutine());
}

void Fluxon_Spawner::StopSimulateSpawnWater() {
  if (simulateRoutine) StopRoutine(simulateRoutine);
  // Neither routine clears this flag when it ends, so it is cleared here; left set, it would
  // refuse the next pour.
  isSpawning = false;
  breakLoop = true;
}

void Fluxon_Spawner::Spawn(std::int32_t count) {
  DropsUsed = 0;
  // Only an exact 0 takes the instant path; a pause of 0.0005 still goes to the timed routine,
  // which then emits one particle per frame. The count matters to the instant path alone.
  if (DelayBetweenParticles == 0.0f) {
    SpawnAllLimited(count);
  } else {
    StartRoutine(TimedRoutine(0.0));
  }
}

void Fluxon_Spawner::Spawn(std::int32_t /*count*/, glm::vec3 /*pos*/) {
  StartRoutine(TimedRoutine(0.0));
}

void Fluxon_Spawner::Spawn(std::int32_t /*count*/, glm::vec3 /*pos*/, glm::vec2 /*InitVelocity*/,
                           float delay) {
  StartRoutine(TimedRoutine(static_cast<double>(delay)));
}

void Fluxon_Spawner::SpawnAll() {
  SpawnAllLimited(defaultCount);
}

// Only what the pour and the timed emission need; the instant emission keeps most settings as they are.
void Fluxon_Spawner::ApplyEmission(MetaballParticleClass& particle, bool pour) {
  engine::Transform& placed = particle.transform();
  if (pour) particle.ID = colorId;
  particle.LifeTime = LifeTime > 0.0f ? LifeTime : -1.0f;
  canInvokeAtTheEnd = true;
  // A particle the cup adopted comes home before it flies again.
  ReturnHome(particle);
  placed.SetPosition(transform().position());
  // Set after ReturnHome: a change of parent that keeps the world placement can alter the local
  // scale, so the size has to be written under the pool parent.
  placed.SetLocalScale({size, size, 1.0f});
  particle.SetColor(FillColor);
  SetWaterParams(FillColor, StrokeColor, AlphaCutOff, 0.0f);
  ConfigureTrail(particle);
  // The trail is part of the liquid's image: it must carry the colour poured now, not the pool's first.
  if (engine::TrailRenderer* trail = particle.tr()) {
    trail->startColor = FillColor;
    trail->endColor = FillColor;
  }
  particle.Velocity_Limiter_X = SpeedLimiterX;
  particle.Velocity_Limiter_Y = SpeedLimiterY;
  if (engine::Rigidbody2D* body = particle.rb(); body && pour) body->SetSimulated(true);
  ApplyPhysicsSettings(particle);
  particle.ScaleDown = ScaleDown;
  particle.SetActive(true);
  particle.witinTarget = false;
  if (engine::Rigidbody2D* body = particle.rb()) {
    // The spawner's rotation aims the jet: unrotated with Speed 20 the velocity is (0, -20), and a
    // quarter turn anticlockwise makes it (20, 0).
    const glm::vec3 down = transform().rotation() * glm::vec3(0.0f, -1.0f, 0.0f);
    body->SetVelocity(glm::vec2(down) * Speed);
  }
  ++DropsUsed;
  ++spawnedDrops;
}

void Fluxon_Spawner::ApplyPhysicsSettings(MetaballParticleClass& particle) const {
  // Setters run only on a change: several of them recompute mass or reset contacts.
  if (engine::Rigidbody2D* body = particle.rb()) {
    if (body->sharedMaterial() != PhysicMat) body->SetSharedMaterial(PhysicMat);
    if (body->drag() != LinearDrag) body->SetDrag(LinearDrag);
    if (body->angularDrag() != AngularDrag) body->SetAngularDrag(AngularDrag);
    if (body->gravityScale() != GravityScale) body->SetGravityScale(GravityScale);
    if (AutoMass) {
      if (!body->useAutoMass()) body->SetUseAutoMass(true);
    } else if (body->useAutoMass() || body->mass() != Mass) {
      body->SetMass(Mass);
    }
    const auto frozen = body->constraints();
    if (FreezeRotation && !engine::HasConstraint(frozen, engine::RigidbodyConstraints2D::FreezeRotation)) {
      body->SetConstraints(frozen | engine::RigidbodyConstraints2D::FreezeRotation);
    }
  }
  if (engine::CircleCollider2D* collider = particle.cc()) {
    if (collider->sharedMaterial() != PhysicMat) collider->SetSharedMaterial(PhysicMat);
    collider->SetRadius(ColliderSize);
  }
}

engine::Routine Fluxon_Spawner::PourRoutine() {
  if (isSpawning || RefuseFillerEmission() || !EnsurePool()) co_return;
  // Cleared only after EnsurePool, because building the pool sets breakLoop; in the other order a
  // first pour would end before its first particle.
  breakLoop = false;
  isSpawning = true;
  const double pause = static_cast<double>(DelayBetweenParticles);
  for (;;) {
    // Goes by index and reads the size anew each time, since the pool may be rebuilt during a wait
    // and iterators would then dangle.
    for (std::size_t slot = 0; slot < particles.size(); ++slot) {
      if (breakLoop) co_return;
      MetaballParticleClass* particle = particles[slot].Get();
      if (!particle || particle->Active()) continue;
      ApplyEmission(*particle, true);
      if (DelayBetweenParticles < kShortestPause) {
        co_await engine::NextFrame();
      } else {
        co_await engine::Wait(pause);
      }
    }
    // A full pass, or an exhausted pool: look again next frame rather than spin.
    co_await engine::EndOfFrame();
  }
}

engine::Routine Fluxon_Spawner::TimedRoutine(double initialWait) {
  if (isSpawning || RefuseFillerEmission() || !EnsurePool()) co_return;
  if (initialWait > 0.0) co_await engine::Wait(initialWait);
  isSpawning = true;
  breakLoop = false;
  InvokeOnSpawnerStart(&gameObject());
  for (;;) {
    for (std::size_t slot = 0; slot < particles.size(); ++slot) {
      if (breakLoop) co_return;
      // A copy of the reference, not of the slot number: after the wait the slot may hold another
      // particle or be gone, and the event must name the one emitted here or be skipped.
      const engine::Ref<MetaballParticleClass> emitted = particles[slot];
      MetaballParticleClass* particle = emitted.Get();
      if (!particle || particle->Active()) continue;
      ApplyEmission(*particle, false);
      if (DelayBetweenParticles < kShortestPause) {
        co_await engine::NextFrame();
      } else {
        co_await engine::Wait(static_cast<double>(DelayBetweenParticles));
      }
      if (MetaballParticleClass* still = emitted.Get()) {
        InvokeOnSpawnerEmittinEachParticle(&gameObject(), &still->gameObject());
      }
    }
    co_await engine::EndOfFrame();
    // A cycle is counted in emissions, not passes. With DropCount 100 and 60 free slots, the first
    // pass emits 60 and later passes reuse particles that have become inactive. The test follows a
    // whole pass, so the count can go beyond 100 before it is reset.
    if (spawnedDrops >= DropCount) {
      if (canInvokeAtTheEnd) {
        InvokeOnSpawnerEnd(&gameObject());
        canInvokeAtTheEnd = false;
      }
      spawnedDrops = 0;
      if (!Loop) co_return;
    }
  }
}

void Fluxon_Spawner::SpawnAllLimited(std::int32_t limit) {
  if (RefuseFillerEmission() || !EnsurePool()) return;
  // Stays set after the pass, so a pour or timed emission is refused until a stop or Restore
  // clears it.
  isSpawning = true;
  const glm::vec3 origin = transform().position();
  std::int32_t emitted = 0;
  for (const auto& slot : particles) {
    MetaballParticleClass* particle = slot.Get();
    if (!particle || particle->Active()) continue;
    particle->LifeTime = LifeTime;
    particle->transform().SetPosition(origin);
    particle->SetActive(true);
    particle->witinTarget = false;
    if (DynamicChanges) {
      particle->transform().SetLocalScale({size, size, 1.0f});
      SetWaterParams(FillColor, StrokeColor, AlphaCutOff, 0.0f);
    }
    if (engine::Rigidbody2D* body = particle->rb()) body->SetVelocity(initSpeed);
    ++emitted;
    // The limit applies only with Loop off: a limit of 3 then ends the pass after the third
    // particle, while with Loop on, or with a negative limit, every free slot is used.
    if (limit >= 0 && emitted >= limit && !Loop) break;
  }
}

}  // namespace dm
