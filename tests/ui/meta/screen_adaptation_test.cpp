/*
 * Checks the two screen-shape calculations, camera view size and canvas matching, on both sides of
 * the 9:16 aspect ratio and exactly on it.
 */
#include <gtest/gtest.h>

#include "ui/meta/screen_adaptation.h"

namespace {

// Below 9:16 the size grows by 0.5625 divided by the aspect: 1080x2400 gives 0.45, a factor of
// 1.25, so 10 becomes 12.5.
TEST(ScreenAdaptation, NarrowScreensWidenTheViewOthersKeepIt) {
  struct Case {
    float width, height, mainSize, expected;
  };
  const Case cases[] = {
      {1080, 2400, 10, 12.5f},                  // 0.45: taller view, same width as 9:16
      {1080, 1920, 10, 10},                     // exactly 9:16
      {1536, 2048, 10, 10},                     // wider (3:4): unchanged
      {720, 1600, 5, 6.25f},   {0, 0, 10, 10},  // a window being created reports no size yet
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(dm::AdaptedOrthographicSize(c.mainSize, c.width, c.height), c.expected)
        << c.width << "x" << c.height;
  }
}

TEST(ScreenAdaptation, CanvasMatchesWidthUpToNineBySixteenAndHeightBeyond) {
  EXPECT_EQ(dm::CanvasMatchFor(1080, 1920), 0.0f);
  EXPECT_EQ(dm::CanvasMatchFor(1080, 2400), 0.0f);
  EXPECT_EQ(dm::CanvasMatchFor(1536, 2048), 1.0f);
}

}  // namespace
