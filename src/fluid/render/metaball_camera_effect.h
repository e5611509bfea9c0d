#pragma once

#include <memory>

#include "engine/render/camera.h"
#include "engine/render/camera_image_effect.h"
#include "engine/render/material.h"

namespace dm {

/// The other way to show the liquid: a post-effect on the camera that draws the particles. Each frame the
/// picture of `bgCamera` goes into the camera's target, then the particles' image over it through
/// `cutOutMaterial` (the liquid material, whose threshold cuts the blobs into one surface).
class MetaballCameraEffect : public engine::CameraImageEffect {
 public:
  std::shared_ptr<engine::Material> cutOutMaterial;  ///< draws the particles' image
  engine::Ref<engine::Camera> bgCamera;              ///< draws what lies behind the liquid

  /// Makes the background image of the screen's size again and points `bgCamera` at it.
  void Restart();

  void OnEnable() override { Restart(); }
  /// Without a cut-out shader that builds on this device the effect switches itself off.
  void Start() override;
  void OnRenderImage(const engine::RenderTexture& source,
                     const engine::ImageDestination& destination) override;

  [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& backgroundTexture() const noexcept {
    return bgTargetTexture;
  }

 private:
  std::shared_ptr<engine::RenderTexture> bgTargetTexture;
};

}  // namespace dm
