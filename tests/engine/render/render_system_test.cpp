/*
 * Checks the render system from registration to pixels: which sources and cameras it knows, what
 * each camera draws and in what order. Sprites and meshes register through their components, while
 * a TestQuad is added by hand; RenderFrame then draws them for the cameras, and the tests read the
 * target back or look at the counters of the last frame. Registration follows enabling, disabling
 * and destruction at once, without waiting for a frame. Several tests change a source or camera
 * between frames and expect the next frame to show it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log_capture.h"
#include "engine/render/mesh_renderer.h"
#include "render_fixture.h"
#include "test_quad.h"

namespace {
using render_test::ColorNear;
using render_test::TestQuad;

// Byte colours are what ReadPixels gives back; the float tints further down are what goes into
// sprites, meshes and clear colours.
constexpr glm::u8vec4 kRed{255, 0, 0, 255};
constexpr glm::u8vec4 kBlue{0, 0, 255, 255};
constexpr glm::u8vec4 kClear{0, 0, 0, 0};
constexpr glm::vec4 kRedTint{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kBlueTint{0.0f, 0.0f, 1.0f, 1.0f};

using RenderSystemTest = render_test::RenderTest;

// Camera of half-height 1 over an 8 x 8 target: x = -0.5 lands on column 2, x = +0.5 on column 6.
TEST_F(RenderSystemTest, CullingMaskSkipsOtherLayersPerCamera) {
  auto onlyLayerThree = engine::RenderTexture::Create(8, 8);
  auto everything = engine::RenderTexture::Create(8, 8);
  AddCamera(onlyLayerThree).SetCullingMask(1u << 3);
  AddCamera(everything);
  const auto white = Solid({255, 255, 255, 255});
  // The layers are set after the sprites exist, so the mask must be tested against the layer as it
  // stands when the frame is drawn.
  AddSprite(white, {-0.5f, 0.0f, 0.0f}, {1.0f, 1.0f}, 0, kRedTint).gameObject().SetLayer(0);
  AddSprite(white, {0.5f, 0.0f, 0.0f}, {1.0f, 1.0f}, 0, kBlueTint).gameObject().SetLayer(3);
  RenderFrame();

  const engine::Image masked = onlyLayerThree->ReadPixels();
  EXPECT_TRUE(ColorNear(masked.At(2, 4), kClear)) << "layer 0 is outside the mask";
  EXPECT_TRUE(ColorNear(masked.At(6, 4), kBlue));
  const engine::Image full = everything->ReadPixels();
  EXPECT_TRUE(ColorNear(full.At(2, 4), kRed));
  EXPECT_TRUE(ColorNear(full.At(6, 4), kBlue));
  EXPECT_EQ(renderer->lastFrame().cameras, 2);
  // The counters add up over the cameras of one frame, so the blue sprite's four vertices are
  // counted twice.
  EXPECT_EQ(renderer->lastFrame().vertices, 4u + 8u) << "one sprite for the masked camera, two for the other";
}

TEST_F(RenderSystemTest, RenderersDrawOnlyWhileEnabledAndActive) {
  auto target = engine::RenderTexture::Create(8, 8);
  AddCamera(target);
  engine::SpriteRenderer& sprite = AddSprite(Solid({255, 255, 255, 255}), {0, 0, 0}, {4, 4}, 0, kRedTint);
  // Each call draws a new frame first, so the pixel reflects the state set just before the call.
  const auto centre = [&] {
    RenderFrame();
    return target->ReadPixels().At(4, 4);
  };
  EXPECT_TRUE(ColorNear(centre(), kRed));
  sprite.SetEnabled(false);
  EXPECT_EQ(renderer->SourceCount(), 0u);
  EXPECT_TRUE(ColorNear(centre(), kClear));
  sprite.SetEnabled(true);
  EXPECT_TRUE(ColorNear(centre(), kRed));
  sprite.gameObject().SetActive(false);
  EXPECT_TRUE(ColorNear(centre(), kClear));
  // Active again before the destruction, so that it has to remove a source that is in use. The
  // sprite reference is dead afterwards; the remaining checks do not touch it.
  sprite.gameObject().SetActive(true);
  world->DestroyImmediate(sprite.gameObject());
  EXPECT_EQ(renderer->SourceCount(), 0u);
  EXPECT_TRUE(ColorNear(centre(), kClear));
}

TEST_F(RenderSystemTest, SourcesLeaveWhenDestroyedAndTheSystemLetsGoOfTheRest) {
  AddCamera(engine::RenderTexture::Create(4, 4));
  // Declared outside the block so that it outlives both the short-lived quad and, further down,
  // the render system.
  auto kept = std::make_unique<TestQuad>(nullptr, 0);
  {
    TestQuad shortLived(nullptr, 0);
    renderer->Add(shortLived);
    renderer->Add(*kept);
    renderer->Add(*kept);  // adding twice keeps one registration
    EXPECT_EQ(renderer->SourceCount(), 2u);
  }
  EXPECT_EQ(renderer->SourceCount(), 1u);
  RenderFrame();
  // One quad of four vertices is left, and it is drawn even though it has no texture.
  EXPECT_EQ(renderer->lastFrame().vertices, 4u);
  // The kept quad is destroyed only at the end of the test. Leaving the system is part of a
  // source's destruction, so a stale registration would reach into freed memory there.
  renderer.reset();
  EXPECT_FALSE(kept->IsRegistered()) << "a source outliving its render system must not point at it";
}

TEST_F(RenderSystemTest, AdoptsRenderersAndCamerasEnabledBeforeItExisted) {
  // The system goes away first, so the camera and the sprite are enabled with nothing to register
  // with. The new system has to find them in the world.
  renderer.reset();
  auto target = engine::RenderTexture::Create(8, 8);
  AddCamera(target);
  AddSprite(Solid({255, 255, 255, 255}), {0, 0, 0}, {4, 4}, 0, kBlueTint);
  renderer = std::make_unique<engine::RenderSystem>(*world, *window, DM_ASSETS_DIR);
  // Checked before a frame is drawn: adoption is done by the time the constructor returns.
  EXPECT_EQ(renderer->SourceCount(), 1u);
  EXPECT_EQ(renderer->CameraCount(), 1u);
  RenderFrame();
  EXPECT_TRUE(ColorNear(target->ReadPixels().At(4, 4), kBlue));
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrder) {
  auto target = engine::RenderTexture::Create(8, 8);
  engine::Camera& clearsRed = AddCamera(target, 1.0f, {1.0f, 0.0f, 0.0f, 1.0f});
  // An empty mask sees no layer, so this camera's whole effect is its red clear.
  clearsRed.SetCullingMask(0);
  engine::Camera& drawsBlue = AddCamera(target);
  // Without a clear of its own, this camera keeps the red already in the target wherever the
  // sprite, which covers the left half, does not draw.
  drawsBlue.SetClearFlags(engine::CameraClear::Nothing);
  AddSprite(Solid({255, 255, 255, 255}), {-0.5f, 0.0f, 0.0f}, {1.0f, 2.0f}, 0, kBlueTint);

  clearsRed.SetDepth(0.0f);
  drawsBlue.SetDepth(1.0f);
  RenderFrame();
  const engine::Image blueOverRed = target->ReadPixels();
  EXPECT_TRUE(ColorNear(blueOverRed.At(2, 4), kBlue));
  EXPECT_TRUE(ColorNear(blueOverRed.At(6, 4), kRed));

  // Moves the blue camera ahead of the red one, whose depth is 0, after both have already drawn,
  // so the order must follow later depth changes.
  drawsBlue.SetDepth(-1.0f);
  RenderFrame();
  EXPECT_TRUE(ColorNear(target->ReadPixels().At(2, 4), kRed)) << "the red clear now comes last";
}

TEST_F(RenderSystemTest, MainCameraIsTheFlaggedOneElseTheFirstTagged) {
  engine::Camera& plain = AddCamera(nullptr);
  engine::Camera& firstTagged = AddCamera(nullptr);
  firstTagged.gameObject().SetTag("MainCamera");
  engine::Camera& secondTagged = AddCamera(nullptr);
  secondTagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(engine::Camera::Main(), &firstTagged);
  // The flag wins over the tags, even on a camera that has no tag itself.
  plain.SetMain(true);
  EXPECT_EQ(engine::Camera::Main(), &plain);
  plain.SetMain(false);
  firstTagged.SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(), &secondTagged);
  secondTagged.gameObject().SetActive(false);
  // The plain camera is still enabled, but it is neither flagged nor tagged, and there is no
  // fallback to just any camera.
  EXPECT_EQ(engine::Camera::Main(), nullptr);
}

TEST_F(RenderSystemTest, MeshRendererDrawsItsMeshThroughTheBatch) {
  auto target = engine::RenderTexture::Create(8, 8);
  AddCamera(target);
  engine::GameObject& object = world->CreateObject("Quad");
  object.transform().SetPosition({0.5f, 0.0f, 0.0f});
  auto& meshRenderer = object.AddComponent<engine::MeshRenderer>();
  // The quad spans x 0 to 1 once the object's position is added, which is columns 4 to 7. Its blue
  // comes from the mesh, as no material is set.
  meshRenderer.SetMesh(
      std::make_shared<engine::Mesh>(engine::Mesh::Quad({-0.5f, -1.0f}, {0.5f, 1.0f}, kBlueTint)));
  RenderFrame();
  const engine::Image image = target->ReadPixels();
  EXPECT_TRUE(ColorNear(image.At(6, 4), kBlue));
  EXPECT_TRUE(ColorNear(image.At(2, 4), kClear));

  // Indices past the vertices are bad content: one line, nothing drawn, no crash.
  engine::log::ScopedLogCapture capture;
  // The quad has vertices 0 to 3, so index 9 points past them.
  const std::uint32_t broken[] = {0, 1, 9};
  meshRenderer.mesh()->SetIndices(broken);
  RenderFrame();
  // The second frame meets the same bad mesh and must not log it again.
  RenderFrame();
  EXPECT_EQ(renderer->lastFrame().drawCalls, 0);
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(capture.Contains(engine::log::Level::Error, "Quad"));
}

TEST_F(RenderSystemTest, FlipsMirrorThePictureAboutThePivot) {
  // Corners: red top-left, green top-right, blue bottom-left, white bottom-right.
  engine::Image picture = engine::Image::Filled(2, 2, {255, 255, 255, 255});
  const glm::u8vec4 corners[] = {kRed, {0, 255, 0, 255}, kBlue, {255, 255, 255, 255}};
  // Row 0 of an image is the top one and a pixel takes four bytes, so corner 2 goes to byte 8, the
  // start of the second row.
  for (std::size_t i = 0; i < 4; ++i) std::copy_n(&corners[i][0], 4, picture.pixels.begin() + i * 4);
  // Two pixels over two units with a two-texel sprite puts one texel on each pixel, so
  // neighbouring colours do not mix.
  auto target = engine::RenderTexture::Create(2, 2);
  AddCamera(target);
  engine::SpriteRenderer& sprite = AddSprite(engine::Texture2D::FromImage(picture), {0, 0, 0}, {2, 2});
  const struct {
    bool flipX, flipY;
    // The centred pivot keeps the sprite in place while it mirrors: flipping x brings green from
    // the top right, flipping y brings blue from the bottom left, and both together bring white.
    int topLeft;  // index into corners of what shows at the top-left
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (const auto& tested : cases) {
    sprite.SetFlipX(tested.flipX);
    sprite.SetFlipY(tested.flipY);
    RenderFrame();
    EXPECT_TRUE(ColorNear(target->ReadPixels().At(0, 0), corners[tested.topLeft]))
        << "flipX " << tested.flipX << " flipY " << tested.flipY;
  }
}

TEST_F(RenderSystemTest, OtherGeometrySourcesJoinTheSpritesSortedBatch) {
  AddCamera(engine::RenderTexture::Create(8, 8));
  const auto shared = Solid({255, 255, 255, 255});
  AddSprite(shared, {0, 0, 0}, {1, 1}, 0);
  AddSprite(shared, {0, 0, 0}, {1, 1}, 2);
  // Order 1 falls between the sprites' 0 and 2, so the quad sits in the middle of the sorted
  // sequence although it was registered last.
  TestQuad between(shared, 1);
  renderer->Add(between);
  RenderFrame();
  EXPECT_EQ(renderer->lastFrame().drawCalls, 1) << "same texture, material and blend: one run";
  // Swapped while registered; the next frame must read the source's texture again and not reuse
  // the earlier one.
  between.sheet = Solid({0, 255, 0, 255});
  RenderFrame();
  EXPECT_EQ(renderer->lastFrame().drawCalls, 3) << "its own texture splits the sprites around it";
}

}  // namespace
