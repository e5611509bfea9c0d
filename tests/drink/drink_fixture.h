#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/services/game_layers.h"
#include "core/services/game_tags.h"
#include "drink/drink_layers.h"
#include "drink/topping.h"
#include "drink/topping_templates.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/metaball_particle_class.h"
#include "support/temp_folder.h"

namespace drink_test {

inline constexpr double kFrame = 1.0 / 60.0;

/// A World with physics, the game's layer matrix, a store for progress and the topping templates.
class DrinkTest : public ::testing::Test {
 protected:
  DrinkTest() {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    dm::RegisterToppingTemplates(world->resources());
    dm::ApplyDrinkCollisionMatrix(*physics);
  }
  void TearDown() override {
    world.reset();
    physics.reset();
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) world->Frame(kFrame);
  }
  /// Frames until `done` holds, at most `limit`; returns how many ran.
  template <class Pred>
  int RunUntil(Pred done, int limit = 10000) {
    int frames = 0;
    for (; !done() && frames < limit; ++frames) world->Frame(kFrame);
    return frames;
  }
  /// Exactly one physics step.
  void Step() { world->Frame(static_cast<double>(world->time().fixedDeltaTime)); }

  /// A static box on `layer`; a trigger when asked.
  engine::BoxCollider2D& Box(glm::vec2 center, glm::vec2 size, bool trigger = false, int layer = 0) {
    engine::GameObject& object = world->CreateObject(trigger ? "area" : "wall");
    object.SetLayer(layer);
    object.transform().SetPosition({center, 0.0f});
    auto& box = object.AddComponent<engine::BoxCollider2D>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
  }

  /// A live liquid particle tagged as the game's spawner tags them, floating still where it is put.
  dm::MetaballParticleClass& Particle(glm::vec2 at, int colourId = 1, float radius = 0.1f) {
    engine::GameObject& object = world->CreateObject("particle");
    object.SetTag(std::string(dm::GameTags::kFluid));
    object.SetLayer(dm::GameLayers::kLiquid);
    object.transform().SetPosition({at, 0.0f});
    object.AddComponent<engine::Rigidbody2D>().SetGravityScale(0.0f);
    object.AddComponent<engine::CircleCollider2D>().SetRadius(radius);
    auto& particle = object.AddComponent<dm::MetaballParticleClass>();
    particle.ID = colourId;
    particle.SetActive(true);
    return particle;
  }

  /// A topping built from its template, placed at `at` and dropped as the machine drops it.
  template <class Kind>
  Kind& MakeTopping(const std::string& path, glm::vec2 at, int id = 1) {
    const engine::Template* source = world->resources().Load(path);
    EXPECT_NE(source, nullptr) << path;
    engine::GameObject& object = world->resources().Instantiate(*source);
    object.transform().SetPosition({at, 0.0f});
    Kind* topping = object.GetComponent<Kind>();
    EXPECT_NE(topping, nullptr) << path;
    topping->OnStart(id);
    return *topping;
  }

  static engine::Rigidbody2D& BodyOf(const engine::Component& component) {
    return *component.gameObject().GetComponent<engine::Rigidbody2D>();
  }

  dm::test::TempFolder folder;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PhysicsWorld2D> physics = std::make_unique<engine::PhysicsWorld2D>(*world);
};

}  // namespace drink_test
