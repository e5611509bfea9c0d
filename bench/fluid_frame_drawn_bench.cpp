// One whole liquid frame as the game makes it: a cup of N active particles of the game's own size, built by
// the spawner from the particle template with the drink stage's look (Glossy, the particles splatted at 128
// and the field drawn at twice that), stepped one
// physics step per frame with every particle update, and drawn by a main camera into the window through the
// liquid rendering (particles splatted into the effect image, the field step, the screen quad), glFinish
// inside the timed loop. range(0) particles, range(1) the window's width (its height is 16:9 of it: 540 is
// the window the game opens, 1080 the reference screen). Unlike the blocks of metaball_bench.cpp, whose
// blobs are drawn at 0.45 (twelve times the pixels of a game particle), this is the liquid the game draws.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <memory>

#include "allocation_counter.h"
#include "bench_support.h"
#include "cup_layout.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/render/camera.h"
#include "engine/render/gl_window.h"
#include "engine/render/main_camera.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/fluid_names.h"
#include "fluid/fluid_templates.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"
#include "fluid/render/liquid_rendering.h"
#include "fluid/render/resize_quad_effect_controller.h"

namespace {

constexpr double kStep = 0.02;  // one frame = one physics step
// Two seconds: the column has fallen into the cup and is still moving, as a drink just poured. Every run
// then times the same frames (a fixed count), so runs compare.
constexpr int kSettleFrames = 100;
constexpr int kTimedFrames = 60;
constexpr float kGameScale = 0.13f;  // the drink stage's particle scale
// The bench cup's layout is spaced for particles of scale 0.45; the game's are this much smaller.
constexpr float kLayoutScale = kGameScale / 0.45f;
constexpr glm::vec4 kWallCream{0.99f, 0.95f, 0.88f, 1.0f};
constexpr glm::vec4 kMango{1.0f, 0.72f, 0.16f, 1.0f};
constexpr glm::vec4 kStrawberry{0.94f, 0.22f, 0.42f, 1.0f};

/// A drawn world with the liquid solver: the world goes first, while its physics and renderer still exist.
struct DrawnFluidScene {
  explicit DrawnFluidScene(engine::GlWindow& window) {
    engine::PhysicsSettings settings;
    settings.allowSleep = false;  // the cup keeps moving: the dearer case
    settings.fluidLayer = dm::fluid::kLiquidLayer;
    physics = std::make_unique<engine::PhysicsWorld2D>(*world, settings);
    renderer = std::make_unique<engine::RenderSystem>(*world, window, bench_support::AssetsFolder());
    dm::RegisterFluidTemplates(world->resources());
  }
  ~DrawnFluidScene() {
    world.reset();
    renderer.reset();
    physics.reset();
  }
  DrawnFluidScene(const DrawnFluidScene&) = delete;
  DrawnFluidScene& operator=(const DrawnFluidScene&) = delete;

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PhysicsWorld2D> physics;
  std::unique_ptr<engine::RenderSystem> renderer;
};

/// The bench cup, shrunk to the game's particle size, with its floor just above the view's bottom.
void BuildGameSizedCup(const bench_support::CupLayout& cup, engine::World& world) {
  for (const bench_support::CupLayout::Wall& wall : cup.Walls()) {
    engine::GameObject& object = world.CreateObject("wall");
    object.transform().SetLocalPosition({wall.center * kLayoutScale, 0.0f});
    object.AddComponent<engine::BoxCollider2D>().SetSize(wall.size * kLayoutScale);
  }
}

/// The drink stage's spawner with `count` particles, all active in the cup's spots, two colours in layers.
dm::Fluxon_Spawner& FillCup(const bench_support::CupLayout& cup, engine::World& world, int count) {
  engine::GameObject& object = world.CreateObject("WaterSpawner");
  object.transform().SetPosition({0.0f, cup.wallHeight * kLayoutScale, 0.0f});
  auto& spawner = object.AddComponent<dm::Fluxon_Spawner>();
  spawner.DropObject = world.resources().Load(dm::kParticleTemplatePath);
  spawner.SimulateOnAwake = false;
  spawner.FluxonType = dm::Fluxon_Spawner::EnumTypes::Glossy;
  spawner.DropCount = count;
  spawner.size = kGameScale;
  spawner.Blending = true;
  spawner.SetupParticles(false);
  for (std::size_t slot = 0; slot < cup.spots.size(); ++slot) {
    dm::MetaballParticleClass& particle = *spawner.ParticleAt(slot);
    particle.transform().SetPosition({cup.spots[slot] * kLayoutScale, 0.0f});
    particle.LifeTime = -1.0f;
    particle.SetActive(true);
    particle.SetColor(slot < cup.spots.size() / 2 ? kMango : kStrawberry);
  }
  return spawner;
}

/// The main camera as the game's, looking at the cup from just below its floor.
void AddGameCamera(engine::World& world) {
  engine::MainCameraDef view;
  view.background = kWallCream;
  engine::Camera& main = engine::AddMainCamera(world, view);
  main.transform().SetPosition({0.0f, view.orthographicSize - 1.0f, -10.0f});
}

/// The drawn cup of range(0) particles in a window range(1) wide; null with the benchmark skipped without GL.
struct DrawnCup {
  std::unique_ptr<engine::GlWindow> window;
  std::unique_ptr<DrawnFluidScene> scene;
  const dm::ResizeQuadEffectController* quad = nullptr;
};

/// `liquid` false leaves the liquid rendering out: the main camera draws the particles itself, as plain
/// sprites at the window's full resolution.
DrawnCup BuildDrawnCup(benchmark::State& state, bool liquid = true) {
  const int count = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  DrawnCup built;
  engine::GlWindowDef def;
  def.width = width;
  def.height = width * 16 / 9;
  def.hidden = true;
  built.window = engine::GlWindow::Open(def);
  if (!built.window) {
    state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen without a display)");
    return built;
  }
  built.scene = std::make_unique<DrawnFluidScene>(*built.window);
  engine::World& world = *built.scene->world;
  AddGameCamera(world);
  dm::LiquidLook look;
  look.sampleSize = 128;  // as the drink stage and the fluid scene
  look.fieldScale = 2;
  if (liquid) built.quad = dm::BuildLiquidRendering(world, look);
  const bench_support::CupLayout cup(count);
  BuildGameSizedCup(cup, world);
  FillCup(cup, world, count);
  for (int i = 0; i < kSettleFrames; ++i) world.Frame(kStep);
  glFinish();
  return built;
}

