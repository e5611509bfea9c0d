/*
 * Draws known colours through the fixture's cameras into RenderTexture targets and compares the
 * pixels read back, so placement, row order and partial uploads are judged by what the GPU
 * produced. A drawing test creates a target, gives it a camera, adds sprites, runs RenderFrame and
 * then reads pixels. The last test draws nothing: it checks that rejected sizes return null and
 * leave an error in the log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log_capture.h"
#include "render_fixture.h"

namespace {
using render_test::ColorNear;

constexpr glm::u8vec4 kRed{255, 0, 0, 255};
constexpr glm::u8vec4 kGreen{0, 255, 0, 255};
constexpr glm::u8vec4 kBlue{0, 0, 255, 255};
constexpr glm::u8vec4 kClear{0, 0, 0, 0};

using RenderTextureTest = render_test::RenderTest;

// A 64 x 32 target under a camera of half-height 1 shows x in [-2, 2], y in [-1, 1]: 16 pixels per unit.
TEST_F(RenderTextureTest, KnownQuadsReadBackAtTheirPixelsTopRowFirst) {
  auto target = engine::RenderTexture::Create(64, 32, "effect");
  ASSERT_TRUE(target);
  AddCamera(target);
  const auto white = Solid({255, 255, 255, 255});
  AddSprite(white, {-1.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, 0, {1, 0, 0, 1});  // left half, full height
  // Spans y from 0 to 1, which is rows 0 to 15 from the top; a bottom-first readback would show
  // the green in rows 16 to 31 instead.
  AddSprite(white, {1.0f, 0.5f, 0.0f}, {2.0f, 1.0f}, 0, {0, 1, 0, 1});   // right half, upper half
  RenderFrame();
  const engine::Image image = target->ReadPixels();
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 32);
  // (31, 16) and (32, 15) touch the corner where column 32 meets row 16, so an image that is
  // flipped or one column off fails.
  const struct {
    int x, y;
    glm::u8vec4 color;
  } probes[] = {{2, 2, kRed},     {30, 29, kRed},   {33, 2, kGreen}, {62, 14, kGreen},
                {33, 17, kClear}, {62, 30, kClear}, {31, 16, kRed},  {32, 15, kGreen}};
  for (const auto& probe : probes) {
    EXPECT_TRUE(ColorNear(image.At(probe.x, probe.y), probe.color)) << "at " << probe.x << ", " << probe.y;
  }
}

TEST_F(RenderTextureTest, ARenderTextureShownAsASpriteStaysUpright) {
  auto offscreen = engine::RenderTexture::Create(8, 8);
  auto screen = engine::RenderTexture::Create(8, 8);
  engine::Camera& effect = AddCamera(offscreen);
  // Separate layers keep the effect camera from drawing the sprite that samples its own target.
  effect.SetCullingMask(1u << 1);
  engine::Camera& view = AddCamera(screen);
  view.SetCullingMask(1u << 2);
  // The view has to draw after the effect camera, because it samples the texture that camera fills
  // in the same RenderFrame.
  view.SetDepth(1.0f);
  // Blue in the upper half of the off-screen image only.
  AddSprite(Solid({255, 255, 255, 255}), {0.0f, 0.5f, 0.0f}, {2.0f, 1.0f}, 0, {0, 0, 1, 1})
      .gameObject()
      .SetLayer(1);
  AddSprite(offscreen->texture(), {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}).gameObject().SetLayer(2);
  RenderFrame();
  const engine::Image shown = screen->ReadPixels();
  EXPECT_TRUE(ColorNear(shown.At(4, 1), kBlue));
  EXPECT_TRUE(ColorNear(shown.At(4, 6), kClear));
}

TEST_F(RenderTextureTest, RegionUploadChangesOnlyThatRectangle) {
  engine::Image mirror = engine::Image::Filled(8, 8, kRed);
  auto texture = engine::Texture2D::FromImage(mirror, "atlas");
  for (int y = 1; y < 3; ++y) {
    for (int x = 3; x < 6; ++x) {
      std::copy_n(&kBlue[0], 4, mirror.pixels.begin() + (y * 8 + x) * 4);
    }
  }
  mirror.pixels[0] = 0;  // changed outside the region: must not reach the GPU
  // The whole 8 x 8 image is passed, not a packed 3 x 2 block; the region picks columns 3 to 5 of
  // rows 1 and 2 out of it.
  texture->UploadRegion(3, 1, 3, 2, mirror.pixels);

  auto target = engine::RenderTexture::Create(8, 8);
  AddCamera(target);
  AddSprite(texture, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f});
  RenderFrame();
  // Built afresh rather than taken from mirror, whose first byte no longer matches the texture.
  engine::Image expected = engine::Image::Filled(8, 8, kRed);
  for (int y = 1; y < 3; ++y) {
    for (int x = 3; x < 6; ++x) std::copy_n(&kBlue[0], 4, expected.pixels.begin() + (y * 8 + x) * 4);
  }
  EXPECT_EQ(target->ReadPixels(), expected) << "texel-aligned drawing reproduces the texture exactly";

  engine::log::ScopedLogCapture capture;
  // 6 + 4 = 10 runs past the 8 texels on both axes.
  texture->UploadRegion(6, 6, 4, 4, mirror.pixels);
  EXPECT_TRUE(capture.Contains(engine::log::Level::Error, "outside"));
}

TEST_F(RenderTextureTest, BadSizesGiveNullWithAMessage) {
  engine::log::ScopedLogCapture capture;
  EXPECT_EQ(engine::RenderTexture::Create(0, 16, "empty"), nullptr);
  EXPECT_EQ(engine::RenderTexture::Create(1 << 20, 16, "huge"), nullptr);
  // 4 x 4 is 16 pixels, so 8 bytes are too few even at one byte per pixel.
  const std::uint8_t tooFew[8] = {};
  EXPECT_EQ(engine::Texture2D::Create(4, 4, tooFew), nullptr);
  EXPECT_EQ(capture.Lines().size(), 3u);
  EXPECT_TRUE(capture.Contains(engine::log::Level::Error, "empty"));
  EXPECT_TRUE(capture.Contains(engine::log::Level::Error, "huge"));
}

}  // namespace
