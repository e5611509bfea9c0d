#include "app/drink_stage.h"

#include <vector>

#include "app/scene_parts.h"
#include "core/services/game_tags.h"
#include "core/services/object_pool.h"
#include "core/services/sorting_orders.h"
#include "drink/cup.h"
#include "drink/drink_layers.h"
#include "drink/fluid_holder.h"
#include "drink/machine.h"
#include "drink/nozzle_wobble.h"
#include "drink/particle_removers.h"
#include "drink/topping.h"
#include "engine/fx/fx_drawer.h"
#include "engine/fx/particle_effect.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "fluid/fluid_templates.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/render/liquid_rendering.h"
#include "level/ingame_manager.h"

namespace dm::app {
namespace {
using engine::GameObject;

constexpr glm::vec3 kCupAnchor{1.0f, -2.667f, 1.0f};  // puts the cup's start (-1, 0) under the spout
constexpr glm::vec3 kSpoutInMachine{0.0f, -2.479f, -0.2f};
constexpr glm::vec3 kToppingDropInMachine{0.0f, -2.75f, -0.3f};
constexpr int kToppingPoolSize = 6;
constexpr float kLidSealBottom = 0.57f;  // just under the rim (0.583), so the closed glass has no gap
constexpr float kLidSealHeight = 2.1f;   // up to where the lid's slide starts

// A static trigger box on the trigger layer.
template <class Remover>
void AddRemovalArea(engine::World& world, const char* name, glm::vec2 centre, glm::vec2 size) {
  GameObject& area = world.CreateObject(name);
  area.SetLayer(GameLayers::kTriggers);
  area.transform().SetPosition({centre, 0.0f});
  auto& box = area.AddComponent<engine::BoxCollider2D>();
  box.SetSize(size);
  box.SetIsTrigger(true);
  area.AddComponent<Remover>();
}

Fluxon_Spawner& AddSpawner(engine::World& world, GameObject& machine) {
  GameObject& spout = world.CreateObject("WaterSpawner", &machine.transform());
  spout.transform().SetLocalPosition(kSpoutInMachine);
  spout.AddComponent<NozzleWobble>();
  auto& spawner = spout.AddComponent<Fluxon_Spawner>();
  spawner.DropObject = world.resources().Load(kParticleTemplatePath);
  spawner.SimulateOnAwake = false;
  spawner.ParticlesTag = std::string(GameTags::kFluid);
  spawner.ParticlesLayer = GameLayers::kLiquid;
  // The shop's look: gloss, a light edge line and a highlight (the spawner's style is what gets drawn).
  spawner.FluxonType = Fluxon_Spawner::EnumTypes::Glossy;
  spawner.LifeTime = 0.0f;  // liquid lives until the drink is reset
  spawner.DropCount = PourSettings::kPoolSize;
  spawner.size = PourSettings::kParticleSize;
  spawner.DelayBetweenParticles = PourSettings::kSecondsPerParticle;
  spawner.Speed = PourSettings::kSpeed;
  spawner.SetupParticles(false);
  return spawner;
}

Machine& AddMachine(engine::World& world) {
  GameObject& machine = AddArtSprite(world, "Machine", "Machine/Body", IngameManager::kMachineHidden, 20);
  AddArtSprite(world, "Spout", "Machine/Spout", {0.0f, -2.604f, -0.1f}, 22, &machine.transform());
  GameObject& drop = world.CreateObject("ToppingDrop", &machine.transform());
  drop.transform().SetLocalPosition(kToppingDropInMachine);
  auto& dispenser = machine.AddComponent<Machine>();
  dispenser.waterSpawner = AddSpawner(world, machine);
  dispenser.pivotSpawn = drop.transform();
  dispenser.toppingTopTF = world.CreateObject("ToppingsTop").transform();
  dispenser.toppingBottomTF = world.CreateObject("ToppingsBottom").transform();
  return dispenser;
}

void AddLid(engine::World& world, GameObject& cupObject, Cup& cup) {
  GameObject& lid = world.CreateObject("CupLid", &cupObject.transform());
  GameObject& head = AddArtSprite(world, "CupHead", "CupHead/0", {0.0f, Cup::kLidRestY, -0.3f},
                                  SortingOrders::kLid, &lid.transform());
  // The lid closes the glass while it shakes; it is only active while the cup is covered. The seal rides
  // with the sliding lid, its underside a little below the lid's picture, so it comes down with what the
  // player sees and presses whatever rides at the brim (a floating topping, a brim-full surface) into
  // the glass instead of throwing it out over the lid. Resting, it spans the lid's whole height, so
  // nothing squeezed under it can leave through its top.
  auto& seal = head.AddComponent<engine::BoxCollider2D>();
  seal.SetSize({3.1f, kLidSealHeight});
  seal.SetOffset({0.0f, kLidSealBottom - Cup::kLidRestY + kLidSealHeight * 0.5f});
  cup.cupLidObj = lid;
  cup.cupHeadRend = head.GetComponent<engine::SpriteRenderer>();
}

void AddStickerHolder(engine::World& world, GameObject& cupObject, Cup& cup) {
  GameObject& holder = world.CreateObject("StickerParent", &cupObject.transform());
  holder.transform().SetLocalPosition({0.0f, -1.6f, -0.25f});
  cup.stickerParent = holder.transform();
  GameObject& burst = world.CreateObject("VFX_Sticker", &cupObject.transform());
  burst.transform().SetLocalPosition({0.0f, -1.6f, -0.4f});
  auto& effect = burst.AddComponent<engine::ParticleEffect>(engine::ParticleEffect::ConfettiPreset());
  effect.sortingOrder = SortingOrders::kLidEffect;
  burst.AddComponent<engine::FxDrawer<engine::ParticleEffect>>();
  cup.vfx_Sticker = effect;
}

FluidHolder& AddInnerArea(engine::World& world, GameObject& cupObject) {
  GameObject& inner = world.CreateObject("FluidHolder", &cupObject.transform());
  inner.SetLayer(GameLayers::kTriggers);
  auto& area = inner.AddComponent<engine::PolygonCollider2D>();
  area.SetPoints({{-1.40f, 0.58f}, {-1.12f, -2.96f}, {1.12f, -2.96f}, {1.40f, 0.58f}});
  area.SetIsTrigger(true);
  return inner.AddComponent<FluidHolder>();
}

Cup& AddCup(engine::World& world, IngameManager& ingame) {
  GameObject& anchor = world.CreateObject("CupAnchor");
  anchor.transform().SetPosition(kCupAnchor);
  GameObject& cupObject = world.CreateObject("Cup", &anchor.transform());
  cupObject.transform().SetLocalPosition(IngameManager::kCupStart);
  cupObject.transform().SetLocalScale(glm::vec3(0.0f));
  auto& body = cupObject.AddComponent<engine::Rigidbody2D>();
  body.SetBodyType(engine::RigidbodyType2D::Kinematic);
  cupObject.AddComponent<engine::PolygonCollider2D>().SetPoints(GlassOutline());
  AddArtSprite(world, "CupBack", "Cup/Back", {0, 0, 0}, SortingOrders::kCupBack, &cupObject.transform());
  AddArtSprite(world, "CupBody", "Cup/Body", {0, 0, -0.1f}, SortingOrders::kCupBody, &cupObject.transform());
  auto& cup = cupObject.AddComponent<Cup>();
  AddLid(world, cupObject, cup);
  AddStickerHolder(world, cupObject, cup);
  ingame.fluidHolder = AddInnerArea(world, cupObject);
  return cup;
}

void PoolToppings(engine::World& world) {
  for (const char* kind : {"Top", "Bottom"}) {
    for (int id = 1; id <= 4; ++id) {
      const std::string path = std::string("Topping/") + kind + "/" + std::to_string(id);
      if (const engine::Template* topping = world.resources().Load(path)) {
        ObjectPool::CreatePool(*topping, kToppingPoolSize);
      }
    }
  }
}

}  // namespace

CustomerRigs BuildDrinkStage(engine::World& world) {
  if (engine::PhysicsWorld2D* physics = engine::PhysicsWorld2D::Of(world))
    ApplyDrinkCollisionMatrix(*physics);
  AddMainCamera(world);
  AddArtSprite(world, "Background", "Background/Shop", {0, 0, 5}, 0);
  AddArtSprite(world, "DoorFrame", "Background/DoorFrame", {0, 0, 4}, 1);
  CustomerRigs rigs = BuildCustomerRigs(world);
  if (world.render()) {
    BuildLiquidRendering(world, CupLiquidLook());
  }
  GameObject& managers = world.CreateObject("IngameManager");
  auto& ingame = managers.AddComponent<IngameManager>();
  GameObject& table = AddArtSprite(world, "Table", "Table/Counter", IngameManager::kTableHidden, 10);
  ingame.tableTF = table.transform();
  Machine& machine = AddMachine(world);
  ingame.machine = machine;
  Cup& cup = AddCup(world, ingame);
  ingame.cup = cup;
  machine.cup = cup;
  PoolToppings(world);
  // Spilled liquid and toppings leave play where they touch the counter or leave the screen.
  AddRemovalArea<DeleteParticles>(world, "DeleteParticles_Counter", {0.0f, -7.0f}, {16.0f, 1.6f});
  AddRemovalArea<DeleteParticles>(world, "DeleteParticles_Left", {-6.8f, 0.0f}, {1.0f, 30.0f});
  AddRemovalArea<DeleteParticles>(world, "DeleteParticles_Right", {6.8f, 0.0f}, {1.0f, 30.0f});
  AddRemovalArea<DestroyParticle>(world, "DestroyParticle", {0.0f, -13.0f}, {16.0f, 4.0f});
  return rigs;
}

}  // namespace dm::app
