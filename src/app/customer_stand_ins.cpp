/*
 * Builds three customers and a door from plain sprites that answer to the same object, pivot and
 * animation names as skeletal ones. Their players hold only animation names and lengths, so
 * playing one moves no bones. Instead, a StandInPose on each object reads the name on track 0
 * every frame and turns it into a sprite swap or a change of position, tilt and scale. Scene code
 * drives the player alone and the picture follows.
 */
#include "app/customer_stand_ins.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "app/scene_parts.h"
#include "core/services/sorting_orders.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm::app {
namespace {
using engine::GameObject;

constexpr glm::vec3 kDoorway{0.0f, 0.0f, 3.9f};
constexpr glm::vec3 kCustomerInDoor{0.0f, 0.9f, 3.8f};
constexpr float kCustomerScale = 3.0f;  // the 120 px icon fills most of the doorway
// Local to the customer, before its scale: the bubble up and to the right, the cup at its mouth.
constexpr glm::vec3 kBubblePivot{1.0f, 0.55f, -0.2f};
// The customer's scale of 3 applies to x and y but not to depth, so this pivot ends up 0.75 to the
// right, 0.45 below and 0.1 in front of the customer's origin.
constexpr glm::vec3 kCupPivot{0.25f, -0.15f, -0.1f};

// Draws a stand-in after the animation its player has on track 0: the door shows its open or closed
// picture, a customer bobs while idle or drinking, jumps for a win and sags for a loss.
class StandInPose final : public engine::Behaviour {
 public:
  engine::Ref<engine::anim::SkeletonAnimation> player;
  engine::Ref<engine::SpriteRenderer> picture;
  std::shared_ptr<const engine::Sprite> closed;
  std::shared_ptr<const engine::Sprite> open;
  glm::vec3 rest{0.0f};
  bool door = false;

  // The clock runs on across animation changes, so a new motion picks up its sine wave at whatever
  // phase the clock has reached.
  void LateUpdate() override {
    const engine::anim::SkeletonAnimation* animation = player.Get();
    if (!animation) return;
    const std::string_view current = animation->CurrentAnimation(0);
    clock += world().time().deltaTime;
    if (door) {
      PoseDoor(current);
    } else {
      PoseCustomer(current);
    }
  }

 private:
  // Names other than "Open" and "Open_Idle" show the closed picture, which covers "Close",
  // "Close_Idle" and "Knock".
  void PoseDoor(std::string_view current) {
    engine::SpriteRenderer* face = picture.Get();
    if (!face) return;
    const bool isOpen = current == "Open" || current == "Open_Idle";
    face->SetSprite(isOpen ? open : closed);
    // The open picture is the view behind the customer and the closed one is the leaf, so the
    // sorting order has to change together with the sprite.
    face->SetSortingOrder(isOpen ? SortingOrders::kDoorway : SortingOrders::kDoor);
    // The knock shakes the door by up to 0.04 to either side, about 6.4 times a second (40 / 2π).
    const float knock = current == "Knock" ? 0.04f * std::sin(clock * 40.0f) : 0.0f;
    transform().SetLocalPosition(rest + glm::vec3(knock, 0.0f, 0.0f));
  }

  // Each call starts from a neutral pose and adds to `rest` rather than to the current position.
  // Offsets therefore do not build up, and a customer leaving "Win" or "Lose" returns to its place
  // without any reset. "Idle" has no branch of its own and keeps the breathing.
  void PoseCustomer(std::string_view current) {
    glm::vec3 offset(0.0f);
    float tilt = 0.0f;
    float squash = 1.0f + 0.02f * std::sin(clock * 3.0f);  // breathing
    if (current == "Talk") squash = 1.0f + 0.05f * std::sin(clock * 18.0f);
    if (current == "Drink") tilt = 8.0f + 4.0f * std::sin(clock * 6.0f);
    // The absolute value keeps the jump at or above the resting height: it peaks at 0.6 and lands
    // about every 0.52 seconds (π / 6).
    if (current == "Win") offset.y = 0.6f * std::abs(std::sin(clock * 6.0f));
    // A loss is a still pose: the fixed squash replaces the breathing, giving a height scale of
    // 3.0 * 0.94 = 2.82.
    if (current == "Lose") {
      tilt = -6.0f;
      offset.y = -0.15f;
      squash = 0.94f;
    }
    if (current == "Transition") squash = 1.0f + 0.15f * std::abs(std::sin(clock * 10.0f));
    transform().SetLocalPosition(rest + offset);
    transform().SetLocalEulerAngles({0.0f, 0.0f, tilt});
    // Only the height is squashed. The pivots are children of this transform, so the bubble and
    // cup positions move with the pose.
    transform().SetLocalScale({kCustomerScale, kCustomerScale * squash, 1.0f});
  }

