/*
 * Composites the liquid over a separately rendered background: Restart supplies the screen-sized
 * image that the background camera fills, and OnRenderImage layers the two pictures.
 */
#include "fluid/render/metaball_camera_effect.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace dm {

void MetaballCameraEffect::Restart() {
  const engine::RenderSystem* render = world().render();
  const glm::ivec2 screen = render ? render->ScreenSize() : engine::Camera::kFallbackScreenSize;
  // A screen without area leaves the previous image and camera target in place.
  if (screen.x < 1 || screen.y < 1) return;
  bgTargetTexture = engine::RenderTexture::Create(screen.x, screen.y, "MetaballBackground");
  if (engine::Camera* background = bgCamera.Get()) background->SetTargetTexture(bgTargetTexture);
}

void MetaballCameraEffect::Start() {
  if (!cutOutMaterial || !cutOutMaterial->shader()) SetEnabled(false);
}

void MetaballCameraEffect::OnRenderImage(const engine::RenderTexture& source,
                                         const engine::ImageDestination& destination) {
  // Must come first, or the background would cover the liquid; the image stays null until Restart
  // has seen a usable screen size.
  if (bgTargetTexture) destination.Blit(*bgTargetTexture->texture());
  destination.Blit(*source.texture(), cutOutMaterial.get());
}

}  // namespace dm
