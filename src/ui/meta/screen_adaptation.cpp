/*
 * Pure calculations that fit cameras and canvases to the screen's shape.
 */
#include "ui/meta/screen_adaptation.h"

namespace dm {

float AdaptedOrthographicSize(float mainCameraSize, float screenWidth, float screenHeight) noexcept {
  if (screenHeight <= 0.0f || screenWidth <= 0.0f) return mainCameraSize;
  const float aspect = screenWidth / screenHeight;
  // At aspect 0.45 the ratio to the reference is 0.8, so a size of 5 grows to 6.25.
  return aspect < kReferenceAspect ? mainCameraSize / (aspect / kReferenceAspect) : mainCameraSize;
}

float CanvasMatchFor(float screenWidth, float screenHeight) noexcept {
  if (screenHeight <= 0.0f) return 0.0f;
  return screenWidth / screenHeight > kReferenceAspect ? 1.0f : 0.0f;
}

}  // namespace dm
