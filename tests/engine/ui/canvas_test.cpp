/*
 * Checks how a root Canvas fits a 1080 by 1920 layout to a screen. matchWidthOrHeight chooses the
 * scale, from width at 0 to height at 1, and the tests set it and the screen size before
 * UpdateLayout applies them. The canvas measures the screen divided by the scale, so world corners
 * come out in screen pixels. A nested canvas leaves layout to the outer one.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "ui_scene.h"

namespace {
using engine::RectTransform;
using engine::ui::Canvas;
using engine::ui::Image;

class CanvasScale : public ui_test::UiScene {};

TEST_F(CanvasScale, ScalesTheReferenceLayoutByWidthHeightOrTheirLogBlend) {
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
    glm::vec2 canvasSize;
  };
  // By width the scale is 1536 / 1080 = 1.4222, and 2048 / 1.4222 gives a height of 1440. At 0.5
  // it is the geometric mean of 1.4222 and 1.0667, about 1.2317, so the width is 1536 / 1.2317 =
  // 1247.08.
  const Case cases[] = {
      {{1080, 1920}, 0.0f, 1.0f, {1080, 1920}},  // 9:16 is the reference shape
      {{1080, 1920}, 1.0f, 1.0f, {1080, 1920}},
      {{1536, 2048}, 0.0f, 1536.0f / 1080, {1080, 1440}},  // 3:4 by width: shorter canvas
      {{1536, 2048}, 1.0f, 2048.0f / 1920, {1440, 1920}},  // 3:4 by height: wider canvas
      {{540, 960}, 0.5f, 0.5f, {1080, 1920}},
      {{1536, 2048}, 0.5f, std::sqrt(1536.0f / 1080 * 2048.0f / 1920), {1247.08f, 1662.77f}},
  };
  Canvas& canvas = MakeCanvas();
  Image& backdrop = canvas.gameObject().AddComponent<Image>();
  for (const Case& c : cases) {
    canvas.SetScreenSize(c.screen);
    canvas.matchWidthOrHeight = c.match;
    canvas.UpdateLayout();
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
    const auto& root = static_cast<RectTransform&>(canvas.transform());
    EXPECT_NEAR(root.rect().width(), c.canvasSize.x, 0.01) << c.screen.x << " match " << c.match;
    EXPECT_NEAR(root.rect().height(), c.canvasSize.y, 0.01) << c.screen.x << " match " << c.match;
    // Corner 0 holds the smallest coordinates and corner 2 the largest.
    const auto corners = backdrop.WorldCorners();
    EXPECT_NEAR(corners[0].x, 0, 1e-2);
    EXPECT_NEAR(corners[0].y, 0, 1e-2);
    EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2) << "the canvas covers the screen";
    EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2);
  }
}

TEST_F(CanvasScale, CornerAnchoredElementsStayInTheirCornersOnAWiderScreen) {
  Canvas& canvas = MakeCanvas({1536, 2048});
  canvas.matchWidthOrHeight = 1.0f;
  Image& coins = ImageElement("coins", canvas.transform(), {-20, -20}, {200, 100});
  auto& rect = static_cast<RectTransform&>(coins.transform());
  // With anchors and pivot at (1, 1) the offset of -20 counts from the far corner: 20 * 1.0667
  // puts the edge 21.3 pixels inside the screen.
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetPivot({1, 1});
  canvas.UpdateLayout();
  const float scale = 2048.0f / 1920;
  const auto corners = coins.WorldCorners();
  EXPECT_NEAR(corners[2].x, 1536 - 20 * scale, 1e-2);
  EXPECT_NEAR(corners[2].y, 2048 - 20 * scale, 1e-2);
  EXPECT_NEAR(corners[2].x - corners[0].x, 200 * scale, 1e-2);
}

TEST_F(CanvasScale, ACanvasInsideACanvasIsLaidOutByTheOuterOne) {
  Canvas& outer = MakeCanvas({540, 960});
  auto& inner =
      ImageElement("popup", outer.transform(), {0, 0}, {400, 400}).gameObject().AddComponent<Canvas>();
  EXPECT_FALSE(inner.isRootCanvas());
  inner.UpdateLayout();
  EXPECT_TRUE(inner.graphics().empty()) << "an inner canvas lists nothing of its own";
  outer.UpdateLayout();
  ASSERT_EQ(outer.graphics().size(), 1u);
  // 540 / 1080 is 0.5; applying the scale at both levels would give 0.25.
  EXPECT_NEAR(inner.transform().lossyScale().x, 0.5f, 1e-6) << "scaled with the outer canvas only";
}

}  // namespace
