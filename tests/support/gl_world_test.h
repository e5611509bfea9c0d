#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/gl_window.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "support/gl_driver_pin.h"

namespace testing_support {

/// A world with a render system on one hidden Width x Height window per test process; skips the test
/// when no GL context can be made.
template <int Width, int Height>
class GlWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (window) return;
    window = engine::GlWindow::Open({.width = Width, .height = Height, .hidden = true});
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
  // The render system leaves the world before the world goes.
  void TearDown() override {
    renderer.reset();
    world.reset();
  }

  void RenderFrame() { world->Frame(1.0 / 60.0); }

  inline static std::unique_ptr<engine::GlWindow> window;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::RenderSystem> renderer;
};

}  // namespace testing_support
