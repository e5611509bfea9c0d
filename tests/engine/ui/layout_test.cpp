/*
 * Checks how anchors, pivot, position and size delta turn into world rectangles, and how direct
 * moves, scaling, rotation and reparenting mix with that. Each test builds elements on a canvas,
 * changes their RectTransform, runs the layout by UpdateLayout or RunFrames and only then reads
 * world corners or positions. Size is the anchor span times the parent's size plus sizeDelta; the
 * pivot then lies at the matching point of the anchor span plus anchoredPosition.
 */
#include <gtest/gtest.h>

#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui_scene.h"

namespace {
using engine::Rect;
using engine::RectTransform;
using engine::ui::Image;

// Lower-left and upper-right world corners of an image's rectangle.
Rect WorldRect(const Image& image) {
  const auto corners = image.WorldCorners();
  return {glm::vec2(corners[0]), glm::vec2(corners[2])};
}

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3) << label;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3) << label;
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3) << label;
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3) << label;
}

class Layout : public ui_test::UiScene {};

TEST_F(Layout, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
  struct Case {
    const char* label;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // on the 1080 x 1920 canvas
  };
  // In the last case the anchors span x 270 to 810, so the width is 540 + 10 = 550; pivot 0 starts
  // it at 270 + 30 = 300 and it ends at 850. The top bar hangs its pivot 100 below 1920, so it
  // runs from 1820 down 200 to 1620.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{490, 935}, {590, 985}}},
      {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {110, 70}}},
      {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {{970, 1850}, {1070, 1900}}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {{20, 30}, {1060, 1890}}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {0, 200}, {{0, 1620}, {1080, 1820}}},
      {"pivot at its upper-left",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {0, 0},
       {100, 50},
       {{540, 910}, {640, 960}}},
      {"offset stretched pivot",
       {0.25f, 0},
       {0.75f, 0},
       {0, 0},
       {30, 40},
       {10, 100},
       {{300, 40}, {850, 140}}},
  };
  auto& canvas = MakeCanvas();
  for (const Case& c : cases) {
    Image& image = ImageElement(c.label, canvas.transform(), c.anchoredPosition, c.sizeDelta);
    auto& rect = static_cast<RectTransform&>(image.transform());
    // Set after position and size delta: the expected rectangles hold only if changing anchors and
    // pivot leaves those two values as they were.
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    canvas.UpdateLayout();
    ExpectRect(WorldRect(image), c.expected, c.label);
    EXPECT_EQ(rect.rect().size(), c.expected.size()) << c.label;
  }
}

TEST_F(Layout, ChildrenFollowTheirParentsRectangleScaleAndRotation) {
  auto& canvas = MakeCanvas();
  Image& panel = ImageElement("panel", canvas.transform(), {0, 0}, {200, 100});
  auto& corner = ImageElement("corner", panel.transform(), {0, 0}, {20, 20});
  static_cast<RectTransform&>(corner.transform()).SetAnchors({1, 0}, {1, 0});
  canvas.UpdateLayout();
  ExpectRect(WorldRect(corner), {{630, 900}, {650, 920}}, "at the panel's lower-right corner");

  // The corner lies (100, -50) from the panel's centre. Doubled, that puts it at (740, 860), and
  // the 20-unit square becomes 40 wide.
  panel.transform().SetLocalScale(glm::vec3(2.0f));
  canvas.UpdateLayout();
  ExpectRect(WorldRect(corner), {{720, 840}, {760, 880}}, "scaled with the panel");

  panel.transform().SetLocalScale(glm::vec3(1.0f));
  panel.transform().SetLocalEulerAngles({0, 0, 90});
  canvas.UpdateLayout();
  const glm::vec3 centre = corner.transform().position();
  EXPECT_NEAR(centre.x, 540 + 50, 1e-3) << "a quarter turn takes (100, -50) from the centre to (50, 100)";
  EXPECT_NEAR(centre.y, 960 + 100, 1e-3);
}

TEST_F(Layout, MovingTheTransformDirectlyIsKeptAsAnAnchoredPosition) {
  auto& canvas = MakeCanvas();
  Image& coin = ImageElement("coin", canvas.transform(), {0, 0}, {50, 50});
  auto& rect = static_cast<RectTransform&>(coin.transform());
  canvas.UpdateLayout();
  // The move is in world space and the anchor is the canvas centre (540, 960), so it has to come
  // back as (-440, -760).
  rect.SetPosition({100, 200, 0});
  canvas.UpdateLayout();
  EXPECT_EQ(glm::vec2(rect.position()), glm::vec2(100, 200)) << "the layout does not undo the move";
  EXPECT_EQ(rect.anchoredPosition(), glm::vec2(100 - 540, 200 - 960));

  rect.SetAnchoredPosition({10, 10});
  canvas.UpdateLayout();
  EXPECT_EQ(glm::vec2(rect.position()), glm::vec2(550, 970)) << "and the anchored position still places it";
}

TEST_F(Layout, AScreenReparentedUnderTheCanvasFillsItWithZeroOffsets) {
  auto& canvas = MakeCanvas({1536, 2048});
  canvas.matchWidthOrHeight = 1.0f;
  RectTransform& parentUi = Element("parentUI1", canvas.transform(), {0, 0}, {0, 0});
  parentUi.SetAnchors({0, 0}, {1, 1});
  RunFrames(1);

  // Built at the root, then hung under the parent keeping its world placement, then reset.
  RectTransform& screen = Element("WinMenu", canvas.transform(), {0, 0}, {300, 300});
  // Unparenting and hanging it up again leaves values that reflect the old placement; the resets
  // after that have to clear every trace of it and of the 300 x 300 size.
  screen.SetParent(nullptr);
  screen.SetParent(&parentUi, true);
  screen.SetLocalPosition({0, 0, 0});
  screen.SetLocalScale({1, 1, 1});
  screen.SetAnchors({0, 0}, {1, 1});
  screen.SetOffsets({0, 0}, {0, 0});
  // Added so that WorldRect can read the corners; it takes its rectangle from the screen's own
  // transform.
  Image& backdrop = screen.gameObject().AddComponent<Image>();
  RunFrames(1);
  ExpectRect(WorldRect(backdrop), {{0, 0}, {1536, 2048}}, "covers the screen");
}

}  // namespace