  float clock = 0.0f;
};

// The stand-ins' players know the animations by name and length, so the scenes' timing runs as it will
// with rigged customers.
void DefineCustomerAnimations(engine::anim::SkeletonAnimation& player) {
  // The first entry spells out std::pair to fix the list's element type; the braced entries after
  // it rely on that.
  for (const auto& [name, seconds] : {std::pair{"Idle", 2.0f},
                                      {"Talk", 1.2f},
                                      {"Drink", 1.0f},
                                      {"Win", 0.8f},
                                      {"Lose", 1.6f},
                                      {"Transition", 0.8f}})
    player.Tracks().Define(name, seconds);
}

void DefineDoorAnimations(engine::anim::SkeletonAnimation& player) {
  for (const auto& [name, seconds] :
       {std::pair{"Close_Idle", 2.0f}, {"Knock", 0.5f}, {"Open", 0.4f}, {"Open_Idle", 2.0f}, {"Close", 0.4f}})
    player.Tracks().Define(name, seconds);
}

// Gives null when the world has no render system, so the objects and their players can still be
// built without drawing.
std::shared_ptr<const engine::Sprite> SpriteAt(engine::World& world, const std::string& path) {
  engine::RenderSystem* render = world.render();
  return render ? render->sprites().Get(path) : nullptr;
}

void BuildCustomer(engine::World& world, const char* name, int icon) {
  GameObject& customer = world.CreateObject(name);
  customer.transform().SetLocalPosition(kCustomerInDoor);
  customer.transform().SetLocalScale({kCustomerScale, kCustomerScale, 1.0f});
  auto& picture = customer.AddComponent<engine::SpriteRenderer>();
  picture.SetSprite(SpriteAt(world, "Icons/Character/" + std::to_string(icon)));
  picture.SetSortingOrder(SortingOrders::kCustomer);
  auto& player = customer.AddComponent<engine::anim::SkeletonAnimation>();
  DefineCustomerAnimations(player);
  world.CreateObject("PivotBubbleChat", &customer.transform()).transform().SetLocalPosition(kBubblePivot);
  world.CreateObject("PivotCup", &customer.transform()).transform().SetLocalPosition(kCupPivot);
  // `picture` stays unset because only the door's pose swaps sprites.
  auto& pose = customer.AddComponent<StandInPose>();
  pose.player = player;
  pose.rest = kCustomerInDoor;
  customer.SetActive(false);
}

}  // namespace

void BuildCustomerStandIns(engine::World& world) {
  constexpr std::array<const char*, 3> kCustomers = {"BananaCat", "GrimaceShake", "Amanda"};
  // The index picks both the name and the icon: 0 gives "BananaCat" with "Icons/Character/0".
  for (int theme = 0; theme < static_cast<int>(kCustomers.size()); ++theme)
    BuildCustomer(world, kCustomers[static_cast<std::size_t>(theme)], theme);
  GameObject& door = AddArtSprite(world, "Door", "Background/Door", kDoorway, SortingOrders::kDoor);
  auto& pose = door.AddComponent<StandInPose>();
  auto& doorPlayer = door.AddComponent<engine::anim::SkeletonAnimation>();
  DefineDoorAnimations(doorPlayer);
  pose.player = doorPlayer;
  pose.picture = door.GetComponent<engine::SpriteRenderer>();
  // Both door pictures are fetched once here, so PoseDoor only switches between two held sprites.
  pose.closed = SpriteAt(world, "Background/Door");
  pose.open = SpriteAt(world, "Background/Doorway");
  pose.rest = kDoorway;
  pose.door = true;
}

}  // namespace dm::app
