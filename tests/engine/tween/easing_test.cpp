/*
 * Checks the easing curves that Evaluate computes from a normalised time, and the mapping between
 * an Ease and its name. Exact end points and a table of known values test the formulas, while
 * dense sampling tests the shapes: steady rise, overshoot and symmetry. Tests that loop over
 * AllEases pick up a new curve as soon as kEaseCount includes it; the others hold explicit lists
 * that must be extended by hand.
 */
#include "engine/tween/easing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

std::vector<Ease> AllEases() {
  std::vector<Ease> eases;
  // Casting the index requires the enumerators to run from 0 without gaps, with kEaseCount equal
  // to their number.
  for (std::size_t index = 0; index < kEaseCount; ++index) eases.push_back(static_cast<Ease>(index));
  return eases;
}

TEST(Easing, EndpointsAreExactAndClampedForEveryCurve) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Ease ease : AllEases()) {
    SCOPED_TRACE(EaseName(ease));
    // Compared exactly, without tolerance, so that a finished animation lands on its end value and
    // not just near it.
    EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 7.0f), 1.0f);
    // NaN fails every ordered comparison and can slip through a plain range check; it must count
    // as the start.
    EXPECT_EQ(Evaluate(ease, nan), 0.0f);
    // Just inside the ends the formula itself must agree with the exact endpoints (circ curves are steep
    // there).
    EXPECT_NEAR(Evaluate(ease, 1e-6f), 0.0f, 2e-3f);
    // InCirc sets the tolerance: 1e-6 before its end it is still about sqrt(2e-6) = 0.0014 short
    // of 1.
    EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-6f), 1.0f, 2e-3f);
  }
}

TEST(Easing, KnownValuesPerCurve) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // At 0.5 an Out curve is one minus its In curve: InQuad gives 0.25, OutQuad 0.75. An InOut curve
  // at 0.25 is usually half of the In curve at 0.5, as in 0.25 / 2 = 0.125 for InOutQuad.
  // InOutBack breaks this pattern: half of -0.0877 would be -0.0438, but its row expects -0.0997.
  // OutBounce first touches 1 at 1 / 2.75.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutCirc, 0.5f, 0.86602540f},
      {Ease::InOutCirc, 0.25f, 0.06698730f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.25f, -0.0078125f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testing::Message() << EaseName(testCase.ease) << " at " << testCase.t);
    EXPECT_NEAR(Evaluate(testCase.ease, testCase.t), testCase.expected, 1e-5f);
  }
}

TEST(Easing, MonotoneCurvesNeverStepBackOrLeaveTheUnitRange) {
  // Back, Elastic and Bounce are left out because they turn back on their way.
  const Ease monotone[] = {
      Ease::Linear,     Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,  Ease::OutQuad,
      Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart,
      Ease::InOutQuart, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,  Ease::OutExpo,
      Ease::InOutExpo,  Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,
  };
  constexpr int kSteps = 2000;
  for (const Ease ease : monotone) {
    SCOPED_TRACE(EaseName(ease));
    float previous = 0.0f;
    for (int step = 1; step <= kSteps; ++step) {
      const float value = Evaluate(ease, static_cast<float>(step) / kSteps);
      // Allows a dip of 1e-6 for float rounding, while the upper limit of 1 has no slack.
      ASSERT_GE(value, previous - 1e-6f) << "at step " << step;
      ASSERT_LE(value, 1.0f);
      previous = value;
    }
  }
}

// Starts with low at the top and high at the bottom of the unit range, so that samples can only
// widen it from there.
struct Extremes {
  float low = 1.0f;
  float high = 0.0f;
};

Extremes SampleExtremes(Ease ease) {
  Extremes extremes;
  // Steps of 0.00025 come close enough to a peak for the callers' tolerance of 1e-3.
  constexpr int kSteps = 4000;
  for (int step = 0; step <= kSteps; ++step) {
    const float value = Evaluate(ease, static_cast<float>(step) / kSteps);
    extremes.low = std::min(extremes.low, value);
    extremes.high = std::max(extremes.high, value);
  }
  return extremes;
}

TEST(Easing, BackCurvesOvershootByATenth) {
  EXPECT_NEAR(SampleExtremes(Ease::InBack).low, -0.1f, 1e-3f);
  // The dip lies below 0 only; the highest sample is the exact end value.
  EXPECT_EQ(SampleExtremes(Ease::InBack).high, 1.0f);
  EXPECT_NEAR(SampleExtremes(Ease::OutBack).high, 1.1f, 1e-3f);
  EXPECT_EQ(SampleExtremes(Ease::OutBack).low, 0.0f);
  EXPECT_NEAR(SampleExtremes(Ease::InOutBack).low, -0.1f, 1e-3f);
  EXPECT_NEAR(SampleExtremes(Ease::InOutBack).high, 1.1f, 1e-3f);
}

TEST(Easing, InOutCurvesArePointSymmetricAboutTheMiddle) {
  const Ease inOut[] = {Ease::InOutSine,    Ease::InOutQuad,  Ease::InOutCubic, Ease::InOutQuart,
                        Ease::InOutQuint,   Ease::InOutExpo,  Ease::InOutCirc,  Ease::InOutBack,
                        Ease::InOutElastic, Ease::InOutBounce};
  for (const Ease ease : inOut) {
    SCOPED_TRACE(EaseName(ease));
    EXPECT_NEAR(Evaluate(ease, 0.5f), 0.5f, 1e-6f);
    for (const float t : {0.05f, 0.2f, 0.35f, 0.45f, 0.499f}) {
      // Points mirrored about the middle add up to 1: InOutQuad gives 0.125 at 0.25 and 0.875 at
      // 0.75. The sample at 0.499 tests the place where the two halves meet.
      EXPECT_NEAR(Evaluate(ease, t) + Evaluate(ease, 1.0f - t), 1.0f, 1e-5f) << "at " << t;
    }
  }
}

TEST(EasingNames, EveryCurveRoundTripsThroughItsName) {
  for (const Ease ease : AllEases()) {
    const std::string_view name = EaseName(ease);
    ASSERT_FALSE(name.empty());
    // EaseFromName returns an optional; an empty one equals no curve, so an unknown name fails
    // here too.
    EXPECT_EQ(EaseFromName(name), ease) << name;
  }
  EXPECT_EQ(EaseName(Ease::OutBack), "OutBack");
  EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
}

TEST(EasingNames, AnythingButAnExactNameIsRejected) {
  // Matching is strict about case and spaces, and neither a qualified name nor a number is
  // accepted.
  for (const std::string_view text :
       {"", "outback", "OUTBACK", "OutBack ", " Linear", "Out Back", "InOutBouncy", "Ease::Linear", "23"}) {
    EXPECT_FALSE(EaseFromName(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace engine
