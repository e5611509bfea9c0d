/*
 * Sets up a pouring scene that runs by itself: a shop with an open cup and a spout that needs no
 * input. BuildFluidScene prepares the world, the liquid rendering and the spawner in that order,
 * then hands the spawner to PourSequence, whose routine drives it on fixed waits. The chosen style
 * goes both to the rendering and to the particles, so the two agree.
 */
#include "app/fluid_scene.h"

#include "app/scene_parts.h"
#include "app/showcase_scene.h"
#include "core/services/game_tags.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/resources/resources.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/world.h"
#include "fluid/fluid_names.h"
#include "fluid/fluid_templates.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/render/liquid_rendering.h"

namespace dm::app {
namespace {

constexpr glm::vec4 kStrawberry{0.94f, 0.22f, 0.42f, 1.0f};
constexpr glm::vec4 kMango{1.0f, 0.72f, 0.16f, 1.0f};
constexpr glm::vec3 kPourOrigin{0.0f, 2.24f, 0.0f};  // the machine's nozzle at its playing height

/// Pours, switches colour, pours again, then mixes: the order a player would go through.
class PourSequence final : public engine::Behaviour {
 public:
  engine::Ref<Fluxon_Spawner> spawner;

  void Start() override { StartRoutine(Run()); }

 private:
  engine::Routine Run() {
    // With the waits added up, strawberry runs from 0.3 s to 1.7 s, mango from 1.7 s to 2.7 s, and
    // the mix comes at 4.2 s. The reference is read again after each wait because the spawner may
    // be destroyed while the routine is suspended.
    co_await engine::Wait(0.3);
    if (Fluxon_Spawner* pour = spawner.Get()) {
      pour->ChangeColor(1, kStrawberry);
      pour->SimulateSpawnWater();
    }
    co_await engine::Wait(1.4);
    if (Fluxon_Spawner* pour = spawner.Get()) {
      pour->StopSimulateSpawnWater();
      pour->ChangeColor(2, kMango);
      pour->SimulateSpawnWater();
    }
    co_await engine::Wait(1.0);
    if (Fluxon_Spawner* pour = spawner.Get()) pour->StopSimulateSpawnWater();
    co_await engine::Wait(1.5);
    if (Fluxon_Spawner* pour = spawner.Get()) (void)pour->MixColor(0.5f);
  }
};

}  // namespace

// Matching is exact and case-sensitive. "glossy" has no test of its own and reaches the final
// return, so a misspelt name gives the same style and no error.
LiquidStyle LiquidStyleNamed(std::string_view name) noexcept {
  if (name == "regular") return LiquidStyle::Regular;
  if (name == "refracting") return LiquidStyle::Refracting;
  if (name == "toon") return LiquidStyle::Toon;
  if (name == "refract_glossy") return LiquidStyle::RefractGlossy;
  return LiquidStyle::Glossy;
}

void BuildFluidScene(engine::World& world, LiquidStyle style) {
  BuildShopWorld(world);
  RegisterFluidTemplates(world.resources());
  // The liquid flows as in the game scene.
  if (engine::PhysicsWorld2D* physics = engine::PhysicsWorld2D::Of(world))
    physics->SetFluidLayer(fluid::kLiquidLayer);
  if (engine::GameObject* cup = world.Find("Cup")) {
    cup->AddComponent<engine::PolygonCollider2D>().SetPoints(GlassOutline());
    // An open cup: the lid goes on only when the drink is done.
    if (engine::GameObject* lid = world.Find("Cup/CupHead")) world.DestroyImmediate(*lid);
  }
  LiquidLook look = CupLiquidLook();
  look.style = style;
  BuildLiquidRendering(world, look);
  engine::GameObject& machineSpout = world.CreateObject("Spawner");
  machineSpout.transform().SetPosition(kPourOrigin);
  auto& spawner = machineSpout.AddComponent<Fluxon_Spawner>();
  spawner.DropObject = world.resources().Load(kParticleTemplatePath);
  spawner.SimulateOnAwake = false;
  // The cast carries the number over unchanged, so LiquidStyle and EnumTypes must keep matching
  // values; reordering one alone would give the particles another style than the rendering.
  spawner.FluxonType = static_cast<Fluxon_Spawner::EnumTypes>(style);
  spawner.ParticlesTag = std::string(GameTags::kFluid);
  spawner.LifeTime = 0.0f;
  spawner.DropCount = 400;
  spawner.size = 0.2f;
  spawner.DelayBetweenParticles = 0.02f;
  spawner.Speed = 6.0f;  // a pour that lands in the glass instead of splashing out of it
  spawner.SetupParticles(false);
  machineSpout.AddComponent<PourSequence>().spawner = spawner;
}

}  // namespace dm::app
