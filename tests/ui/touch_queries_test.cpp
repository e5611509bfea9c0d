/*
 * Checks the pointer queries against simulated touches on a canvas that holds a single 200 by 200
 * button. It covers an idle screen, a finished tap and a full press, move and release.
 */
#include "ui/touch_queries.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_scene.h"

namespace {
using dm::TouchQueries;

class TouchQueriesTest : public ui_test::UiScene {
 protected:
  void SetUp() override {
    auto& canvas = MakeCanvas();
    ImageElement("button", canvas.transform(), {0, 0}, {200, 200});
    RunFrames(1);
  }
  // The label names the case in a failure message, since several cases share these four checks.
  static void ExpectNeutral(const TouchQueries& queries, const char* label) {
    EXPECT_FALSE(queries.OnPointerDown()) << label;
    EXPECT_FALSE(queries.OnPointerUp()) << label;
    EXPECT_FALSE(queries.IsPoiterUI()) << label;
    EXPECT_EQ(queries.PositionTouch(), glm::vec3(0.0f)) << label;
  }
};

TEST_F(TouchQueriesTest, NeutralWithNoFingerOnTheScreen) {
  ExpectNeutral(TouchQueries(input, &events), "with the UI");
  ExpectNeutral(TouchQueries(input, nullptr), "without an event system");
  Tap({540, 960});
  // One more frame lets the release phase of the tap pass, so that OnPointerUp is false again.
  RunFrames(1);
  ExpectNeutral(TouchQueries(input, &events), "after a tap has ended");
}

TEST_F(TouchQueriesTest, FollowTouchZeroThroughItsPhases) {
  // One object serves all phases, which shows that it reads the input at each call and keeps no
  // snapshot from its construction.
  const TouchQueries queries(input, &events);
  Press({540, 960});
  EXPECT_TRUE(queries.OnPointerDown());
  EXPECT_FALSE(queries.OnPointerUp());
  EXPECT_TRUE(queries.IsPoiterUI());
  EXPECT_EQ(queries.PositionTouch(), glm::vec3(540, 960, 0)) << "screen pixels, y up";
  MoveTo({100, 300});
  EXPECT_FALSE(queries.OnPointerDown()) << "only the first frame";
  EXPECT_FALSE(queries.IsPoiterUI()) << "off the button";
  EXPECT_EQ(queries.PositionTouch(), glm::vec3(100, 300, 0));
  Release({100, 300});
  EXPECT_TRUE(queries.OnPointerUp());
  EXPECT_FALSE(TouchQueries(input, nullptr).IsPoiterUI());
}

}  // namespace
