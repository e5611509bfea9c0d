#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/fluid_names.h"
#include "fluid/fluid_templates.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"

namespace fluid_test {

inline constexpr double kFrame = 1.0 / 60.0;

/// A World with physics and the particle template, stepped on the fixed 1/60 s clock.
class FluidTest : public ::testing::Test {
 protected:
  FluidTest() { dm::RegisterFluidTemplates(world->resources()); }
  void TearDown() override {
    world.reset();
    physics.reset();
  }

  /// Replaces the world with a new one (same seed), as a second run of the game would start.
  void FreshWorld() {
    world.reset();
    physics.reset();
    world = std::make_unique<engine::World>();
    physics = MakePhysics(*world);
    dm::RegisterFluidTemplates(world->resources());
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) world->Frame(kFrame);
  }

  /// A spawner as the machine uses it: no emission of its own, pooled from the particle template.
  dm::Fluxon_Spawner& MakeSpawner(glm::vec2 at = {0.0f, 0.0f}, const std::string& name = "Spawner") {
    engine::GameObject& object = world->CreateObject(name);
    object.transform().SetPosition({at, 0.0f});
    auto& spawner = object.AddComponent<dm::Fluxon_Spawner>();
    spawner.DropObject = world->resources().Load(dm::kParticleTemplatePath);
    spawner.SimulateOnAwake = false;
    return spawner;
  }

  /// A static box; a trigger when asked.
  engine::BoxCollider2D& Box(const std::string& name, glm::vec2 center, glm::vec2 size,
                             bool trigger = false) {
    engine::GameObject& object = world->CreateObject(name);
    object.transform().SetPosition({center, 0.0f});
    auto& box = object.AddComponent<engine::BoxCollider2D>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
  }

  /// A cup of floor and walls around x = 0, its floor top at y = 0.
  void Cup(float innerWidth = 6.0f, float wallHeight = 12.0f) {
    Box("floor", {0.0f, -0.5f}, {innerWidth + 2.0f, 1.0f});
    Box("left wall", {-innerWidth * 0.5f - 0.5f, wallHeight * 0.5f}, {1.0f, wallHeight});
    Box("right wall", {innerWidth * 0.5f + 0.5f, wallHeight * 0.5f}, {1.0f, wallHeight});
  }

  static std::vector<dm::MetaballParticleClass*> Particles(const dm::Fluxon_Spawner& spawner) {
    std::vector<dm::MetaballParticleClass*> all;
    for (std::size_t slot = 0; slot < spawner.WaterDropsObjects.size(); ++slot) {
      if (dm::MetaballParticleClass* particle = spawner.ParticleAt(slot)) all.push_back(particle);
    }
    return all;
  }
  static int CountActive(const dm::Fluxon_Spawner& spawner) {
    int active = 0;
    for (const dm::MetaballParticleClass* particle : Particles(spawner)) active += particle->Active() ? 1 : 0;
    return active;
  }

  /// Physics as the game sets it up: the particles flow on the liquid solver.
  static std::unique_ptr<engine::PhysicsWorld2D> MakePhysics(engine::World& of) {
    engine::PhysicsSettings settings;
    settings.fluidLayer = dm::fluid::kLiquidLayer;
    return std::make_unique<engine::PhysicsWorld2D>(of, settings);
  }

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PhysicsWorld2D> physics = MakePhysics(*world);
};

}  // namespace fluid_test
