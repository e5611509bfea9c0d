#include "fluid/fluid_templates.h"

#include <string>

#include "engine/fx/fx_drawer.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/fluid_names.h"
#include "fluid/metaball_particle_class.h"
#include "fluid/render/blob_look.h"

namespace dm {
namespace {

constexpr std::string_view kBlobSprite = "Fluid/Blob";
constexpr float kParticleColliderRadius = 0.95f;

void BuildParticle(engine::GameObject& root) {
  root.SetTag(std::string(fluid::kLiquidTag));
  root.SetLayer(fluid::kLiquidLayer);
  auto& renderer = root.AddComponent<engine::SpriteRenderer>();
  // Without a render system (headless tests) the particle simply is not drawn.
  if (engine::RenderSystem* render = root.world().render()) ApplyBlobLook(renderer, *render);
  root.AddComponent<engine::Rigidbody2D>();
  root.AddComponent<engine::CircleCollider2D>().SetRadius(kParticleColliderRadius);
  // The blob's soft profile across the ribbon gives the trail the same soft edge as the particles: drawn
  // with the blobs' own material, which computes that profile instead of reading the picture (the
  // trail's one colour, set at emission, suits its flat colour).
  auto& trail = root.AddComponent<engine::TrailRenderer>();
  trail.texturePath = std::string(kBlobSprite);
  trail.sortingOrder = fluid::kTrailSortingOrder;
  trail.blendMode = engine::BlendMode::Premultiplied;
  // Drawn on the particle's layer, so the trail joins the liquid's image and the stream reads as one.
  auto& trailDrawer = root.AddComponent<engine::FxDrawer<engine::TrailRenderer>>();
  if (engine::RenderSystem* render = root.world().render()) trailDrawer.SetMaterial(BlobMaterial(*render));
  root.AddComponent<MetaballParticleClass>().MObject = root;
}

}  // namespace

void RegisterFluidTemplates(engine::Resources& resources) {
  resources.Register(std::string(kParticleTemplatePath), BuildParticle);
}

}  // namespace dm
