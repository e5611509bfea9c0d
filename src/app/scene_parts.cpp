#include "app/scene_parts.h"

#include "engine/render/camera.h"
#include "engine/render/main_camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui_render/ui_render_bridge.h"
#include "ui/meta/camera_resize.h"

namespace dm::app {
namespace {

constexpr glm::vec4 kWallCream{1.0f, 0.957f, 0.878f, 1.0f};

}  // namespace

engine::GameObject& AddArtSprite(engine::World& world, const char* name, const char* path, glm::vec3 position,
                                 int order, engine::Transform* parent) {
  engine::GameObject& object = world.CreateObject(name, parent);
  object.transform().SetLocalPosition(position);
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  if (engine::RenderSystem* render = world.render()) renderer.SetSprite(render->sprites().Get(path));
  renderer.SetSortingOrder(order);
  return object;
}

void AddMainCamera(engine::World& world) {
  engine::MainCameraDef def;
  def.background = kWallCream;
  def.cullingMask = ~(1u << engine::UiRenderBridge::kUiLayer);
  engine::AddMainCamera(world, def).gameObject().AddComponent<CameraResize>();
}

// The rim's tops slope outwards from the inner edge, so a brim-full drink spills over them instead of
// resting on a ledge.
LiquidLook CupLiquidLook() {
  LiquidLook look;
  // The smoothing spreads over a few splat texels anyway, so a field at twice the splat looks as a 256
  // splat does at a quarter of its cost.
  look.sampleSize = 128;
  look.fieldScale = 2;
  return look;
}

std::vector<glm::vec2> GlassOutline() {
  return {{-1.56f, 0.45f},  {-1.458f, 0.583f}, {-1.167f, -3.0f}, {1.167f, -3.0f},
          {1.458f, 0.583f}, {1.56f, 0.45f},    {1.267f, -3.15f}, {-1.267f, -3.15f}};
}

}  // namespace dm::app
