#include <gtest/gtest.h>

#include <vector>

#include "fluid_fixture.h"
#include "support/allocation_counter.h"

namespace fluid_test {
namespace {

using dm::Fluxon_Spawner;
using dm::MetaballParticleClass;

class SteadyPour : public FluidTest {
 protected:
  /// The machine's pour into a cup, run until the pool recycles: particles die after 5 s and pour again.
  Fluxon_Spawner& PourIntoCup() {
    Cup(8.0f, 16.0f);
    Fluxon_Spawner& spawner = MakeSpawner({0.0f, 12.0f});
    spawner.ParticlesTag = "Fluid";
    spawner.Blending = true;  // the blend's neighbour queries are part of every frame too
    spawner.ChangeColor(1, {1.0f, 0.4f, 0.2f, 1.0f});
    spawner.SimulateSpawnWater();
    return spawner;
  }
};

TEST_F(SteadyPour, FramesAllocateNothingOnceThePoolRecycles) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
  const Fluxon_Spawner& spawner = PourIntoCup();
  RunFrames(60 * 8);  // every particle has lived and been poured again
  ASSERT_GT(spawner.DropsUsed, 80);
  std::vector<std::size_t> perFrame;
  perFrame.reserve(120);
  for (int frame = 0; frame < 120; ++frame) {
    const testing_support::AllocationCounter count;
    world->Frame(kFrame);
    perFrame.push_back(count.Count());
  }
  EXPECT_EQ(perFrame, std::vector<std::size_t>(120, 0));
  EXPECT_TRUE(spawner.IsSpawning());
}

// The first time round every particle is switched on for the first time; what the engine still grows
// then (contact tables, physics pages) is shared, so it stays well below one allocation per particle.
TEST_F(SteadyPour, FirstPassOverAFreshPoolAllocatesLessThanOncePerParticle) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
  Fluxon_Spawner& spawner = PourIntoCup();
  spawner.StopSimulateSpawnWater();
  spawner.Restore();
  spawner.SetupParticles(false);
  RunFrames(30);
  spawner.SimulateSpawnWater();
  std::size_t allocations = 0;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    const testing_support::AllocationCounter count;
    world->Frame(kFrame);
    allocations += count.Count();
  }
  const int poured = 1 + 60 * 6 / 3;
  EXPECT_LT(allocations, static_cast<std::size_t>(poured) / 2);
}

// Counted from the pool's build: the first pour over a fresh pool, into a cup on the liquid solver,
// allocates nothing in our physics, pool, particles or scene, from its very first frame: the particles'
// Start runs at their first real activation, in room the scene made when the pool built them.
TEST_F(SteadyPour, EveryFrameOfTheFirstPourAllocatesNothing) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
  Cup(8.0f, 16.0f);
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 12.0f});
  spawner.ParticlesTag = "Fluid";
  spawner.Blending = true;
  RunFrames(1);  // the spawner starts, as it has long before a player's first pour
  spawner.SetupParticles(false);
  spawner.ChangeColor(1, {1.0f, 0.4f, 0.2f, 1.0f});
  spawner.SimulateSpawnWater();
  std::vector<std::size_t> perFrame;
  perFrame.reserve(60 * 6);
  for (int frame = 0; frame < 60 * 6; ++frame) {
    const testing_support::AllocationCounter count;
    world->Frame(kFrame);
    perFrame.push_back(count.Count());
  }
  EXPECT_EQ(perFrame, std::vector<std::size_t>(perFrame.size(), 0));
  EXPECT_GT(physics->FluidParticleCount(), 90u) << "the pour is on the liquid solver";
}

TEST_F(SteadyPour, SamePourGivesTheSameParticlePositions) {
  const auto run = [this] {
    Cup(6.0f, 12.0f);
    Fluxon_Spawner& spawner = MakeSpawner({0.3f, 10.0f});
    spawner.transform().SetEulerAngles({0.0f, 0.0f, 8.0f});
    spawner.SimulateSpawnWater();
    RunFrames(180);
    std::vector<glm::vec3> positions;
    for (const MetaballParticleClass* particle : Particles(spawner)) {
      positions.push_back(particle->transform().position());
    }
    return positions;
  };
  const std::vector<glm::vec3> first = run();
  FreshWorld();
  const std::vector<glm::vec3> second = run();
  ASSERT_EQ(first.size(), 100u);
  EXPECT_EQ(first, second);
}

// Covering the cup mixes every particle's colour: what that costs in allocations, from the call until the
// mix has shown, must not grow with how much liquid is in the cup.
TEST_F(SteadyPour, TheColourMixAllocatesTheSameForAFewParticlesAndForACupful) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
  std::vector<std::size_t> allocations;
  for (const int frames : {10, 120}) {
    FreshWorld();
    Fluxon_Spawner& spawner = PourIntoCup();
    RunFrames(frames);
    spawner.StopSimulateSpawnWater();
    RunFrames(30);
    ASSERT_GT(spawner.DropsUsed, frames / 4);
    const testing_support::AllocationCounter count;
    ASSERT_TRUE(spawner.MixColor(2.0f).has_value());
    RunFrames(40);  // the 0.5 s mix, to its end
    allocations.push_back(count.Count());
  }
  EXPECT_EQ(allocations[0], allocations[1]) << "a few particles, then a cupful";
}

}  // namespace
}  // namespace fluid_test
