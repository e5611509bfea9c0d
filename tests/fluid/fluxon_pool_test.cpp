/*
 * Checks the life of a spawner's particle pool: how it is built, rebuilt, reset and removed
 * together with the spawner. SetupParticles creates the particles switched off under one parent
 * object, and calling it again replaces them and applies the current settings. Other objects may
 * adopt particles by reparenting them, so rebuild and reset have to reach particles that no longer
 * hang under the pool parent. Several tests therefore look at the parent links or count objects in
 * the world instead of asking the spawner alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log_capture.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "fluid/spawners_manager.h"
#include "fluid_fixture.h"

namespace fluid_test {
namespace {

using dm::Fluxon_Spawner;
using dm::MetaballParticleClass;

class FluxonPool : public FluidTest {
 protected:
  // The instance number keeps the pool parents of different spawners apart, so a count by this
  // name covers one spawner only.
  [[nodiscard]] std::string ParentName(const Fluxon_Spawner& spawner) const {
    return std::string(Fluxon_Spawner::kParentNameID) + std::to_string(spawner.InstanceNumber());
  }
  // Counts every match, because a lookup by name returns a single object and would hide a leftover
  // duplicate.
  [[nodiscard]] int CountObjectsNamed(const std::string& name) const {
    int count = 0;
    for (const auto& object : world->Objects()) count += object->Name() == name ? 1 : 0;
    return count;
  }
};

TEST_F(FluxonPool, BuildLeavesInactiveParticlesUnderOneParentAtTheSpawner) {
  Fluxon_Spawner& spawner = MakeSpawner({2.0f, 3.0f});
  spawner.ParticlesTag = "Fluid";
  spawner.SetupParticles(false);

  EXPECT_EQ(spawner.AllBallsCount(), 100);
  // Checked before the loop below, which would pass without testing anything if the pool were
  // empty.
  ASSERT_EQ(spawner.WaterDropsObjects.size(), 100u);
  const engine::GameObject* parent = world->Find(ParentName(spawner));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(spawner.PoolParent(), parent);
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    const engine::GameObject& object = particle->gameObject();
    EXPECT_FALSE(particle->Active());
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(object.transform().parent(), &parent->transform());
    // Only x and y are compared; depth is left open.
    EXPECT_EQ(glm::vec2(object.transform().position()), glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(object.transform().localScale(), glm::vec3(0.45f, 0.45f, 1.0f));
    EXPECT_EQ(object.tag(), "Fluid");
    EXPECT_EQ(object.layer(), 4);
    EXPECT_EQ(particle->SpawnerParent.Get(), &spawner);
    EXPECT_NEAR(particle->cc()->WorldRadius(), 0.4275f, 1e-6f);
  }
}

TEST_F(FluxonPool, RebuildingLeavesOnePoolParentAndNoOldParticle) {
  Fluxon_Spawner& spawner = MakeSpawner();
  spawner.SetupParticles(false);
  // A Ref turns false once its object is destroyed, so it can be tested after the rebuild where a
  // plain pointer would dangle.
  const engine::Ref<engine::GameObject> oldParticle = spawner.WaterDropsObjects.front();
  spawner.SetupParticles(false);
  // No frame runs after the rebuild, so the old particles and their parent must be gone by the
  // time SetupParticles returns.
  EXPECT_FALSE(oldParticle);
  EXPECT_EQ(CountObjectsNamed(ParentName(spawner)), 1);
  EXPECT_EQ(spawner.AllBallsCount(), 100);
}

TEST_F(FluxonPool, RebuildAlsoRemovesParticlesAnotherObjectAdopted) {
  Fluxon_Spawner& spawner = MakeSpawner();
  spawner.SetupParticles(false);
  engine::GameObject& cup = world->CreateObject("cup");
  const engine::Ref<engine::GameObject> adopted = spawner.WaterDropsObjects[3];
  // Under the cup the particle is out of reach for anything that only destroys the pool parent and
  // its children. The rebuild has to find it through the spawner's own list.
  adopted->transform().SetParent(&cup.transform());
  spawner.SetupParticles(false);
  EXPECT_FALSE(adopted);
  EXPECT_EQ(cup.transform().childCount(), 0);
}

TEST_F(FluxonPool, RestoreDeactivatesEveryParticleAndZeroesDropsUsed) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.DelayBetweenParticles = 0.0005f;
  spawner.SimulateSpawnWater();
  // One particle from the call and one per frame make 1 + 39 = 40.
  RunFrames(39);
  ASSERT_EQ(CountActive(spawner), 40);
  spawner.Restore();
  EXPECT_EQ(CountActive(spawner), 0);
  EXPECT_FALSE(spawner.IsSpawning());
  EXPECT_EQ(spawner.DropsUsed, 0);
  EXPECT_EQ(spawner.DefaultCount(), 100);
  // A pour that survived the reset would emit one particle in each of these frames.
  RunFrames(10);
  EXPECT_EQ(CountActive(spawner), 0) << "the pour ended with the reset";
}

TEST_F(FluxonPool, RestoreAndPourBringAdoptedParticlesBackUnderThePool) {
  // The cup adopts what it holds for the hand-over; after the reset nothing may stay under it, or the
  // next shake would drag switched-off particles along.
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.DelayBetweenParticles = 0.0005f;
  spawner.SimulateSpawnWater();
  RunFrames(9);
  spawner.StopSimulateSpawnWater();
  engine::GameObject& cup = world->CreateObject("cup");
  cup.transform().SetPosition({3.0f, 1.0f, 0.0f});
  for (MetaballParticleClass* particle : Particles(spawner)) {
    // Particles returns its own list of pointers, so changing parents does not disturb the loop.
    // Ten are active: one from the call and nine from the frames.
    if (particle->Active()) particle->transform().SetParent(&cup.transform(), true);
  }
  ASSERT_EQ(cup.transform().childCount(), 10);
  // Held as a Ref to adopt the same particle a second time after the reset.
  const engine::Ref<engine::GameObject> adopted = cup.transform().GetChild(0).gameObject();
  spawner.Restore();
  EXPECT_EQ(cup.transform().childCount(), 0);
  for (MetaballParticleClass* particle : Particles(spawner)) {
    EXPECT_EQ(particle->transform().parent(), &spawner.PoolParent()->transform());
  }
  // A particle adopted again without a reset comes home when it is poured.
  adopted->transform().SetParent(&cup.transform(), true);
  spawner.SimulateSpawnWater();
  // The adopted particle sits in one of the first ten slots, and the pour fills free slots from
  // the front at one per frame, so 60 frames are more than enough to reach it.
  RunFrames(60);
  EXPECT_EQ(cup.transform().childCount(), 0);
}

TEST_F(FluxonPool, GlowChildFollowsTheGlowSetting) {
  // A template that brings its own glow child.
  world->resources().Register("Test/GlowingParticle", [this](engine::GameObject& root) {
    world->resources().Load(dm::kParticleTemplatePath)->Build()(root);
    world->CreateObject("_glow", &root.transform()).AddComponent<engine::SpriteRenderer>();
  });
  // Both spawners live in the same world, so each needs its own name.
  for (const bool glow : {false, true}) {
    SCOPED_TRACE(glow ? "glow on" : "glow off");
    Fluxon_Spawner& spawner = MakeSpawner({0.0f, 0.0f}, glow ? "glowing" : "plain");
    spawner.DropObject = world->resources().Load("Test/GlowingParticle");
    spawner.DropCount = 3;
    spawner.GlowEffect = glow;
    spawner.GlowColor = {0.0f, 1.0f, 0.0f, 0.5f};
    spawner.SetupParticles(false);
    for (const MetaballParticleClass* particle : Particles(spawner)) {
      const engine::Transform& placed = particle->transform();
      const engine::Transform* child = placed.Find("_glow");
      // With the glow off even the template's own child must be gone; with it on there has to be
      // one.
      ASSERT_EQ(child != nullptr, glow);
      // Without a glow the child is null and must not be read below.
      if (!glow) continue;
      EXPECT_EQ(placed.childCount(), 1) << "the template's glow gives way to the spawner's";
      EXPECT_EQ(child->gameObject().GetComponent<engine::SpriteRenderer>()->color(), spawner.GlowColor);
      EXPECT_EQ(child->localScale(), glm::vec3(1.5f));
    }
  }
}

TEST_F(FluxonPool, TrailSettingsReachEveryParticle) {
  Fluxon_Spawner& spawner = MakeSpawner();
  spawner.DropCount = 4;
  spawner.TrailStartSize = 0.0f;
  spawner.SetupParticles(false);
  for (const MetaballParticleClass* particle : Particles(spawner)) EXPECT_FALSE(particle->tr()->enabled());

  // The same spawner is built again, which shows that a rebuild switches trails back on and does
  // not keep the earlier disabled state.
  spawner.TrailStartSize = 0.3f;
  spawner.TrailEndSize = 0.1f;
  spawner.SetupParticles(false);
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    EXPECT_TRUE(particle->tr()->enabled());
    EXPECT_EQ(particle->tr()->startWidth, 0.3f);
    EXPECT_EQ(particle->tr()->endWidth, 0.1f);
    EXPECT_EQ(particle->tr()->startColor, spawner.FillColor);
  }
}

TEST_F(FluxonPool, DestroyingTheSpawnerRemovesItsPoolAndRegistryEntry) {
  Fluxon_Spawner& spawner = MakeSpawner();
  RunFrames(1);  // its start registers it
  ASSERT_NE(dm::SpawnersManager::Existing(), nullptr);
  ASSERT_EQ(dm::SpawnersManager::Existing()->spawnersID.size(), 1u);
  spawner.SetupParticles(false);
  // The name is taken now because the spawner reference is no longer valid after the destruction.
  const std::string parentName = ParentName(spawner);
  world->DestroyImmediate(spawner.gameObject());
  // DestroyImmediate takes effect within the call, so the pool and the registry entry must be gone
  // without another frame. The registry itself stays, just empty.
  EXPECT_EQ(CountObjectsNamed(parentName), 0);
  EXPECT_TRUE(dm::SpawnersManager::Existing()->spawnersID.empty());
}

TEST_F(FluxonPool, MissingTemplateIsLoggedAndNothingPours) {
  Fluxon_Spawner& spawner = MakeSpawner();
  // MakeSpawner assigned the template, so it is taken away before the first pour tries to build
  // the pool.
  spawner.DropObject = nullptr;
  engine::log::ScopedLogCapture log;
  spawner.SimulateSpawnWater();
  RunFrames(5);
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "has no DropObject template"));
  EXPECT_EQ(spawner.AllBallsCount(), 0);
  // A failed build must also leave the spawner idle; if it stayed busy, later pours would be
  // refused.
  EXPECT_FALSE(spawner.IsSpawning());
}

}  // namespace
}  // namespace fluid_test
