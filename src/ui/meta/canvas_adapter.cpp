/*
 * Picks the canvas's scaling side once at start from the screen size and attaches the main camera.
 */
#include "ui/meta/canvas_adapter.h"

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "ui/meta/screen_adaptation.h"

namespace dm {

void CanvasAdapter::Start() {
  canvas = gameObject().GetComponent<engine::ui::Canvas>();
  engine::RenderSystem* render = world().render();
  if (!canvas) return;
  // Without a render system the size is 0 by 0, for which CanvasMatchFor returns 0, match width.
  const glm::vec2 screen = render ? glm::vec2(render->ScreenSize()) : glm::vec2(0.0f);
  width = screen.x;
  height = screen.y;
  canvas->matchWidthOrHeight = CanvasMatchFor(width, height);
  canvas->renderCamera = engine::Camera::Main();
}

}  // namespace dm
