#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "support/gl_driver_pin.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace liquid_test {

inline constexpr double kFrame = 1.0 / 60.0;

/// A world with a render system on one hidden 9:16 window per test process; skips without a GL context.
class LiquidTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (window) return;
    window = engine::GlWindow::Open({.width = 270, .height = 480, .hidden = true});
    if (window) render_test::PinLoadedLibraries();
  }
  static void TearDownTestSuite() {
    render_test::PinLoadedLibraries();  // again: drawing may have loaded more of the driver
    window.reset();
  }

  void SetUp() override {
    if (!window) GTEST_SKIP() << "no OpenGL context can be made here (is SDL_VIDEODRIVER=offscreen set?)";
    world = std::make_unique<engine::World>();
    renderer = std::make_unique<engine::RenderSystem>(*world, *window, DM_ASSETS_DIR);
  }
  void TearDown() override {
    renderer.reset();
    world.reset();
  }

  void RenderFrame() { world->Frame(kFrame); }

  /// A main camera at (0, 0, -10) of half-height `size` drawing into a target of `pixels`.
  engine::Camera& AddMainCamera(glm::ivec2 pixels, float size = 10.0f,
                                glm::vec4 background = glm::vec4(1.0f)) {
    engine::GameObject& object = world->CreateObject("Main Camera");
    object.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetMain(true);
    camera.SetOrthographicSize(size);
    camera.SetBackgroundColor(background);
    camera.SetTargetTexture(engine::RenderTexture::Create(pixels.x, pixels.y, "MainTarget"));
    return camera;
  }

  inline static std::unique_ptr<engine::GlWindow> window;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::RenderSystem> renderer;
};

}  // namespace liquid_test
