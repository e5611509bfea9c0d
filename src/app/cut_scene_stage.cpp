/*
 * Assembles the cut-scene objects and links them to one CutSceneManager. The customers and the
 * door are not made here but found by name through their skeletal players, so they must already
 * exist in the world. Each customer found gains a Character that holds its pivots and player. The
 * speech bubble, veil and confetti pool are then added while the manager's object is inactive, and
 * activating it is the last step.
 */
#include "app/cut_scene_stage.h"

#include <string_view>
#include <vector>

#include "app/scene_parts.h"
#include "core/services/object_pool.h"
#include "core/services/sorting_orders.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "level/character.h"
#include "level/cut_scene_manager.h"

namespace dm::app {
namespace {
using engine::GameObject;

constexpr glm::vec3 kVeilScale{320.0f, 540.0f, 1.0f};  // the 4 px white sprite over the whole view
constexpr glm::vec3 kBubbleCardScale{2.0f, 1.9f, 1.0f};
constexpr int kPooledConfetti = 2;

// Dereferences without a check, so it may only be given objects that already carry a
// SpriteRenderer, such as those from AddArtSprite or EmptyPicture.
engine::SpriteRenderer& Renderer(GameObject& object) {
  return *object.GetComponent<engine::SpriteRenderer>();
}

// The player of the object `name`, active or not.
engine::anim::SkeletonAnimation* PlayerNamed(engine::World& world, std::string_view name) {
  // Passing true includes inactive objects, which matters because the customers are switched off
  // when they are built. If several players' objects share the name, the first one found is used.
  std::vector<engine::anim::SkeletonAnimation*> players;
  world.FindObjectsOfType(players, true);
  for (engine::anim::SkeletonAnimation* player : players) {
    if (player->gameObject().Name() == name) return player;
  }
  return nullptr;
}

// Adds a Character to the customer object `name`, with its pivots and player.
engine::Ref<Character> AttachCharacter(engine::World& world, const char* name) {
  // The lookup goes through the player, so an object with the right name but no SkeletonAnimation
  // counts as missing.
  engine::anim::SkeletonAnimation* player = PlayerNamed(world, name);
  GameObject* customer = player ? &player->gameObject() : nullptr;
  if (!customer) {
    engine::log::Warn("cutscene", "no customer object \"{}\" in the scene; build the customers first", name);
    return {};
  }
  auto& character = customer->AddComponent<Character>();
  character.pivotBubbleChat = customer->transform().Find("PivotBubbleChat");
  character.pivotCup = customer->transform().Find("PivotCup");
  character.animationPlayer = *player;
  return character;
}

// A picture the cut-scenes fill with a topping of the order.
GameObject& EmptyPicture(engine::World& world, const char* name, glm::vec3 position,
                         engine::Transform& parent) {
  // The picture sits one order above the glass it decorates and stays inactive, since it has no
  // sprite yet.
  GameObject& object = world.CreateObject(name, &parent);
  object.transform().SetLocalPosition(position);
  object.AddComponent<engine::SpriteRenderer>().SetSortingOrder(SortingOrders::kBubbleContent + 1);
  object.SetActive(false);
  return object;
}

// The toppings are children of the glass and the glass is a child of the bubble, so scaling the
// bubble scales the whole order picture. It starts at scale zero and is invisible until something
// enlarges it.
void AddBubble(engine::World& world, CutSceneManager& manager) {
  GameObject& bubble = world.CreateObject("BubbleChat");
  bubble.transform().SetLocalScale(glm::vec3(0.0f));
  GameObject& card =
      AddArtSprite(world, "Card", "UI/Panel", {0, 0, 0}, SortingOrders::kBubble, &bubble.transform());
  card.transform().SetLocalScale(kBubbleCardScale);
  GameObject& water = AddArtSprite(world, "Water", "UI/TargetGlass", {0.0f, -0.05f, -0.05f},
                                   SortingOrders::kBubbleContent, &bubble.transform());
  GameObject& top = EmptyPicture(world, "ToppingTop", {0.35f, 0.5f, -0.1f}, water.transform());
  GameObject& bottom = EmptyPicture(world, "ToppingBottom", {-0.3f, -0.45f, -0.1f}, water.transform());
  for (GameObject* topping : {&top, &bottom}) topping->transform().SetLocalScale(glm::vec3(0.65f));
  manager.bubbleChat = bubble.transform();
  manager.waterRend = Renderer(water);
  manager.topping_Top_Rend = Renderer(top);
  manager.topping_Bot_Rend = Renderer(bottom);
}

}  // namespace

void BuildCutSceneStage(engine::World& world) {
  GameObject& holder = world.CreateObject("CutSceneManager");
  // Held inactive while its fields are filled, so the manager does not start work with half of its
  // links missing.
  holder.SetActive(false);
  auto& manager = holder.AddComponent<CutSceneManager>();
  // A customer that is not found still adds an empty reference, which keeps the later ones at
  // their positions: without "GrimaceShake", "Amanda" is still at index 2.
  for (const char* name : {"BananaCat", "GrimaceShake", "Amanda"})
    manager.characters.push_back(AttachCharacter(world, name));
  // Without a door the link stays empty and the rest of the stage is still built.
  if (engine::anim::SkeletonAnimation* door = PlayerNamed(world, "Door")) manager.doorAnimation = *door;
  GameObject& veil = AddArtSprite(world, "BgBlur", "UI/White", {0.0f, 0.0f, 3.0f}, SortingOrders::kBlur);
  veil.transform().SetLocalScale(kVeilScale);
  manager.bgBlurRend = Renderer(veil);
  Renderer(veil).SetColor({1.0f, 1.0f, 1.0f, CutSceneManager::kBlurAlpha});
  AddBubble(world, manager);
  // The pool is made only if the confetti template loads; otherwise this step is skipped.
  if (const engine::Template* confetti = world.resources().Load(CutSceneManager::kConfettiPath))
    ObjectPool::CreatePool(*confetti, kPooledConfetti);
  // Has to come after all the links above, as this is where the manager becomes active.
  holder.SetActive(true);
}

}  // namespace dm::app
