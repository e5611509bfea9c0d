/*
 * Exercises the real window instead of an off-screen target. The first test builds an assets
 * folder on disk, points a new RenderSystem at it, draws the same scene twice, and compares the
 * two frames with each other, with expected colours and with the PNG saved from the window. The
 * other tests check how window points map to screen pixels and whether the window's shown state
 * follows SDL.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "render_fixture.h"
#include "support/temp_folder.h"

namespace {
using render_test::ColorNear;

using WindowScreenshot = render_test::RenderTest;
using WindowPoints = render_test::RenderTest;
using WindowVisibility = render_test::RenderTest;

// Also the smallest whole scene: a window, a main camera and a sprite from the sprites folder.
TEST_F(WindowScreenshot, SameFrameGivesTheSamePngTopRowFirst) {
  dm::test::TempFolder assets;
  std::filesystem::create_directories(assets / "Sprites" / "Cup");
  ASSERT_TRUE(
      engine::Image::Filled(16, 16, {255, 255, 255, 255}).WritePng(assets / "Sprites" / "Cup" / "Body.png"));
  std::ofstream(assets / "Sprites" / "sprites.json")
      << R"({"sprites":[{"path":"Cup/Body","png":"Cup/Body.png","pivot":[0.5,0.0],"ppu":16}]})";
  std::filesystem::copy(std::filesystem::path(DM_ASSETS_DIR) / "shaders", assets / "shaders");
  // The old renderer goes first: assigning directly would construct the new one while the old one
  // still used the same world and window.
  renderer.reset();
  renderer = std::make_unique<engine::RenderSystem>(*world, *window, assets.Path());

  engine::GameObject& view = world->CreateObject("Main Camera");
  view.SetTag("MainCamera");
  view.transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto& camera = view.AddComponent<engine::Camera>();
  // Half-height 2 shows 4 units over 160 rows, hence 40 pixels per unit.
  camera.SetOrthographicSize(2.0f);
  camera.SetBackgroundColor({0.2f, 0.4f, 0.6f, 1.0f});
  engine::GameObject& cup = world->CreateObject("Cup");
  auto& body = cup.AddComponent<engine::SpriteRenderer>();
  body.SetSprite(renderer->sprites().Get("Cup/Body"));  // one unit square standing on y = 0
  body.SetColor({1.0f, 0.5f, 0.0f, 1.0f});

  ASSERT_EQ(engine::Camera::Main(), &camera);
  ASSERT_EQ(window->DrawableSize(), glm::ivec2(90, 160));
  RenderFrame();
  const engine::Image first = window->ReadPixels();
  RenderFrame();
  const engine::Image second = window->ReadPixels();
  EXPECT_EQ(first, second) << "the same scene renders to the same pixels";

  // 40 pixels per unit: the cup spans columns 25..64 and rows 40..79 from the top.
  EXPECT_TRUE(ColorNear(first.At(45, 60), {255, 128, 0, 255}));
  // Row 100 is 20 pixels below the middle row 80, so y = -0.5, under the base at y = 0. The
  // background's 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
  EXPECT_TRUE(ColorNear(first.At(45, 100), {51, 102, 153, 255})) << "below the cup's base";
  EXPECT_TRUE(ColorNear(first.At(10, 60), {51, 102, 153, 255}));

  dm::test::TempFolder out;
  const std::filesystem::path shot = out / "shots" / "frame.png";
  // Nothing has created the shots folder yet, so SaveScreenshot has to make it.
  ASSERT_TRUE(window->SaveScreenshot(shot));
  const std::optional<engine::Image> written = engine::Image::LoadPng(shot);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, first);
}

TEST_F(WindowPoints, MapToScreenPixelsFromTheBottomLeft) {
  const glm::vec2 size(window->DrawableSize());
  // The expectations below use one size for both spaces, which holds only while points and pixels
  // coincide.
  ASSERT_EQ(glm::ivec2(size), window->WindowSize()) << "the offscreen driver has one pixel per point";
  EXPECT_EQ(window->WindowPointToScreen({0.0f, 0.0f}), glm::vec2(0.0f, size.y));
  EXPECT_EQ(window->WindowPointToScreen({size.x, size.y}), glm::vec2(size.x, 0.0f));
  // Only y flips: in a window 160 high, a point 40 down from the top is 120 up from the bottom.
  EXPECT_EQ(window->WindowPointToScreen({30.0f, 40.0f}), glm::vec2(30.0f, size.y - 40.0f));
}

// The frame loop stops drawing while nobody can see the window.
TEST_F(WindowVisibility, FollowsShowAndHide) {
  // Showing and hiding go straight through SDL, so IsShown must reflect the window's real state
  // and not just calls made on the engine's wrapper.
  SDL_Window* sdlWindow = SDL_GetWindowFromID(window->WindowId());
  ASSERT_NE(sdlWindow, nullptr);
  EXPECT_FALSE(window->IsShown()) << "test windows open hidden";
  SDL_ShowWindow(sdlWindow);
  EXPECT_TRUE(window->IsShown());
  SDL_HideWindow(sdlWindow);
  EXPECT_FALSE(window->IsShown());
}

}  // namespace
