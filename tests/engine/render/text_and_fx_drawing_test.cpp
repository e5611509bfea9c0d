/*
 * Checks that text labels and trails reach the screen, by counting opaque pixels in regions of a
 * 96 x 96 target instead of comparing exact images. The fixture attaches a TextService to the
 * world and adds a camera; each test then builds an object, renders frames and counts ink both
 * where it should and where it should not be.
 */
#include <gtest/gtest.h>

#include "engine/fx/fx_drawer.h"
#include "engine/fx/trail_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/text_service.h"
#include "render_fixture.h"

namespace {
using render_test::RenderTest;

// Pixels whose alpha shows something was drawn, inside [x0, x1) x [y0, y1) (rows from the top).
int InkedPixels(const engine::Image& image, int x0, int y0, int x1, int y1) {
  int inked = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) inked += image.At(x, y).a > 128 ? 1 : 0;
  }
  return inked;
}

class TextAndFxDrawing : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    text = std::make_unique<engine::TextService>(DM_ASSETS_DIR);
    world->services().Attach(*text);
    target = engine::RenderTexture::Create(96, 96);
    // Half-height 2 shows 4 units over 96 pixels, which is 24 pixels per unit with the origin at
    // (48, 48).
    AddCamera(target, 2.0f);
  }
  void TearDown() override {
    // The base tears down first, while the service is still alive, because the world was given a
    // reference to it.
    RenderTest::TearDown();
    text.reset();
  }

  std::unique_ptr<engine::TextService> text;
  std::shared_ptr<engine::RenderTexture> target;
};

TEST_F(TextAndFxDrawing, ALabelDrawsItsGlyphsWhereItStandsAndNothingWhenEmpty) {
  engine::GameObject& object = world->CreateObject("Label");
  object.transform().SetPosition({-1.0f, 0.0f, 0.0f});  // left half of the view
  auto& label = object.AddComponent<engine::TextLabel>();
  label.text = "HI";
  label.fontPixels = 48;
  // 48 font pixels become 1.5 units, about 36 pixels in the target.
  label.unitsPerPixel = 1.0f / 32.0f;
  label.boxSize = {2.0f, 2.0f};
  RenderFrame();
  const engine::Image image = target->ReadPixels();
  EXPECT_GT(InkedPixels(image, 0, 0, 48, 96), 100) << "glyphs in the left half";
  EXPECT_EQ(InkedPixels(image, 56, 0, 96, 96), 0) << "nothing spills into the right half";
  EXPECT_GE(renderer->lastFrame().drawCalls, 1);

  // Clearing the field is enough: the next frame must pick up the new text with no further call.
  label.text.clear();
  RenderFrame();
  EXPECT_EQ(InkedPixels(target->ReadPixels(), 0, 0, 96, 96), 0);
}

TEST_F(TextAndFxDrawing, ATrailDrawsAlongThePathItsObjectTook) {
  renderer->sprites().Add("UI/White",
                          engine::Sprite::Whole(Solid({255, 255, 255, 255}), glm::vec2(0.5f), 4.0f));
  engine::GameObject& comet = world->CreateObject("Comet");
  comet.transform().SetPosition({-1.8f, 0.0f, 0.0f});
  auto& trail = comet.AddComponent<engine::TrailRenderer>();
  // Long enough that the first points are still there when the image is read after the last frame.
  trail.time = 5.0f;
  trail.startWidth = trail.endWidth = 0.3f;
  trail.endColor = glm::vec4(1.0f);
  comet.AddComponent<engine::FxDrawer<engine::TrailRenderer>>();
  for (int i = 0; i < 30; ++i) {
    // The path runs from x = -1.8 to 1.68, about columns 5 to 88, so the counted columns 10 to 79
    // lie well inside it.
    comet.transform().SetPosition({-1.8f + 0.12f * static_cast<float>(i), 0.0f, 0.0f});
    RenderFrame();
  }
  const engine::Image image = target->ReadPixels();
  // A width of 0.3 units is about 7 pixels; over 70 columns that makes roughly 500, leaving some
  // slack above 400.
  EXPECT_GT(InkedPixels(image, 10, 44, 80, 52), 400) << "a band across the middle row";
  EXPECT_EQ(InkedPixels(image, 0, 0, 96, 30), 0) << "nothing far above the path";
}

}  // namespace
