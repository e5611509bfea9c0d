/*
 * Drives a masked vertical scroll list with injected pointer input and checks where its content
 * ends up. The fixture builds canvas, viewport and content, and its drag helper presses and moves
 * one frame at a time, leaving the finger down so that a test can look at the state in mid-drag
 * before it releases. Positions are read as the content's anchored y, which runs from 0 at the top
 * to 1200 at the bottom: 1800 of content less 600 of viewport.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "ui_scene.h"

namespace {
using engine::RectTransform;
using engine::ui::MovementType;
using engine::ui::ScrollRect;
using testing_support::Journal;

// A 400 x 600 viewport at the screen centre (y 660..1260) over a 1800-high content hung from its top.
class ScrollList : public ui_test::UiScene {
 protected:
  void SetUp() override {
    auto& canvas = MakeCanvas();
    auto& view = ImageElement("viewport", canvas.transform(), {0, 0}, {400, 600});
    view.gameObject().AddComponent<engine::ui::Mask>();
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    content = &Element("content", view.transform(), {0, 0}, {0, 1800});
    // The content stretches between the viewport's left and right edges, so its size delta of 0
    // means the full 400 width. With the anchor and the pivot both on the top edge, anchored y is
    // the distance scrolled down.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    scroll->content = content;
    RunFrames(1);
  }
  [[nodiscard]] float ContentY() const { return content->anchoredPosition().y; }
  // Drags from `from` by `by` pixels: the first step passes the drag threshold, the rest move in `steps`.
  void Drag(glm::vec2 from, float by, int steps) {
    Press(from);
    // The steps continue from this point, so the finger ends at from.y + 15 + by for an upward
    // drag. From 700 by 300 that is 1015, the y the test then passes to Release.
    MoveTo(from + glm::vec2(0, by > 0 ? 15 : -15));
    const float start = ContentY();
    for (int i = 1; i <= steps; ++i)
      MoveTo(from + glm::vec2(0, (by > 0 ? 15 : -15) + by * static_cast<float>(i) / steps));
    dragStartY = start;
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  float dragStartY = 0;
};

TEST_F(ScrollList, TheContentFollowsTheFingerOnceTheDragBegins) {
  Drag({540, 700}, 300, 3);
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_NEAR(ContentY(), 300, 1e-3) << "the threshold travel before the drag is not counted";
  Release({540, 1015});
  EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollList, AFlickGlidesOnAndSlowsToAStop) {
  Drag({540, 700}, 240, 8);
  const float released = ContentY();
  Release({540, 955});
  EXPECT_GT(scroll->velocity(), 0.0f);
  std::vector<float> steps;
  float previous = ContentY();
  // The frame limit ends the loop even if the list never comes to rest, so that the checks below
  // fail instead of the test hanging.
  for (int frame = 0; frame < 600 && scroll->velocity() != 0.0f; ++frame) {
    RunFrames(1);
    steps.push_back(ContentY() - previous);
    previous = ContentY();
  }
  ASSERT_GT(steps.size(), 10u);
  EXPECT_EQ(scroll->velocity(), 0.0f) << "comes to rest";
  EXPECT_GT(ContentY(), released + 100) << "glides well past where the finger let go";
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_GE(steps[i], 0.0f) << "frame " << i;
    EXPECT_LE(steps[i], steps[i - 1] + 1e-3f) << "slows down, frame " << i;
  }
  const float resting = ContentY();
  RunFrames(30);
  EXPECT_EQ(ContentY(), resting);
}

TEST_F(ScrollList, AFlickPastTheBottomOvershootsAndSpringsBack) {
  // 0.05 puts the content at 0.95 * 1200 = 1140. The 240 pulled from there would reach 1380, well
  // past the end at 1200.
  scroll->SetVerticalNormalizedPosition(0.05f);
  Drag({540, 700}, 240, 4);
  Release({540, 955});
  float farthest = ContentY();
  RunUntil([&] {
    farthest = std::max(farthest, ContentY());
    return scroll->velocity() == 0.0f;
  });
  EXPECT_GT(farthest, 1200.0f + 20.0f) << "carried past the end";
  EXPECT_NEAR(ContentY(), 1200.0f, 1e-2) << "and back to it";
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-5);
}

TEST_F(ScrollList, PullingPastTheTopDependsOnTheMovementType) {
  struct Case {
    MovementType type;
    float duringDragBelow, duringDragAbove;  // range the content's y must be in while pulled 300 down
    float afterRelease;
  };
  const Case cases[] = {
      {MovementType::Elastic, -300 + 1, -1, 0},   // pulled less than the finger, then springs back
      {MovementType::Clamped, -1e-3f, 1e-3f, 0},  // held at the end
      {MovementType::Unrestricted, -300 - 1e-3f, -300 + 1e-3f, -300},
  };
  for (const Case& c : cases) {
    scroll->movementType = c.type;
    // Without inertia a release adds no glide, so any movement after it comes from the elastic
    // spring alone.
    scroll->inertia = false;
    // The cases share one list, so each starts by going back to the top, whatever the case before
    // left behind.
    scroll->SetVerticalNormalizedPosition(1.0f);
    Drag({540, 1200}, -300, 5);
    EXPECT_GE(ContentY(), c.duringDragBelow) << static_cast<int>(c.type);
    EXPECT_LE(ContentY(), c.duringDragAbove) << static_cast<int>(c.type);
    Release({540, 885});
    RunFrames(60);
    EXPECT_NEAR(ContentY(), c.afterRelease, 1e-2) << static_cast<int>(c.type);
    EXPECT_EQ(scroll->velocity(), 0.0f) << static_cast<int>(c.type);
  }
}

TEST_F(ScrollList, NormalizedPositionRunsFromTheTopToTheBottom) {
  struct Case {
    float normalized;
    float contentY;
  };
  // Content y is (1 - normalized) * 1200, so 0.25 gives 900. The -1 is clamped to the bottom and
  // reads back as 0.
  const Case cases[] = {{1.0f, 0.0f}, {0.0f, 1200.0f}, {0.25f, 900.0f}, {-1.0f, 1200.0f}};
  for (const Case& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(ContentY(), c.contentY, 1e-3) << c.normalized;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), std::max(c.normalized, 0.0f), 1e-5) << c.normalized;
  }
}

TEST_F(ScrollList, DraggingFromAButtonInTheListScrollsAndCancelsItsClick) {
  Journal journal;
  auto& button = ImageElement("button", *content, {0, -100}, {300, 150});
  // Hung from the content's top at y 1260, the button is centred on y 1160 and covers 1085 to
  // 1235, so the tap and the drag both begin on it.
  static_cast<RectTransform&>(button.transform()).SetAnchors({0.5f, 1}, {0.5f, 1});
  button.gameObject().AddComponent<ui_test::PointerRecorder>(journal);
  RunFrames(1);
  Tap({540, 1160});
  EXPECT_EQ(journal, (Journal{"down:button", "up:button", "click:button"}));

  journal.clear();
  Drag({540, 1160}, 100, 2);
  Release({540, 1275});
  // The pressed button still gets its up event; only the click is withheld once the press has
  // turned into a drag.
  EXPECT_EQ(journal, (Journal{"down:button", "up:button"}));
  EXPECT_GT(ContentY(), 99.0f);
}

}  // namespace
