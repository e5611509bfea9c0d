// Step cost of circles settling in a cup: through our physics layer, and through raw Box2D calls with
// the same settings, so the two figures give the layer's overhead per step.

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

using CupScene = bench_support::CupLayout;

constexpr float kStep = 0.02f;
constexpr float kLocalRadius = 0.95f;
constexpr float kParticleScale = 0.45f;
constexpr float kRadius = kLocalRadius * kParticleScale;  // 0.4275, as our layer computes it
constexpr int kSettleSteps = 25;  // half a second of falling before timing, so the pile is in contact

std::int64_t TimedSteps(int drops) {
  return std::max<std::int64_t>(150, 300000 / drops);
}

// mean_y tells whether both runs simulated the same scene: it must match between them.
void Report(benchmark::State& state, int drops, double heightSum) {
  state.counters["bodies"] = drops;
  state.counters["per_body_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * drops,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["mean_y"] = heightSum / drops;
}

void BM_PhysicsStepOurLayer(benchmark::State& state) {
  const int drops = static_cast<int>(state.range(0));
  const CupScene scene(drops);
  auto world = std::make_unique<engine::World>();
  engine::PhysicsSettings settings;
  settings.allowSleep = false;  // every drop stays awake: the cost of a pour in motion
  engine::PhysicsWorld2D physics(*world, settings);
  for (const CupScene::Wall& wall : scene.Walls()) {
    engine::GameObject& object = world->CreateObject("wall");
    object.transform().SetLocalPosition({wall.center, 0.0f});
    object.AddComponent<engine::BoxCollider2D>().SetSize(wall.size);
  }
  std::vector<engine::Rigidbody2D*> bodies;
  for (const glm::vec2 at : scene.spots) {
    engine::GameObject& object = world->CreateObject("drop");
    object.transform().SetLocalPosition({at, 0.0f});
    object.transform().SetLocalScale({kParticleScale, kParticleScale, 1.0f});
    object.AddComponent<engine::CircleCollider2D>().SetRadius(kLocalRadius);
    bodies.push_back(&object.AddComponent<engine::Rigidbody2D>());
  }
  for (int i = 0; i < kSettleSteps; ++i) {
    physics.FixedStep(kStep);
    physics.AfterFixedStep();
  }
  for (auto _ : state) {
    physics.FixedStep(kStep);
    physics.AfterFixedStep();
  }
  double heightSum = 0.0;
  for (const engine::Rigidbody2D* body : bodies) heightSum += static_cast<double>(body->position().y);
  Report(state, drops, heightSum);
}

void BM_PhysicsStepRawBox2D(benchmark::State& state) {
  const int drops = static_cast<int>(state.range(0));
  const CupScene scene(drops);
  b2World world({0.0f, -9.81f});
  world.SetAllowSleeping(false);
  const std::vector<b2Body*> bodies = bench_support::BuildRawBox2DPile(world, scene, kRadius, 0.05f);
  for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep, 8, 3);
  for (auto _ : state) world.Step(kStep, 8, 3);
  double heightSum = 0.0;
  for (const b2Body* body : bodies) heightSum += static_cast<double>(body->GetPosition().y);
  Report(state, drops, heightSum);
}

// A fixed number of steps per size, the same for both, so both time the same stretch of the settling.
bool RegisterCupBenchmarks() {
  for (const int drops : {100, 300, 1000, 3000}) {
    benchmark::RegisterBenchmark("BM_PhysicsStepOurLayer", BM_PhysicsStepOurLayer)
        ->Arg(drops)
        ->Iterations(TimedSteps(drops))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PhysicsStepRawBox2D", BM_PhysicsStepRawBox2D)
        ->Arg(drops)
        ->Iterations(TimedSteps(drops))
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}

[[maybe_unused]] const bool registeredCupBenchmarks = RegisterCupBenchmarks();

}  // namespace
