/*
 * Sets its own camera's orthographic size once at start, from the main camera's size and the
 * screen's shape; if either camera or the render system is absent, nothing is changed.
 */
#include "ui/meta/camera_resize.h"

#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "ui/meta/screen_adaptation.h"

namespace dm {

void CameraResize::Start() {
  cam = gameObject().GetComponent<engine::Camera>();
  engine::Camera* main = engine::Camera::Main();
  engine::RenderSystem* render = world().render();
  if (!cam || !main || !render) return;
  const glm::vec2 screen(render->ScreenSize());
  cam->SetOrthographicSize(AdaptedOrthographicSize(main->orthographicSize(), screen.x, screen.y));
}

}  // namespace dm
