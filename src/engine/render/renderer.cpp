/*
 * Ties a component's enabled state to membership in the render system, and answers its sorting
 * queries from the owning object.
 */
#include "engine/render/renderer.h"

#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

float Renderer::sortingDepth() const noexcept {
  return transform().position().z;
}

int Renderer::renderLayer() const noexcept {
  return gameObject().layer();
}

BlendMode Renderer::blendMode() const noexcept {
  return sharedMaterial ? sharedMaterial->blendMode() : BlendMode::Alpha;
}

void Renderer::OnEnable() {
  // With no render system yet nothing joins here; its constructor adopts enabled renderers.
  if (RenderSystem* system = world().render()) system->Add(*this);
}

void Renderer::OnDisable() {
  LeaveRenderSystem();
}

}  // namespace engine
