#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_window.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "fluid/render/blob_look.h"
#include "fluid/render/liquid_rendering.h"
#include "fluid/render/metaball_camera_effect.h"
#include "fluid/render/resize_quad_effect_controller.h"

namespace {

/// Reports every blob to the render quad each frame, as visible particles do.
class ReportBlobs : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> blobs;

  void Update() override {
    for (const engine::Ref<engine::Transform>& ref : blobs) {
      if (const engine::Transform* blob = ref.Get()) {
        dm::ResizeQuadEffectController::setMinMaxParticlePosition(blob->position(),
                                                                  blob->localScale().x * 0.12f);
      }
    }
  }
};

/// The main camera at the 1080 x 1920 reference screen, offscreen.
engine::Camera& AddScreenCamera(engine::World& world) {
  engine::GameObject& view = world.CreateObject("Main Camera");
  view.transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto& main = view.AddComponent<engine::Camera>();
  main.SetMain(true);
  main.SetOrthographicSize(10.0f);
  main.SetTargetTexture(engine::RenderTexture::Create(1080, 1920, "Screen"));
  return main;
}

/// `particles` soft blobs in a settled block 5 units wide, two colours, on `layer`, reporting to the quad;
/// each drawn with the game's particle look.
void AddBlobBlock(engine::World& world, engine::RenderSystem& renderer, int particles, int layer) {
  engine::GameObject& holder = world.CreateObject("Blobs");
  auto& report = holder.AddComponent<ReportBlobs>();
  constexpr int kColumns = 32;
  for (int i = 0; i < particles; ++i) {
    engine::GameObject& object = world.CreateObject("Blob", &holder.transform());
    object.SetLayer(layer);
    const float x = static_cast<float>(i % kColumns) * 0.16f - 2.5f;
    const float y = static_cast<float>(i / kColumns) * 0.14f - 8.0f;
    object.transform().SetPosition({x, y, 0.0f});
    object.transform().SetLocalScale({0.45f, 0.45f, 1.0f});
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    dm::ApplyBlobLook(sprite, renderer);  // drawn as the game's particles are
    sprite.SetColor(i % 2 ? glm::vec4(0.94f, 0.22f, 0.42f, 1.0f) : glm::vec4(1.0f, 0.72f, 0.16f, 1.0f));
    report.blobs.emplace_back(object.transform());
  }
}

void TimeFrames(benchmark::State& state, engine::World& world, const engine::RenderSystem& renderer) {
  for (int warm = 0; warm < 3; ++warm) world.Frame(1.0 / 60.0);  // images made, buffers grown
  glFinish();
  for (auto _ : state) {
    world.Frame(1.0 / 60.0);
    glFinish();  // count the drawing, not only the submission
  }
  state.counters["particles"] = static_cast<double>(state.range(0));
  state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
}

/// Screen pixels the liquid quad covers: each one runs the liquid shader.
double QuadPixels(const dm::ResizeQuadEffectController& quad, glm::vec2 screen) {
  const glm::vec3 extent = quad.p3 - quad.p1;
  const glm::vec3 view = quad.size - quad.pos;
  if (view.x <= 0.0f || view.y <= 0.0f) return 0.0;
  return static_cast<double>(extent.x / view.x * screen.x) *
         static_cast<double>(extent.y / view.y * screen.y);
}

// These blocks time the drawing alone, blobs of scale 0.45 in a block 13 units high: each blob covers about
// twelve times the pixels of a game particle (scale 0.13), so they measure a heavier liquid than the game
// draws, kept so their figures still compare over time. fluid_frame_drawn_bench.cpp times the game's own.
//
// One frame of liquid drawing at the 1080 x 1920 reference screen, offscreen: the particles reported,
// splatted as soft blobs into the effect image, the background image drawn when the style reads it, the
// field step smoothing the effect image and the threshold quad over the particles' area (both left out when
// `drawQuad` is false). range(0) particles in a settled block 5 units wide, range(1) the sample size.
void TimeLiquidDrawing(benchmark::State& state, bool drawQuad,
                       dm::LiquidStyle style = dm::LiquidStyle::Glossy) {
  engine::log::SetEnabled(false);
  auto window = bench_support::OpenWindowOrSkip(state);
  if (!window) return;
  {
    engine::World world;
    engine::RenderSystem renderer(world, *window, bench_support::AssetsFolder());
    AddScreenCamera(world);
    AddBlobBlock(world, renderer, static_cast<int>(state.range(0)), dm::fluid::kLiquidLayer);
    dm::LiquidLook look;
    look.sampleSize = static_cast<int>(state.range(1));
    look.style = style;
    dm::ResizeQuadEffectController* quad = dm::BuildLiquidRendering(world, look);
    if (!drawQuad) {
      // Neither the smoothing step nor the screen quad: only what fills the effect image.
      if (auto* quadRenderer = quad->gameObject().GetComponent<engine::MeshRenderer>())
        quadRenderer->SetEnabled(false);
      if (engine::GameObject* field = world.Find("LiquidCameras/2-FieldCamera/FieldQuad")) {
        if (auto* fieldRenderer = field->GetComponent<engine::MeshRenderer>())
          fieldRenderer->SetEnabled(false);
      }
    }
    TimeFrames(state, world, renderer);
    if (drawQuad) state.counters["quad_pixels"] = QuadPixels(*quad, glm::vec2(1080.0f, 1920.0f));
  }
  engine::log::SetEnabled(true);
}

