#include "fluid/render/fluxon_camera_manager.h"

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm {

CameraBounds FluxonCameraManager::OrthographicBounds(const engine::Camera& camera) noexcept {
  // The screen's shape, not the camera target's: this reads like the view on the player's screen.
  const engine::RenderSystem* render = engine::World::Current().render();
  const glm::ivec2 screen = render ? render->ScreenSize() : engine::Camera::kFallbackScreenSize;
  const float screenAspect =
      screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f;
  const float height = 2.0f * camera.orthographicSize();
  return {camera.transform().position(), {screenAspect * height, height, 0.0f}};
}

}  // namespace dm
