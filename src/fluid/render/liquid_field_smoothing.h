#pragma once

#include <memory>

#include "engine/render/camera_image_effect.h"
#include "engine/render/material.h"

namespace dm {

/// On the effect camera: its picture of the particles is smoothed into the effect image at the image's own
/// low resolution, once per frame, so the surface shader reads a smooth field with one tap per screen pixel.
class LiquidFieldSmoothing : public engine::CameraImageEffect {
 public:
  std::shared_ptr<engine::Material> smoothing;  ///< the "liquid_field" shader, blended premultiplied

  void OnRenderImage(const engine::RenderTexture& source,
                     const engine::ImageDestination& destination) override;
};

}  // namespace dm