// One frame of liquid drawing.
void BM_MetaballPass(benchmark::State& state) {
  TimeLiquidDrawing(state, true);
}
BENCHMARK(BM_MetaballPass)
    ->Args({300, 128})
    ->Args({300, 256})
    ->Args({3000, 128})
    ->Args({3000, 256})
    ->Unit(benchmark::kMicrosecond);

// BM_MetaballPass in each style, range(2) the style's "_toon" value: the refracting ones also draw the
// background image.
void BM_MetaballPassStyle(benchmark::State& state) {
  TimeLiquidDrawing(state, true, static_cast<dm::LiquidStyle>(state.range(2)));
}
BENCHMARK(BM_MetaballPassStyle)
    ->ArgsProduct({{3000}, {128, 256}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

// BM_MetaballPass without the liquid quad drawn: the particles reported and splatted into the effect image,
// the frame's scene work around them. The pass less this is what the liquid shader costs.
void BM_MetaballSplatOnly(benchmark::State& state) {
  TimeLiquidDrawing(state, false);
}
BENCHMARK(BM_MetaballSplatOnly)
    ->Args({300, 128})
    ->Args({3000, 128})
    ->Args({3000, 256})
    ->Unit(benchmark::kMicrosecond);

// The same particles drawn as plain soft sprites straight onto the full-resolution screen, the cost the
// metaball pass must not exceed. range(0) particles.
void BM_PlainSpriteParticles(benchmark::State& state) {
  engine::log::SetEnabled(false);
  auto window = bench_support::OpenWindowOrSkip(state);
  if (!window) return;
  {
    engine::World world;
    engine::RenderSystem renderer(world, *window, bench_support::AssetsFolder());
    AddScreenCamera(world);
    AddBlobBlock(world, renderer, static_cast<int>(state.range(0)), 0);
    TimeFrames(state, world, renderer);
  }
  engine::log::SetEnabled(true);
}
BENCHMARK(BM_PlainSpriteParticles)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The other way to show the same liquid: the main camera draws the particles itself, at the screen's
// resolution, and its post-effect lays the background camera's full-screen picture and then the particles'
// image through the liquid material over the whole screen. Beside BM_MetaballPass it says why the game
// uses the render quad: a low-resolution image and the liquid shader only over the particles' area.
void BM_MetaballCameraEffect(benchmark::State& state) {
  engine::log::SetEnabled(false);
  auto window = bench_support::OpenWindowOrSkip(state);
  if (!window) return;
  {
    engine::World world;
    engine::RenderSystem renderer(world, *window, bench_support::AssetsFolder());
    engine::Camera& main = AddScreenCamera(world);
    main.SetCullingMask(1u << dm::fluid::kLiquidLayer);
    engine::GameObject& backgroundObject = world.CreateObject("Background Camera");
    backgroundObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& background = backgroundObject.AddComponent<engine::Camera>();
    background.SetOrthographicSize(10.0f);
    background.SetDepth(-1.0f);
    background.SetCullingMask(~(1u << dm::fluid::kLiquidLayer));
    AddBlobBlock(world, renderer, static_cast<int>(state.range(0)), dm::fluid::kLiquidLayer);
    auto liquid = std::make_shared<engine::Material>(renderer.shaders().Get("liquid"), "CutOut");
    dm::LiquidLook look;
    look.style = dm::LiquidStyle::Glossy;
    dm::ApplyLiquidLook(*liquid, look);
    auto& effect = main.gameObject().AddComponent<dm::MetaballCameraEffect>();
    effect.cutOutMaterial = liquid;
    effect.bgCamera = background;
    effect.Restart();
    TimeFrames(state, world, renderer);
  }
  engine::log::SetEnabled(true);
}
BENCHMARK(BM_MetaballCameraEffect)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
