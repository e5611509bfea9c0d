#pragma once

#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace dm {

/// Widens its camera's view on screens narrower than 9:16, so every screen shows a 9:16 view's width.
class CameraResize final : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;

  void Start() override;
};

}  // namespace dm
