// Step cost of liquid in a box, side by side: the particle solver through our layer (bodies on the
// fluid layer with one circle each) and the same circles as raw Box2D bodies. per_particle_step is the
// figure to compare; it should stay flat from 100 to 10,000 particles for the solver. pairs_per_particle
// says how much of a change in it is the pile squeezing harder rather than the solver doing worse.
// The particles raise no events from touching each other, as the game's do while nobody listens to them;
// BM_LiquidBoxStepSolverTouchEvents times the same box with those touches kept.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "cup_layout.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "raw_box2d_pile.h"

namespace {

using Box = bench_support::CupLayout;

constexpr float kStep = 0.02f;
constexpr int kLiquidLayer = 4;
constexpr float kLocalRadius = 0.95f;
constexpr float kParticleScale = 0.45f;
constexpr float kRadius = kLocalRadius * kParticleScale;
// A poured pile falls, squeezes together and bounces for a few seconds (from about 5 to 10 neighbours a
// particle and back): a short settle would time a different phase of that at each count. Eight seconds
// lets every count settle, so the figures compare like with like.
constexpr int kSettleSteps = 400;

std::int64_t TimedSteps(int particles) {
  return std::max<std::int64_t>(60, 300000 / particles);
}

void Report(benchmark::State& state, int particles, double heightSum) {
  state.counters["particles"] = particles;
  state.counters["per_particle_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * particles,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["mean_y"] = heightSum / particles;
}

void TimeLiquidBox(benchmark::State& state, bool neighbourTouchEvents) {
  const int count = static_cast<int>(state.range(0));
  const Box box(count);
  auto world = std::make_unique<engine::World>();
  engine::PhysicsSettings settings;
  settings.allowSleep = false;
  settings.fluidLayer = kLiquidLayer;
  engine::PhysicsWorld2D physics(*world, settings);
  for (const Box::Wall& wall : box.Walls()) {
    engine::GameObject& object = world->CreateObject("wall");
    object.transform().SetLocalPosition({wall.center, 0.0f});
    object.AddComponent<engine::BoxCollider2D>().SetSize(wall.size);
  }
  std::vector<engine::Rigidbody2D*> bodies;
  for (const glm::vec2 at : box.spots) {
    engine::GameObject& object = world->CreateObject("drop");
    object.SetLayer(kLiquidLayer);
    object.transform().SetLocalPosition({at, 0.0f});
    object.transform().SetLocalScale({kParticleScale, kParticleScale, 1.0f});
    bodies.push_back(&object.AddComponent<engine::Rigidbody2D>());
    auto& circle = object.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(kLocalRadius);
    circle.SetNeighbourTouchEvents(neighbourTouchEvents);
  }
  for (int i = 0; i < kSettleSteps; ++i) {
    physics.FixedStep(kStep);
    physics.AfterFixedStep();
  }
  if (physics.FluidParticleCount() != static_cast<std::size_t>(count)) {
    state.SkipWithError("the particles are not on the liquid solver");
    return;
  }
  for (auto _ : state) {
    physics.FixedStep(kStep);
    physics.AfterFixedStep();
  }
  double heightSum = 0.0;
  for (const engine::Rigidbody2D* body : bodies) heightSum += static_cast<double>(body->position().y);
  Report(state, count, heightSum);
  // The work per particle: a deeper pile squeezes harder and gives each particle more neighbours.
  state.counters["pairs_per_particle"] =
      static_cast<double>(physics.FluidPairCount()) / static_cast<double>(count);
  world.reset();
}

void BM_LiquidBoxStepSolver(benchmark::State& state) {
  TimeLiquidBox(state, false);
}

void BM_LiquidBoxStepSolverTouchEvents(benchmark::State& state) {
  TimeLiquidBox(state, true);
}

void BM_LiquidBoxStepRawBox2D(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Box box(count);
  b2World world({0.0f, -9.81f});
  world.SetAllowSleeping(false);
  const std::vector<b2Body*> bodies = bench_support::BuildRawBox2DPile(world, box, kRadius, 0.0f);
  for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep, 8, 3);
  for (auto _ : state) world.Step(kStep, 8, 3);
  double heightSum = 0.0;
  for (const b2Body* body : bodies) heightSum += static_cast<double>(body->GetPosition().y);
  Report(state, count, heightSum);
}

bool RegisterLiquidBoxBenchmarks() {
  for (const int count : {100, 300, 1000, 3000, 10000}) {
    benchmark::RegisterBenchmark("BM_LiquidBoxStepSolver", BM_LiquidBoxStepSolver)
        ->Arg(count)
        ->Iterations(TimedSteps(count))
        ->Unit(benchmark::kMicrosecond);
    if (count >= 3000) {
      benchmark::RegisterBenchmark("BM_LiquidBoxStepSolverTouchEvents", BM_LiquidBoxStepSolverTouchEvents)
          ->Arg(count)
          ->Iterations(TimedSteps(count))
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_LiquidBoxStepRawBox2D", BM_LiquidBoxStepRawBox2D)
        ->Arg(count)
        ->Iterations(TimedSteps(count))
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}

[[maybe_unused]] const bool registeredLiquidBoxBenchmarks = RegisterLiquidBoxBenchmarks();

}  // namespace
