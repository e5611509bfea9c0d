/*
 * Computes easing curves from one "in" formula per family. Evaluate settles the two ends, splits
 * the enum value into family and mode, then mirrors the formula for Out or joins two half-size
 * copies for InOut. The name functions use a table indexed by the same enum value, so Ease,
 * Family, Mode and the table have to keep matching orders.
 */
#include "engine/tween/easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

enum class Family { Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
enum class Mode { In, Out, InOut };

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
// Scaled so the half-length halves of InOutBack still overshoot by a tenth, like InBack and OutBack.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;

constexpr std::array<std::string_view, kEaseCount> kEaseNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};
// A list that is too short would leave empty names at the back of the array, which this check
// catches.
static_assert(kEaseNames.back() == "InOutBounce", "easing names out of step with the enum");
// Linear takes 0, so family n starts at 1 + 3n; Back is family 7, which puts InBack at 22.
static_assert(static_cast<int>(Ease::InBack) == 1 + 3 * static_cast<int>(Family::Back),
              "Evaluate decodes family and mode from the enum's order");

float Power(float base, int exponent) noexcept {
  float result = 1.0f;
  for (int step = 0; step < exponent; ++step) result *= base;
  return result;
}

// Four parabolas of equal steepness, each moved to its own centre and lifted so that neighbours
// meet at 1. At t = 0.5 the second applies: the shifted t is about -0.045, giving 0.0156 + 0.75,
// about 0.766.
float OutBounce(float t) noexcept {
  constexpr float kSlope = 7.5625f;
  constexpr float kWidth = 2.75f;
  if (t < 1.0f / kWidth) return kSlope * t * t;
  if (t < 2.0f / kWidth) {
    t -= 1.5f / kWidth;
    return kSlope * t * t + 0.75f;
  }
  if (t < 2.5f / kWidth) {
    t -= 2.25f / kWidth;
    return kSlope * t * t + 0.9375f;
  }
  t -= 2.625f / kWidth;
  return kSlope * t * t + 0.984375f;
}

// The "in" form of a family for t in (0, 1); Out and InOut are built from it by reflection.
float EaseIn(Family family, float t, float backOvershoot) noexcept {
  switch (family) {
    case Family::Sine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Family::Quad:
      return Power(t, 2);
    case Family::Cubic:
      return Power(t, 3);
    case Family::Quart:
      return Power(t, 4);
    case Family::Quint:
      return Power(t, 5);
    case Family::Expo:
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Family::Circ:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Family::Back:
      // Negative until t passes about 0.63 with the plain overshoot, which is the pull back before
      // the move.
      return t * t * ((backOvershoot + 1.0f) * t - backOvershoot);
    case Family::Elastic:
      // The 10.75 sets the phase: at t = 1 the sine is taken of -pi/2, so the product ends at 1.
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case Family::Bounce:
      return 1.0f - OutBounce(1.0f - t);
  }
  return t;
}

}  // namespace

float Evaluate(Ease ease, float t) noexcept {
  // Negated so that NaN, which fails the comparison, returns 0 as well.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (ease == Ease::Linear) return t;
  // OutBack is 23, so curve is 22: 22 / 3 gives family 7 (Back) and 22 % 3 gives mode 1 (Out).
  const int curve = static_cast<int>(ease) - 1;
  const auto family = static_cast<Family>(curve / 3);
  const auto mode = static_cast<Mode>(curve % 3);
  switch (mode) {
    case Mode::In:
      return EaseIn(family, t, kBackOvershoot);
    case Mode::Out:
      return 1.0f - EaseIn(family, 1.0f - t, kBackOvershoot);
    case Mode::InOut:
      // Each half plays a full "in" curve at half the time and height: InOutQuad gives 0.125 at t
      // = 0.25 and 0.875 at t = 0.75.
      if (t < 0.5f) return EaseIn(family, 2.0f * t, kBackOvershootInOut) / 2.0f;
      return 1.0f - EaseIn(family, 2.0f - 2.0f * t, kBackOvershootInOut) / 2.0f;
  }
  return t;
}

std::string_view EaseName(Ease ease) noexcept {
  const auto index = static_cast<std::size_t>(ease);
  // A negative enum value turns into a huge index, so this one test covers both ends and gives an
  // empty name.
  return index < kEaseCount ? kEaseNames[index] : std::string_view{};
}

std::optional<Ease> EaseFromName(std::string_view name) noexcept {
  for (std::size_t index = 0; index < kEaseCount; ++index) {
    if (kEaseNames[index] == name) return static_cast<Ease>(index);
  }
  return std::nullopt;
}

}  // namespace engine
