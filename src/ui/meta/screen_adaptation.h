#pragma once

namespace dm {

/// The reference screen shape: 9:16 portrait.
inline constexpr float kReferenceAspect = 0.5625f;

/// Orthographic size that keeps a 9:16 view's width on a screen narrower than 9:16; unchanged otherwise.
[[nodiscard]] float AdaptedOrthographicSize(float mainCameraSize, float screenWidth,
                                            float screenHeight) noexcept;

/// Canvas match value: 1 (match height) on screens wider than 9:16, else 0 (match width).
[[nodiscard]] float CanvasMatchFor(float screenWidth, float screenHeight) noexcept;

}  // namespace dm
