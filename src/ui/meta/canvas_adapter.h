#pragma once

#include "engine/scene/component.h"
#include "engine/ui/canvas.h"

namespace dm {

/// Chooses how the canvas scales for the screen's shape and hands it the main camera.
class CanvasAdapter final : public engine::Component {
 public:
  engine::Ref<engine::ui::Canvas> canvas;
  float width = 0.0f;
  float height = 0.0f;

  void Start() override;
};

}  // namespace dm
