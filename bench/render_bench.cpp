#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

namespace {

// 2,000 small sprites spread over a portrait view, drawn into the (offscreen) window every iteration.
// range(0) is how many textures they cycle through in registration order: 1 merges everything into one
// draw call, more textures interleaved split every neighbour.
void BM_DrawSprites(benchmark::State& state) {
  engine::log::SetEnabled(false);
  auto window = bench_support::OpenWindowOrSkip(state);
  if (!window) return;
  {
    engine::World world;
    engine::RenderSystem renderer(world, *window, bench_support::AssetsFolder());
    engine::GameObject& view = world.CreateObject("Main Camera");
    view.transform().SetPosition({0.0f, 0.0f, -10.0f});
    view.AddComponent<engine::Camera>().SetOrthographicSize(10.0f);

    const auto textureCount = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<const engine::Sprite>> sprites;
    for (int i = 0; i < textureCount; ++i) {
      const auto shade = static_cast<std::uint8_t>(255 - 40 * i);
      auto texture = engine::Texture2D::FromImage(engine::Image::Filled(32, 32, {shade, 200, 255, 255}));
      sprites.push_back(engine::Sprite::Whole(std::move(texture), glm::vec2(0.5f), 96.0f));
    }
    constexpr int kSprites = 2000;
    for (int i = 0; i < kSprites; ++i) {
      engine::GameObject& object = world.CreateObject("Drop");
      // A fixed scatter (golden-ratio steps) so every run draws the same picture.
      const float x = static_cast<float>((i * 0.618034) - static_cast<int>(i * 0.618034)) * 11.0f - 5.5f;
      const float y = static_cast<float>(i % 200) * 0.1f - 10.0f;
      object.transform().SetPosition({x, y, 0.0f});
      auto& sprite = object.AddComponent<engine::SpriteRenderer>();
      sprite.SetSprite(sprites[static_cast<std::size_t>(i % textureCount)]);
    }
    world.Frame(1.0 / 60.0);  // warm-up: buffers grow to size once
    glFinish();
    for (auto _ : state) {
      world.Frame(1.0 / 60.0);
      glFinish();  // count the drawing, not only the submission
    }
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    state.counters["vertices"] = static_cast<double>(renderer.lastFrame().vertices);
    state.counters["sprites"] = kSprites;
  }
  engine::log::SetEnabled(true);
}
BENCHMARK(BM_DrawSprites)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
