#pragma once

#include <cstdint>

namespace engine {

/// Clock readings of the current frame; written only by the World's frame loop.
struct Time {
  float deltaTime = 0.0f;          ///< scaled seconds of this frame (fixedDeltaTime inside a fixed step)
  float unscaledDeltaTime = 0.0f;  ///< real seconds of this frame, after clamping
  float fixedDeltaTime = 0.02f;    ///< physics step length
  float timeScale = 1.0f;          ///< multiplies game time; 0 pauses physics, waits and tweens
  float maximumDeltaTime = 0.1f;   ///< longest frame the clock accepts, so a hitch cannot spiral
  double time = 0.0;               ///< scaled seconds since start
  double unscaledTime = 0.0;       ///< real seconds since start
  double fixedTime = 0.0;          ///< scaled time of the last fixed step
  std::int64_t frameCount = 0;     ///< frames begun so far; the first frame is 1
  bool inFixedStep = false;        ///< true while fixed updates and the physics step run
};

/// Tolerance for comparing accumulated clock values against a due time.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
