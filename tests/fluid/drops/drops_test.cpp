/*
 * Exercises the water drop tools: a spawner that releases a counted run of drops, buttons that
 * drive it, a component that blends colours on contact, and one that removes drops by age or
 * position. The fixture registers a drop template for the spawner and can also build single drops
 * by hand for the colour test. Spawners need one frame to start before a run is requested, and
 * removals are checked after a further frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../fluid_fixture.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "fluid/drops/drop_color_mixer.h"
#include "fluid/drops/drop_destroyer.h"
#include "fluid/drops/ui_manager.h"
#include "fluid/drops/water_spawner.h"

namespace fluid_test {
namespace {

using dm::drops::DropColorMixer;
using dm::drops::DropDestroyer;
using dm::drops::WaterSpawner;

// The tests write and read the colour through this id, so its name has to match the property the
// mixer changes.
constexpr engine::ShaderProperty kDropColor = engine::Shader::PropertyId("_Drop_Color");

class DropToolkit : public FluidTest {
 protected:
  DropToolkit() {
    // The builder sets up the root object of the template; the spawner receives the result through
    // Load, and its drops are made from it.
    world->resources().Register("Test/Drop", [](engine::GameObject& root) {
      root.SetLayer(4);
      root.AddComponent<engine::SpriteRenderer>();
      root.AddComponent<engine::Rigidbody2D>();
      root.AddComponent<engine::CircleCollider2D>().SetRadius(0.05f);
      root.AddComponent<DropDestroyer>();
    });
  }
  WaterSpawner& Spawner(const std::string& name = "drops") {
    engine::GameObject& object = world->CreateObject(name);
    object.transform().SetPosition({0.0f, 100.0f, 0.0f});
    auto& spawner = object.AddComponent<WaterSpawner>();
    spawner.waterDropTemplate = world->resources().Load("Test/Drop");
    spawner.dropsCount = 20;
    return spawner;
  }
  /// A drop of its own material and colour, moving at `velocity` without gravity.
  DropColorMixer& Drop(glm::vec2 at, const glm::vec4& color, glm::vec2 velocity) {
    engine::GameObject& object = world->CreateObject("drop");
    object.SetLayer(4);
    object.transform().SetPosition({at, 0.0f});
    // A separate material for each drop, so that a colour change on one cannot show up on the
    // other by sharing.
    auto material = std::make_shared<engine::Material>(nullptr, "drop");
    material->SetColor(kDropColor, color);
    object.AddComponent<engine::SpriteRenderer>().SetMaterial(material);
    object.AddComponent<engine::CircleCollider2D>().SetRadius(0.5f);
    auto& body = object.AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetVelocity(velocity);
    return object.AddComponent<DropColorMixer>();
  }
};

TEST_F(DropToolkit, RunSpawnsItsCountAtMostOnePerFrameAtLeastFifteenMillisecondsApartThenStops) {
  WaterSpawner& spawner = Spawner();
  RunFrames(1);  // start
  spawner.StartSpawning();
  std::vector<double> spawnTimes;
  int last = 0;
  // The limit of 100 frames keeps a run that never ends from looping forever.
  for (int frame = 0; frame < 100 && spawner.IsSpawning(); ++frame) {
    world->Frame(kFrame);
    if (!spawner.IsSpawning()) break;  // the run ended by itself and counts from 0 again
    const int spawned = spawner.SpawnedDrops();
    // Frames without a new drop are passed over, so only the times at which the counter rose are
    // recorded.
    if (spawned == last) continue;
    EXPECT_EQ(spawned, last + 1);
    spawnTimes.push_back(world->time().time);
    last = spawned;
  }
  // The loop leaves before reading the counter once spawning is over. Seeing 20 times therefore
  // means the last drop was visible while the run was still active, and the run ended in a later
  // frame.
  ASSERT_EQ(spawnTimes.size(), 20u);
  for (std::size_t i = 1; i < spawnTimes.size(); ++i) EXPECT_GE(spawnTimes[i] - spawnTimes[i - 1], 0.015);
  EXPECT_FALSE(spawner.IsSpawning());
  EXPECT_EQ(spawner.SpawnedDrops(), 0);
  const engine::Transform& parent = spawner.DropsParent()->transform();
  ASSERT_EQ(parent.childCount(), 20);
  // Drop names count from 1, not 0.
  EXPECT_NE(parent.Find("Drop 1"), nullptr);
  EXPECT_NE(parent.Find("Drop 20"), nullptr);
  const float scale = parent.GetChild(0).localScale().x;
  EXPECT_GE(scale, 1.5f);
  EXPECT_LE(scale, 2.5f);
}

TEST_F(DropToolkit, StopThenStartRunsAFullCountAgainAndResetClearsTheDrops) {
  WaterSpawner& spawner = Spawner();
  engine::GameObject& panel = world->CreateObject("ui");
  auto& buttons = panel.AddComponent<dm::drops::UiManager>();
  buttons.waterSpawner1 = spawner;
  RunFrames(1);
  buttons.StartSpawner1();
  RunFrames(11);
  buttons.StopSpawner1();
  ASSERT_EQ(spawner.DropsParent()->transform().childCount(), 5);
  buttons.StartSpawner1();
  RunFrames(60);
  // 5 from the stopped run plus a full 20 from the second. Resuming the first run would have added
  // only the missing 15.
  EXPECT_EQ(spawner.DropsParent()->transform().childCount(), 25) << "the earlier drops stay";
  // Taken before the reset, because the spawner gives up its parent object then. The Ref turns
  // false once the object is destroyed, so it can still be tested afterwards.
  const engine::Ref<engine::GameObject> parent = *spawner.DropsParent();
  buttons.ResetSpawner1();
  RunFrames(1);
  EXPECT_FALSE(parent);
  EXPECT_EQ(spawner.DropsParent(), nullptr);
}

TEST_F(DropToolkit, TouchingLiquidDropsBothTakeTheMeanColourWithZeroAlpha) {
  physics->SetGravity({0.0f, 0.0f});
  // The circles have radius 0.5 and start with a gap of 1, closing at 6 units per second, so they
  // touch after about a sixth of a second.
  DropColorMixer& red = Drop({-1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {3.0f, 0.0f});
  DropColorMixer& blue = Drop({1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {-3.0f, 0.0f});
  RunFrames(30);
  // Both drops must be mixed from the colours they had before the contact. If red changed first
  // and blue then averaged with the result, blue would become (0.25, 0, 0.75). The alpha is set to
  // 0 rather than averaged, which would give 1.
  const glm::vec4 purple{0.5f, 0.0f, 0.5f, 0.0f};
  EXPECT_EQ(red.material()->GetColor(kDropColor), purple);
  EXPECT_EQ(blue.material()->GetColor(kDropColor), purple);
  EXPECT_EQ(red.dropColor(), purple);
  EXPECT_EQ(blue.dropColor(), purple);
}

TEST_F(DropToolkit, DestroyerEndsDropsByTimeOrBounds) {
  const struct {
    const char* name;
    float seconds;
    bool bounded;
    glm::vec2 at;
    // A negative time switches the timer off and 0 ends the drop in its first frame. The bounds of
    // -1 to 1 count only when bounded is set.
    bool survives;
  } cases[] = {{"at once", 0.0f, false, {0.0f, 0.0f}, false},
               {"unlimited", -1.0f, false, {0.0f, 0.0f}, true},
               {"inside bounds", -1.0f, true, {0.0f, 0.0f}, true},
               {"outside bounds", -1.0f, true, {5.0f, 0.0f}, false}};
  std::vector<engine::Ref<engine::GameObject>> drops;
  for (const auto& entry : cases) {
    engine::GameObject& drop = world->CreateObject(entry.name);
    drop.transform().SetPosition({entry.at, 0.0f});
    auto& destroyer = drop.AddComponent<DropDestroyer>();
    // The fields are set before the first frame runs, so the destroyer starts with the case's
    // values. The drops have no body and stay where they are put.
    destroyer.destroyAfterSeconds = entry.seconds;
    destroyer.destroyOutsideBound = entry.bounded;
    destroyer.minX = destroyer.minY = -1.0f;
    destroyer.maxX = destroyer.maxY = 1.0f;
    drops.emplace_back(drop);
  }
  RunFrames(1);
  for (std::size_t i = 0; i < drops.size(); ++i) {
    EXPECT_EQ(static_cast<bool>(drops[i]), cases[i].survives) << cases[i].name;
  }
  // The second look shows that survivors last beyond the first frame.
  RunFrames(60);
  for (std::size_t i = 0; i < drops.size(); ++i) {
    EXPECT_EQ(static_cast<bool>(drops[i]), cases[i].survives) << cases[i].name;
  }
}

}  // namespace
}  // namespace fluid_test
