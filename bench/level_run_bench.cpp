#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "app/game_scenes.h"
#include "bench_support.h"
#include "core/progress/user_config.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace {

// One whole level run (load, pour, toppings, cover, shake, hand-over, reset) on the fixed 1/60 s clock,
// played by the auto player. range(0): 0 = no drawing at all, 1 = drawn into the offscreen window.
// Reports simulated seconds per wall-clock second and the process's peak resident memory.
void BM_LevelRun(benchmark::State& state) {
  engine::log::SetEnabled(false);
  const bool drawn = state.range(0) != 0;
  std::unique_ptr<engine::GlWindow> window;
  if (drawn) {
    window = bench_support::OpenWindowOrSkip(state);
    if (!window) return;
  }
  const std::filesystem::path store = std::filesystem::temp_directory_path() / "drinkmix_bench_level.db";
  double simulated = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(store);
    auto world = std::make_unique<engine::World>();
    auto physics = std::make_unique<engine::PhysicsWorld2D>(*world);
    std::unique_ptr<engine::RenderSystem> render;
    if (window)
      render = std::make_unique<engine::RenderSystem>(*world, *window, bench_support::AssetsFolder());
    world->SetPrefs(std::make_unique<engine::Prefs>(store));
    dm::UserConfig::Instance().Init();
    dm::app::RegisterGameTemplates(world->resources(), bench_support::AssetsFolder());
    dm::app::AddGameManager(*world, bench_support::AssetsFolder() / "catalog");
    bool finished = false;
    dm::app::LevelRunHooks hooks;
    hooks.levels = {20};  // three colours and both topping kinds
    hooks.onFinished = [&finished] { finished = true; };
    dm::app::BuildLevelRunScene(*world, std::move(hooks));
    state.ResumeTiming();
    int frames = 0;
    for (; !finished && frames < 60 * 60; ++frames) {
      world->Frame(1.0 / 60.0);
      if (window) window->SwapBuffers();
    }
    simulated += frames / 60.0;
    state.PauseTiming();
    render.reset();
    world.reset();
    physics.reset();
    state.ResumeTiming();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["sim_s_per_run"] = simulated / static_cast<double>(state.iterations());
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LevelRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
