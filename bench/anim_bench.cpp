#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "bench_support.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_library.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Keeps the customer busy the way a cut-scene does: a once entry with a loop queued after it, so the
// frames measured include cross-fades as well as plain loops.
void KeepTalking(engine::anim::SkeletonAnimation& customer) {
  if (customer.CurrentAnimation(0) == "Talk") return;
  customer.SetAnimation(0, "Talk", false);
  customer.AddAnimation(0, "Idle", true, 0.0f);
}

// Posing one customer for one frame: track timing, sampling every timeline, the mix, and writing the
// bone transforms and slot colours.
void BM_PoseCustomer(benchmark::State& state) {
  engine::log::SetEnabled(false);
  {
    engine::World world;
    engine::anim::SkeletonLibrary library(bench_support::AssetsFolder() / "anim", nullptr);
    auto& customer = world.CreateObject("Amanda").AddComponent<engine::anim::SkeletonAnimation>();
    customer.SetSkeleton(library.Get("Amanda"));
    KeepTalking(customer);
    int frame = 0;
    for (auto _ : state) {
      if (++frame % 240 == 0) KeepTalking(customer);
      customer.Advance(kFrame);
    }
    state.counters["bones"] =
        static_cast<double>(customer.skeleton() ? customer.skeleton()->bones.size() : 0);
  }
  engine::log::SetEnabled(true);
}
BENCHMARK(BM_PoseCustomer)->Unit(benchmark::kMicrosecond);

// A whole frame of a view with range(0) customers (0 or 1) in it, posed and drawn through the sprite
// batch into the offscreen window; the difference between the two is one customer's cost per frame.
void BM_PoseAndDrawCustomer(benchmark::State& state) {
  engine::log::SetEnabled(false);
  auto window = bench_support::OpenWindowOrSkip(state);
  if (!window) return;
  {
    engine::World world;
    engine::RenderSystem& renderer = world.AddService(
        std::make_unique<engine::RenderSystem>(world, *window, bench_support::AssetsFolder()));
    engine::anim::SkeletonLibrary library(bench_support::AssetsFolder() / "anim", &renderer.sprites());
    engine::GameObject& view = world.CreateObject("Main Camera");
    view.transform().SetPosition({0.0f, 0.0f, -10.0f});
    view.AddComponent<engine::Camera>().SetOrthographicSize(10.0f);
    engine::anim::SkeletonAnimation* customer = nullptr;
    if (state.range(0) > 0) {
      customer = &world.CreateObject("Amanda").AddComponent<engine::anim::SkeletonAnimation>();
      customer->SetSkeleton(library.Get("Amanda"));
      KeepTalking(*customer);
    }
    world.Frame(kFrame);  // warm-up: textures uploaded, buffers grown
    glFinish();
    int frame = 0;
    for (auto _ : state) {
      if (customer && ++frame % 240 == 0) KeepTalking(*customer);
      world.Frame(kFrame);
      glFinish();
    }
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
  }
  engine::log::SetEnabled(true);
}
BENCHMARK(BM_PoseAndDrawCustomer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
