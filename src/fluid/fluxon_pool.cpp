#include <string>

#include "engine/core/log.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/fluid_names.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"

namespace dm {

MetaballParticleClass* Fluxon_Spawner::ParticleAt(std::size_t slot) const noexcept {
  return slot < particles.size() ? particles[slot].Get() : nullptr;
}

// Particles the cup took under its wing are still this pool's and go with it.
void Fluxon_Spawner::DestroyPool() {
  engine::World& scene = world();
  if (engine::GameObject* parent = poolParent.Get()) scene.DestroyImmediate(*parent);
  for (const auto& slot : WaterDropsObjects) {
    if (engine::GameObject* stray = slot.Get()) scene.DestroyImmediate(*stray);
  }
  poolParent.Reset();
  WaterDropsObjects.clear();
  particles.clear();
}

void Fluxon_Spawner::SetupParticles(bool spawnAfterCreated) {
  breakLoop = true;
  const std::string parentName = std::string(kParentNameID) + std::to_string(InstanceNumber());
  if (!poolParent && !WaterDropsObjects.empty()) {
    if (const engine::GameObject* first = WaterDropsObjects.front().Get()) {
      if (engine::Transform* holder = first->transform().parent()) poolParent = holder->gameObject();
    }
  }
  if (!poolParent) {
    if (engine::GameObject* leftover = world().Find(parentName)) world().DestroyImmediate(*leftover);
  }
  DestroyPool();
  engine::GameObject& parent = world().CreateObject(parentName);
  poolParent = parent;

  if (!DropObject) {
    engine::log::Error(fluid::kLog,
                       "spawner '{}' has no DropObject template; set one before building its pool",
                       gameObject().Name());
  }
  const std::int32_t slots = DropObject ? std::max(DropCount, 0) : 0;
  WaterDropsObjects.reserve(static_cast<std::size_t>(slots));
  particles.reserve(static_cast<std::size_t>(slots));
  mixFrom.reserve(static_cast<std::size_t>(slots));
  // The liquid's arrays and contact tables get room for the whole pool now, not one pour at a time.
  if (engine::PhysicsWorld2D* physics = engine::PhysicsWorld2D::Of(world())) {
    physics->ReserveFluidParticles(static_cast<std::size_t>(slots));
  }
  int layer = ParticlesLayer;
  for (std::int32_t slot = 0; slot < slots; ++slot) {
    engine::GameObject& object = world().resources().Instantiate(*DropObject, nullptr, false);
    if (layer < 0) layer = object.layer();  // the first particle's, which is the template's
    if (!AdoptParticle(object, layer)) break;
  }

  allBallsCount = static_cast<std::int32_t>(WaterDropsObjects.size());
  if (FluxonEmissionType == EmissionType::ParticleSystem) {
    DropsUsed = 0;
    spawnedDrops = 0;
  }
  forceToRefresh = true;
  RestoreCheckingFillShape();
  if (spawnAfterCreated) Spawn(defaultCount);
}

bool Fluxon_Spawner::AdoptParticle(engine::GameObject& object, int layer) {
  auto* particle = object.GetComponent<MetaballParticleClass>();
  if (!particle) {
    engine::log::Error(fluid::kLog,
                       "DropObject '{}' of spawner '{}' has no MetaballParticleClass; the pool stays "
                       "empty until the template carries one",
                       object.Name(), gameObject().Name());
    world().DestroyImmediate(object);
    return false;
  }
  object.transform().SetPosition(transform().position());
  object.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  object.transform().SetParent(&poolParent->transform(), true);
  object.transform().SetLocalScale({size, size, 1.0f});
  object.SetLayer(layer);
  object.SetTag(ParticlesTag);
  // Switched on once here, before any physics step sees it, so the engine makes the particle's body and
  // collider storage now: pouring then allocates nothing, even the first time round.
  object.SetActive(true);
  object.SetActive(false);
  particle->Bind();
  particle->SetActive(false);
  if (engine::Rigidbody2D* body = particle->rb()) body->SetVelocity({0.0f, 0.0f});
  // A glow the template brought gives way: with the effect off there is none, with it on ours is the one.
  if (engine::Transform* glow = object.transform().Find(fluid::kGlowChildName)) {
    world().DestroyImmediate(glow->gameObject());
  }
  if (GlowEffect) {
    lastGlowEnabledValue = true;
    AddGlow(object, *particle);
  }
  particle->SetColor(FillColor);
  if (engine::TrailRenderer* trail = particle->tr()) {
    trail->startColor = FillColor;
    trail->endColor = FillColor;
  }
  particle->BlendingColor = Blending;
  ConfigureTrail(*particle);
  particle->SpawnerParent = this;
  WaterDropsObjects.emplace_back(object);
  particles.emplace_back(*particle);
  return true;
}

void Fluxon_Spawner::AddGlow(engine::GameObject& object, const MetaballParticleClass& particle) const {
  engine::GameObject& glow =
      object.world().CreateObject(std::string(fluid::kGlowChildName), &object.transform());
  glow.transform().SetLocalPosition({0.0f, 0.0f, -1.0f});
  glow.transform().SetLocalScale(glm::vec3(GlowSize));
  glow.SetLayer(object.layer());
  auto& renderer = glow.AddComponent<engine::SpriteRenderer>();
  if (const engine::SpriteRenderer* own = particle.sr()) renderer.SetSprite(own->sprite());
  renderer.SetColor(GlowColor);
  renderer.SetSortingOrder(GlowSortingOrder);
}

void Fluxon_Spawner::ConfigureTrail(MetaballParticleClass& particle) const {
  engine::TrailRenderer* trail = particle.tr();
  if (!trail) return;
  if (TrailStartSize <= 0.0f) {
    trail->SetEnabled(false);
    return;
  }
  trail->SetEnabled(true);
  trail->startWidth = TrailStartSize;
  trail->endWidth = TrailEndSize;
  trail->time = TrailDelay;
  // A trail shorter than the blob's radius lies under the particle's own blob, which already covers it; in
  // a settling drink that is nearly every trail, each a draw of tiny triangles.
  trail->minDrawnLength = size * fluid::kBlobRadiusPerScale;
}

bool Fluxon_Spawner::EnsurePool() {
  if (particles.empty() || !particles.front()) SetupParticles(false);
  return !particles.empty();
}

void Fluxon_Spawner::ReturnHome(MetaballParticleClass& particle) {
  engine::GameObject* parent = poolParent.Get();
  engine::Transform& placed = particle.transform();
  if (parent && placed.parent() != &parent->transform()) placed.SetParent(&parent->transform(), true);
}

void Fluxon_Spawner::Restore() {
  isSpawning = false;
  breakLoop = true;
  for (const auto& slot : particles) {
    MetaballParticleClass* particle = slot.Get();
    if (!particle) continue;
    if (particle->Active()) particle->SetActive(false);
    particle->witinTarget = false;
    // A particle handed over to the cup must not stay under it: the cup's next shake would drag it.
    ReturnHome(*particle);
  }
  DropsUsed = 0;
  defaultCount = allBallsCount;
  usableDropsCount = allBallsCount;
}

void Fluxon_Spawner::StopSpawner() {
  Acting().Restore();
}

void Fluxon_Spawner::StopSpawning() {
  breakLoop = true;
  isSpawning = false;
}

void Fluxon_Spawner::RunSpawner() {
  Fluxon_Spawner& acting = Acting();
  acting.Spawn(acting.defaultCount);
}

}  // namespace dm
