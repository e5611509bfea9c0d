// Frame cost of the liquid: a cup of N active particles stepped one physics step per frame with every
// particle update (velocity limit, colour blend queries, trails) and the spawner's quiet update; and heap
// allocations per frame of a steady pour. The particles are on the liquid solver, as in the game; run
// beside BM_PhysicsStepRawBox2D of physics_bench.cpp, whose cup has the same layout, to compare with the
// same circles as bare Box2D bodies.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "cup_layout.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/fluid_names.h"
#include "fluid/fluid_templates.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"

namespace {

constexpr double kStep = 0.02;  // one frame = one physics step, as in the physics benchmark
constexpr int kSettleFrames = 25;

/// The benchmarks' cup, built as walls in `world`.
void BuildCup(const bench_support::CupLayout& cup, engine::World& world) {
  for (const bench_support::CupLayout::Wall& wall : cup.Walls()) {
    engine::GameObject& object = world.CreateObject("wall");
    object.transform().SetLocalPosition({wall.center, 0.0f});
    object.AddComponent<engine::BoxCollider2D>().SetSize(wall.size);
  }
}

/// A world with physics and the particle template; the world goes first, while its physics still exists.
struct FluidScene {
  explicit FluidScene(bool allowSleep) {
    engine::PhysicsSettings settings;
    settings.allowSleep = allowSleep;
    settings.fluidLayer = dm::fluid::kLiquidLayer;  // the particles flow as the game's do
    physics = std::make_unique<engine::PhysicsWorld2D>(*world, settings);
    dm::RegisterFluidTemplates(world->resources());
  }
  ~FluidScene() {
    world.reset();
    physics.reset();
  }
  FluidScene(const FluidScene&) = delete;
  FluidScene& operator=(const FluidScene&) = delete;

  dm::Fluxon_Spawner& Spawner(glm::vec2 at) const {
    engine::GameObject& object = world->CreateObject("spawner");
    object.transform().SetPosition({at, 0.0f});
    auto& spawner = object.AddComponent<dm::Fluxon_Spawner>();
    spawner.DropObject = world->resources().Load(dm::kParticleTemplatePath);
    spawner.SimulateOnAwake = false;
    return spawner;
  }

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PhysicsWorld2D> physics;
};

void BM_FluidCupFrame(benchmark::State& state, bool allowSleep) {
  const int count = static_cast<int>(state.range(0));
  const bench_support::CupLayout cup(count);
  FluidScene scene(allowSleep);
  BuildCup(cup, *scene.world);
  dm::Fluxon_Spawner& spawner = scene.Spawner({0.0f, cup.wallHeight});
  spawner.DropCount = count;
  spawner.Blending = true;
  spawner.SetupParticles(false);
  for (std::size_t slot = 0; slot < cup.spots.size(); ++slot) {
    dm::MetaballParticleClass& particle = *spawner.ParticleAt(slot);
    particle.transform().SetPosition({cup.spots[slot], 0.0f});
    particle.LifeTime = -1.0f;
    particle.SetActive(true);
  }
  for (int i = 0; i < kSettleFrames; ++i) scene.world->Frame(kStep);  // settles and starts the quiet update
  for (auto _ : state) scene.world->Frame(kStep);

  double heightSum = 0.0;
  for (std::size_t slot = 0; slot < cup.spots.size(); ++slot) {
    heightSum += static_cast<double>(spawner.ParticleAt(slot)->transform().position().y);
  }
  state.counters["particles"] = count;
  state.counters["per_particle_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["mean_y"] = heightSum / count;
}

void BM_FluidSteadyPourAllocations(benchmark::State& state) {
  if (!bench_support::CountsAllocations()) {
    state.SkipWithError("allocations are not counted in a sanitizer build");
    return;
  }
  FluidScene scene(true);
  const bench_support::CupLayout cup(300);
  BuildCup(cup, *scene.world);
  dm::Fluxon_Spawner& spawner = scene.Spawner({0.0f, cup.wallHeight});
  spawner.Blending = true;
  spawner.ChangeColor(1, {1.0f, 0.4f, 0.2f, 1.0f});
  spawner.SimulateSpawnWater();
  // Eight seconds: every particle has lived its five and been poured again.
  for (int i = 0; i < 8 * 60; ++i) scene.world->Frame(1.0 / 60.0);
  std::size_t allocations = 0;
  for (auto _ : state) {
    bench_support::StartCountingAllocations();
    scene.world->Frame(1.0 / 60.0);
    allocations += bench_support::StopCountingAllocations();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["drops_used"] = spawner.DropsUsed;
}

std::int64_t TimedFrames(int particles) {
  return std::max<std::int64_t>(150, 300000 / particles);
}

bool RegisterFluidBenchmarks() {
  for (const int count : {100, 300, 1000, 3000}) {
    benchmark::RegisterBenchmark("BM_FluidCupFrameAwake", BM_FluidCupFrame, false)
        ->Arg(count)
        ->Iterations(TimedFrames(count))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_FluidCupFrameSleeping", BM_FluidCupFrame, true)
        ->Arg(count)
        ->Iterations(TimedFrames(count))
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("BM_FluidSteadyPourAllocations", BM_FluidSteadyPourAllocations)
      ->Iterations(600)
      ->Unit(benchmark::kMicrosecond);
  return true;
}

[[maybe_unused]] const bool registeredFluidBenchmarks = RegisterFluidBenchmarks();

}  // namespace
