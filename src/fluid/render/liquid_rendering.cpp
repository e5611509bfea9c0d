/*
 * Builds the cameras and quads that show the liquid and writes a look into the liquid material.
 * BuildLiquidRendering takes the particles off the main camera, adds three cameras below it in
 * depth, and hangs one quad under the effect camera and one under the field camera. Layers decide
 * which camera sees what, so the culling masks and the objects' layers must change together.
 * FollowMainCamera keeps the rig on the main camera's position and orthographic size.
 */
#include "fluid/render/liquid_rendering.h"

#include <array>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/render/resize_quad_effect_controller.h"

namespace dm {
namespace {

constexpr std::size_t kSpawnerSlots = 10;
constexpr glm::vec4 kUnusedColor{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kUnusedValue = -1.0f;

/// Keeps the liquid cameras on the main camera's view, which screen adaptation may widen at any time.
class FollowMainCamera : public engine::Component {
 public:
  void LateUpdate() override { Follow(); }

  // Position is set on the rig and carries its child cameras along, but orthographic size is not
  // part of a transform and goes to each child separately. With no main camera the last view
  // stays.
  void Follow() {
    const engine::Camera* main = engine::Camera::Main();
    if (!main) return;
    transform().SetPosition(main->transform().position());
    for (int i = 0; i < transform().childCount(); ++i) {
      if (auto* view = transform().GetChild(i).gameObject().GetComponent<engine::Camera>()) {
        view->SetOrthographicSize(main->orthographicSize());
      }
    }
  }
};

engine::Camera& AddLiquidCamera(engine::World& world, const char* name, engine::Transform& rig, float depth) {
  engine::GameObject& object = world.CreateObject(name, &rig);
  auto& view = object.AddComponent<engine::Camera>();
  view.SetDepth(depth);
  // Transparent black, so the effect image's colour stays premultiplied by coverage.
  view.SetBackgroundColor(glm::vec4(0.0f));
  return view;
}

template <class T, std::size_t N>
std::array<T, N> OneEntry(const T& first, const T& unused) {
  std::array<T, N> entries;
  entries.fill(unused);
  entries[0] = first;
  return entries;
}

}  // namespace

// Rewrites every slot of each array, so applying a second look to the same material leaves nothing
// of the first in them.
void ApplyLiquidLook(engine::Material& material, const LiquidLook& look) {
  const bool refracting = look.style == LiquidStyle::Refracting || look.style == LiquidStyle::RefractGlossy;
  const float style = static_cast<float>(look.style);
  material.SetColorArray("_colors", OneEntry<glm::vec4, kSpawnerSlots>(look.fillColor, kUnusedColor));
  material.SetFloatArray("_cutoffs", OneEntry<float, kSpawnerSlots>(look.alphaCutOff, kUnusedValue));
  // What this slot holds depends on the style: the two refracting styles send intensity, the
  // others alphaStroke. _EdgeWidth below gets alphaStroke in either case.
  material.SetFloatArray("_multipliers", OneEntry<float, kSpawnerSlots>(
                                             refracting ? look.intensity : look.alphaStroke, kUnusedValue));
  material.SetColorArray("_fresnels", OneEntry<glm::vec4, kSpawnerSlots>(look.strokeColor, kUnusedColor));
  material.SetFloatArray("_styles", OneEntry<float, kSpawnerSlots>(style, kUnusedValue));
  material.SetFloatArray("_lens", OneEntry<float, kSpawnerSlots>(look.lensMag, kUnusedValue));
  material.SetFloatArray("_mags", OneEntry<float, kSpawnerSlots>(look.distortion, kUnusedValue));
  material.SetFloatArray("_speeds", OneEntry<float, kSpawnerSlots>(look.distortionSpeed, kUnusedValue));
  material.SetFloatArray("_glossOffset", OneEntry<float, kSpawnerSlots>(look.glossOffset, kUnusedValue));
  material.SetFloat("_toon", style);
  material.SetFloat("useMultipleStylesPerScene", 0.0f);
  material.SetFloat("isGammaColor", 1.0f);
  material.SetColor("_TintColor", look.tintColor);
  material.SetFloat("_EdgeWidth", look.alphaStroke);
}

ResizeQuadEffectController* BuildLiquidRendering(engine::World& world, const LiquidLook& look) {
  engine::RenderSystem* render = world.render();
  engine::Camera* main = render ? render->MainCamera() : nullptr;
  // Tested before an object is created or a mask changed, so a null return leaves the world as it
  // was.
  if (!main) {
    engine::log::Error("fluid", "liquid rendering needs a render system and a main camera; add them first");
    return nullptr;
  }
  constexpr std::uint32_t kFieldLayer = 1u << fluid::kLiquidFieldLayer;
  // Takes the raw particles and the field quad out of the main view. The surface layer's bit is
  // left alone, since the effect quad sits on that layer.
  main->SetCullingMask(main->cullingMask() & ~((1u << fluid::kLiquidLayer) | kFieldLayer));

  engine::GameObject& rig = world.CreateObject("LiquidCameras");
  auto& follow = rig.AddComponent<FollowMainCamera>();
  // Depths are relative to the main camera: with main at 0 the three cameras get -2, -1 and -0.5.
  engine::Camera& background = AddLiquidCamera(world, "0-BGCamera", rig.transform(), main->depth() - 2.0f);
  constexpr std::uint32_t kLiquidLayers =
      (1u << fluid::kLiquidLayer) | (1u << fluid::kLiquidSurfaceLayer) | kFieldLayer;
  // Starts from the main camera's already reduced mask, so a layer hidden there stays hidden here
  // even if backgroundMask names it.
  background.SetCullingMask(look.backgroundMask & main->cullingMask() & ~kLiquidLayers);
  background.SetBackgroundColor(main->backgroundColor());
  engine::Camera& effect = AddLiquidCamera(world, "1-EffectCamera", rig.transform(), main->depth() - 1.0f);
  effect.SetCullingMask(1u << fluid::kLiquidLayer);
  // Smooths the effect image into the field image, between the effect camera and the main camera.
  engine::Camera& field = AddLiquidCamera(world, "2-FieldCamera", rig.transform(), main->depth() - 0.5f);
  field.SetCullingMask(kFieldLayer);
  // Called once the three cameras exist, because Follow sizes only the children present; they get
  // the main view without waiting for the first LateUpdate.
  follow.Follow();

  auto material = std::make_shared<engine::Material>(render->shaders().Get("liquid"), "Liquid");
  ApplyLiquidLook(*material, look);
  engine::GameObject& quadObject = world.CreateObject("EffectQuad", &effect.transform());
  // The quad moves with the effect camera as its child, yet its layer is outside that camera's
  // mask, so the effect image does not contain its own quad.
  quadObject.SetLayer(fluid::kLiquidSurfaceLayer);
  auto& quadRenderer = quadObject.AddComponent<engine::MeshRenderer>();
  quadRenderer.SetMaterial(std::move(material));
  quadRenderer.SetSortingOrder(look.sortingOrder);
  auto fieldMaterial = std::make_shared<engine::Material>(render->shaders().Get("liquid"), "LiquidField");
  // The field image holds values, not a picture to blend over: over its cleared texels this writes them as
  // they are.
  fieldMaterial->SetBlendMode(engine::BlendMode::Premultiplied);
  engine::GameObject& fieldObject = world.CreateObject("FieldQuad", &field.transform());
  fieldObject.SetLayer(fluid::kLiquidFieldLayer);
  fieldObject.AddComponent<engine::MeshRenderer>().SetMaterial(std::move(fieldMaterial));
  auto& quad = quadObject.AddComponent<ResizeQuadEffectController>();
  quad.sampleSize = look.sampleSize;
  quad.fieldScale = look.fieldScale;
  return &quad;
}

}  // namespace dm
