#include <benchmark/benchmark.h>

#include "engine/routine/behaviour.h"
#include "engine/scene/world.h"

namespace {

// An idle object: a component that takes part in Update but does nothing there.
class Idle final : public engine::Behaviour {
 public:
  void Update() override { benchmark::ClobberMemory(); }
};

void BM_FrameLoopIdleObjects(benchmark::State& state) {
  engine::World world;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.CreateObject("idle").AddComponent<Idle>();
  world.Frame(1.0 / 60.0);
  for (auto _ : state) world.Frame(1.0 / 60.0);
  state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_FrameLoopIdleObjects)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Objects with no per-frame hooks at all: the loop must not visit them.
void BM_FrameLoopPlainObjects(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < state.range(0); ++i) world.CreateObject("plain");
  world.Frame(1.0 / 60.0);
  for (auto _ : state) world.Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameLoopPlainObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