void TimeDrawnFrames(benchmark::State& state, bool liquid) {
  engine::log::SetEnabled(false);
  {
    DrawnCup cup = BuildDrawnCup(state, liquid);
    if (cup.scene) {
      engine::World& world = *cup.scene->world;
      for (auto _ : state) {
        world.Frame(kStep);
        glFinish();  // count the drawing, not only the submission
      }
      if (cup.quad) {
        const glm::vec3 extent = cup.quad->p3 - cup.quad->p1;
        const glm::vec3 view = cup.quad->size - cup.quad->pos;
        const glm::vec2 screen(cup.window->DrawableSize());
        state.counters["quad_pixels"] =
            static_cast<double>(extent.x / view.x * screen.x * extent.y / view.y * screen.y);
      }
      const engine::RenderStats& drawn = cup.scene->renderer->lastFrame();
      state.counters["draw_calls"] = drawn.drawCalls;
      state.counters["points"] = static_cast<double>(drawn.points);
      state.counters["triangles"] = static_cast<double>(drawn.triangles);
    }
  }
  engine::log::SetEnabled(true);
}

void BM_FluidFrameDrawn(benchmark::State& state) {
  TimeDrawnFrames(state, true);
}
BENCHMARK(BM_FluidFrameDrawn)
    ->ArgsProduct({{300, 1000, 3000}, {540, 1080}})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// BM_FluidFrameDrawn with the particles drawn as plain soft sprites straight onto the window at its full
// resolution: the cost the liquid rendering must not exceed.
void BM_FluidFramePlainSprites(benchmark::State& state) {
  TimeDrawnFrames(state, false);
}
BENCHMARK(BM_FluidFramePlainSprites)
    ->ArgsProduct({{3000}, {540, 1080}})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// Heap allocations per drawn frame of BM_FluidFrameDrawn: our own code allocates nothing per frame (the
// guards in tests/fluid), so what this counts is the GL driver's.
void BM_FluidFrameDrawnAllocations(benchmark::State& state) {
  if (!bench_support::CountsAllocations()) {
    state.SkipWithError("allocations are not counted in a sanitizer build");
    return;
  }
  engine::log::SetEnabled(false);
  {
    DrawnCup cup = BuildDrawnCup(state);
    if (cup.scene) {
      engine::World& world = *cup.scene->world;
      std::size_t allocations = 0;
      for (auto _ : state) {
        bench_support::StartCountingAllocations();
        world.Frame(kStep);
        glFinish();
        allocations += bench_support::StopCountingAllocations();
      }
      state.counters["allocs_per_frame"] = static_cast<double>(allocations) /
                                           static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    }
  }
  engine::log::SetEnabled(true);
}
BENCHMARK(BM_FluidFrameDrawnAllocations)
    ->Args({3000, 540})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
