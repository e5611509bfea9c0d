/*
 * Clears the destination to transparent black first, then draws the camera's picture into it
 * through the smoothing material.
 */
#include "fluid/render/liquid_field_smoothing.h"

namespace dm {

void LiquidFieldSmoothing::OnRenderImage(const engine::RenderTexture& source,
                                         const engine::ImageDestination& destination) {
  destination.Clear(glm::vec4(0.0f));
  destination.Blit(*source.texture(), smoothing.get());
}

}  // namespace dm
