#include "app/customer_rigs.h"

#include <string_view>

#include "app/scene_parts.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_library.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace dm::app {
namespace {

// Everything in the doorway shares the door frame's sorting order and is layered by depth: the view
// outside, the customer, the door leaf, then the frame (at z 4) over them all.
constexpr int kDoorwayOrder = 1;
constexpr float kDoorwayDepth = 4.9f;
constexpr float kCustomerDepth = 4.6f;
constexpr float kDoorDepth = 4.3f;
// Customers stand on the threshold of the doorway.
constexpr glm::vec3 kCustomerStand{0.0f, -2.95f, kCustomerDepth};

struct CustomerLayout {
  const char* name;
  glm::vec2 bubble;  // beside the head, from the feet
  glm::vec2 cup;     // in front of the mouth and the raised hand, from the feet
};

constexpr std::array<CustomerLayout, 3> kCustomers{{
    {"BananaCat", {2.4f, 4.8f}, {1.3f, 3.1f}},
    {"GrimaceShake", {2.4f, 3.4f}, {1.6f, 1.5f}},
    {"Amanda", {2.3f, 4.9f}, {1.15f, 3.2f}},
}};

engine::anim::SkeletonAnimation& AddSkeleton(engine::World& world, engine::GameObject& object,
                                             std::string_view skeleton, std::string_view firstAnimation) {
  auto& player = object.AddComponent<engine::anim::SkeletonAnimation>();
  auto* library = world.services().Find<engine::anim::SkeletonLibrary>();
  if (!library) {
    engine::log::Warn("anim", "no skeleton library: \"{}\" stands empty", skeleton);
    return player;
  }
  player.SetSkeleton(library->Get(skeleton));
  player.SetSortingOrder(kDoorwayOrder);
  player.SetAnimation(0, firstAnimation, true);
  return player;
}

engine::GameObject& AddCustomer(engine::World& world, const CustomerLayout& layout) {
  engine::GameObject& customer = world.CreateObject(layout.name);
  customer.transform().SetPosition(kCustomerStand);
  AddSkeleton(world, customer, layout.name, "Idle");
  world.CreateObject("PivotBubbleChat", &customer.transform())
      .transform()
      .SetLocalPosition({layout.bubble, 0.0f});
  world.CreateObject("PivotCup", &customer.transform()).transform().SetLocalPosition({layout.cup, -0.1f});
  customer.SetActive(false);
  return customer;
}

}  // namespace

CustomerRigs BuildCustomerRigs(engine::World& world) {
  AddArtSprite(world, "Doorway", "Background/Doorway", {0.0f, 0.0f, kDoorwayDepth}, kDoorwayOrder);
  CustomerRigs rigs;
  for (std::size_t index = 0; index < kCustomers.size(); ++index)
    rigs.customers[index] = AddCustomer(world, kCustomers[index]);
  engine::GameObject& door = world.CreateObject("Door");
  door.transform().SetPosition({0.0f, 0.0f, kDoorDepth});
  rigs.door = AddSkeleton(world, door, "Door", "Close_Idle");
  return rigs;
}

}  // namespace dm::app
