/*
 * Builds a fixed picture of the shop out of sprites, then lays a moving trail, a confetti burst
 * and two text labels over it. BuildShopWorld is usable alone and makes the camera, background,
 * machine and cup. BuildShowcaseScene has to call it first, because BuildShowcaseDrops later looks
 * the cup up by the name "Cup". Sorting orders rise from 0 for the wall to 60 for the labels,
 * which decides what covers what.
 */
#include "app/showcase_scene.h"

#include "app/showcase_ui.h"
#include "engine/fx/fx_drawer.h"
#include "engine/fx/particle_effect.h"
#include "engine/fx/trail_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/main_camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui_render/ui_render_bridge.h"
#include "ui/meta/camera_resize.h"

namespace dm::app {
namespace {
using engine::GameObject;

constexpr glm::vec4 kWallCream{1.0f, 0.957f, 0.878f, 1.0f};
constexpr glm::vec4 kPlum{0.227f, 0.122f, 0.2f, 1.0f};

// A trail shows only behind something that moves, so the object is sent back and forth along a
// path. The end colour has alpha 0, which lets the tail fade out instead of ending in a hard edge.
void AddTrail(engine::World& world) {
  GameObject& comet = world.CreateObject("Trail");
  comet.transform().SetPosition({-4.5f, 6.5f, -1.0f});
  auto& trail = comet.AddComponent<engine::TrailRenderer>();
  trail.time = 0.8f;
  trail.startWidth = 0.35f;
  trail.startColor = {1.0f, 0.55f, 0.65f, 1.0f};
  trail.endColor = {1.0f, 0.85f, 0.45f, 0.0f};
  trail.sortingOrder = 40;
  comet.AddComponent<engine::FxDrawer<engine::TrailRenderer>>();
  engine::tween::Path(comet.transform(), {{-2.5f, 8.0f, -1.0f}, {0.0f, 7.0f, -1.0f}, {3.5f, 8.5f, -1.0f}},
                      1.0)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::InOutSine);
}

void AddConfetti(engine::World& world) {
  GameObject& burst = world.CreateObject("Confetti");
  burst.transform().SetPosition({-1.0f, -1.5f, -2.0f});
  auto& effect = burst.AddComponent<engine::ParticleEffect>(engine::ParticleEffect::ConfettiPreset());
  effect.sortingOrder = 50;
  burst.AddComponent<engine::FxDrawer<engine::ParticleEffect>>();
  effect.Play();
}

void AddLabel(engine::World& world) {
  GameObject& title = world.CreateObject("Title");
  title.transform().SetPosition({0.0f, -8.6f, -1.0f});
  auto& label = title.AddComponent<engine::TextLabel>();
  label.text = "Drink Mix!";
  label.fontPixels = 84;
  label.outline = true;
  label.color = {1.0f, 0.96f, 0.9f, 1.0f};
  label.boxSize = {10.0f, 2.0f};
  label.SetSortingOrder(60);
  GameObject& sub = world.CreateObject("Subtitle");
  sub.transform().SetPosition({0.0f, -9.55f, -1.0f});
  auto& small = sub.AddComponent<engine::TextLabel>();
  // C2 B7 is the UTF-8 middle dot. The space after each escape also ends it; a hex digit there
  // would be read as part of the escape.
  small.text = "pour \xC2\xB7 mix \xC2\xB7 serve";
  small.fontPixels = 40;
  small.bold = false;
  small.color = kPlum;
  small.SetSortingOrder(60);
}

}  // namespace

GameObject& AddArtSprite(engine::World& world, const char* name, const char* path, glm::vec3 position,
                         int order, engine::Transform* parent) {
  GameObject& object = world.CreateObject(name, parent);
  object.transform().SetLocalPosition(position);
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  // Without a render system the object still gets its place, renderer and order, just no sprite,
  // so the layout can be built with nothing to draw on.
  if (engine::RenderSystem* render = world.render()) renderer.SetSprite(render->sprites().Get(path));
  renderer.SetSortingOrder(order);
  return object;
}

void AddMainCamera(engine::World& world) {
  engine::MainCameraDef def;
  def.background = kWallCream;
  // Inverting the single UI bit leaves all other layers on, so this camera skips the UI layer.
  def.cullingMask = ~(1u << engine::UiRenderBridge::kUiLayer);
  engine::AddMainCamera(world, def).gameObject().AddComponent<CameraResize>();
}

// Positions are the level's playing ones: machine root at y 4.72, counter root at y -11.55, the cup
// standing on the counter top with its lid closed at cup-local y 0.67.
void BuildShopWorld(engine::World& world) {
  AddMainCamera(world);
  AddArtSprite(world, "Background", "Background/Shop", {0, 0, 5}, 0);
  AddArtSprite(world, "DoorFrame", "Background/DoorFrame", {0, 0, 4}, 1);
  GameObject& table = AddArtSprite(world, "Table", "Table/Counter", {0, -11.55f, 3}, 10);
  GameObject& machine = AddArtSprite(world, "Machine", "Machine/Body", {0, 4.72f, 2}, 20);
  // As a child, the spout's position is relative to the machine: 4.72 - 2.604 puts it at world y
  // 2.116, and it follows when the machine moves.
  AddArtSprite(world, "Spout", "Machine/Spout", {0, -2.604f, -0.1f}, 22, &machine.transform());
  // A bare parent for the three cup sprites. BuildShowcaseDrops finds it by this name and attaches
  // the glass collider to it, so renaming it leaves the scene without drops.
  GameObject& cup = world.CreateObject("Cup");
  cup.transform().SetPosition({-1.0f, -2.667f, 1.0f});
  AddArtSprite(world, "CupBack", "Cup/Back", {0, 0, 0}, 30, &cup.transform());
  AddArtSprite(world, "CupBody", "Cup/Body", {0, 0, -0.1f}, 32, &cup.transform());
  AddArtSprite(world, "CupHead", "CupHead/0", {0, 0.67f, -0.2f}, 34, &cup.transform());
  (void)table;
}

void BuildShowcaseScene(engine::World& world) {
  BuildShopWorld(world);
  AddTrail(world);
  AddConfetti(world);
  AddLabel(world);
  BuildShowcaseDrops(world);
  BuildShowcaseUi(world);
}

}  // namespace dm::app
