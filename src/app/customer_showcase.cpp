/*
 * Plays an endless demo in which one customer after another goes through knocking, talking,
 * drinking, winning and losing at the shop door, while a caption names the step.
 * BuildCustomerShowcase makes the scenery, rigs, caption and cup and links them to a single
 * behaviour. Its Start launches one routine that waits for a customer's whole turn before
 * beginning the next, so turns do not overlap. All motion runs on track 0 of the door's and the
 * customer's players, so each step replaces the one before it.
 */
#include "app/customer_showcase.h"

#include <string>

#include "app/customer_rigs.h"
#include "app/scene_parts.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/render/text_label.h"
#include "engine/routine/behaviour.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace dm::app {
namespace {

constexpr glm::vec4 kPlum{0.294f, 0.157f, 0.251f, 1.0f};

/// Walks the customers through the motions the cut-scenes ask of them, door included.
class CustomerShowcase : public engine::Behaviour {
 public:
  CustomerRigs rigs;
  engine::Ref<engine::TextLabel> caption;
  engine::Ref<engine::Transform> cup;  // the drink as the level hands it over, shown while drinking

  void Start() override { StartRoutine(ShowAll()); }

 private:
  engine::Routine ShowAll() {
    for (;;) {
      for (std::size_t index = 0; index < rigs.customers.size(); ++index) co_await ShowOne(index);
    }
  }

  // Replaces what track 0 is playing and leaves the blend at the player's own setting. A name in
  // `then` is queued behind it and loops, so a one-shot such as "Talk" settles into "Idle". A null
  // player is skipped and the show goes on.
  void Play(engine::anim::SkeletonAnimation* player, const char* name, bool loop,
            const char* then = nullptr) {
    if (!player) return;
    player->SetAnimation(0, name, loop);
    if (then) player->AddAnimation(0, then, true, 0.0f);
  }

  // Works like Play but sets the mix duration to zero, so the door cuts to the new motion without
  // blending from the old one. The entry is changed right after SetAnimation returns it, and only
  // when there is one.
  void Hard(engine::anim::SkeletonAnimation* door, const char* name, bool loop, const char* then = nullptr) {
    if (!door) return;
    if (engine::anim::TrackEntry* entry = door->SetAnimation(0, name, loop)) {
      entry->mixDuration = 0.0f;
      entry->attachmentThreshold = 1.0f;
    }
    if (then) door->AddAnimation(0, then, true, 0.0f);
  }

  // The cup is not a child of the customer: it takes the world position of the child "PivotCup"
  // and keeps its own scale. The position is copied once per call, so the cup does not follow the
  // pivot afterwards.
  void HandCup(engine::GameObject& customer, bool shown) {
    engine::Transform* drink = cup.Get();
    if (!drink) return;
    drink->gameObject().SetActive(shown);
    for (int child = 0; child < customer.transform().childCount(); ++child) {
      engine::Transform& pivot = customer.transform().GetChild(child);
      if (pivot.gameObject().Name() == "PivotCup") drink->SetPosition(pivot.position());
    }
  }

  void Caption(const std::string& customer, const char* step) {
    if (engine::TextLabel* label = caption.Get()) label->text = customer + " \xC2\xB7 " + step;
  }

  engine::Routine ShowOne(std::size_t index) {
    engine::GameObject* customer = rigs.customers[index].Get();
    if (!customer) co_return;
    // The customers share one standing place, so the others are switched off before this one
    // performs.
    for (const engine::Ref<engine::GameObject>& other : rigs.customers) {
      if (engine::GameObject* shown = other.Get()) shown->SetActive(shown == customer);
    }
    const std::string name = customer->Name();
    auto* player = customer->GetComponent<engine::anim::SkeletonAnimation>();
    // The door reference is resolved again at each use because the routine sleeps between steps;
    // Play and Hard both accept a null result.
    auto door = [this] { return rigs.door.Get(); };
    Play(player, "Idle", true);
    Hard(door(), "Close_Idle", true);
    Caption(name, "Idle");
    co_await engine::Wait(0.1);
    Play(door(), "Knock", true);
    Caption(name, "Knock");
    co_await engine::Wait(1.0);
    Hard(door(), "Open", false, "Open_Idle");
    Caption(name, "Open");
    co_await engine::Wait(1.5);
    Play(player, "Talk", false, "Idle");
    Caption(name, "Talk");
    co_await engine::Wait(2.0);
    Play(player, "Drink", true);
    Caption(name, "Drink");
    HandCup(*customer, true);
    co_await engine::Wait(2.0);
    HandCup(*customer, false);
    Play(player, "Win", true);
    Caption(name, "Win");
    co_await engine::Wait(2.0);
    // The first customer goes straight to "Lose"; the other two cut to "Transition", play it once
    // and then loop "Lose".
    if (index == 0) {
      Play(player, "Lose", true);
    } else if (player) {
      if (engine::anim::TrackEntry* entry = player->SetAnimation(0, "Transition", false)) {
        entry->mixDuration = 0.0f;
        entry->attachmentThreshold = 1.0f;
      }
      player->AddAnimation(0, "Lose", true, 0.0f);
    }
    Caption(name, "Lose");
    co_await engine::Wait(2.4);
    Hard(door(), "Close", false, "Close_Idle");
    Play(player, "Idle", true);
    Caption(name, "Close");
    // The waits above add up to 0.1 + 1.0 + 1.5 + 2.0 + 2.0 + 2.0 + 2.4 = 11.0 seconds, which
    // leaves 12.0 - 11.0 = 1.0 here. If one of them changes, the 11.0 must change with it to keep
    // the turn at kCustomerShowSeconds.
    co_await engine::Wait(kCustomerShowSeconds - 11.0);
  }
};

}  // namespace

void BuildCustomerShowcase(engine::World& world) {
  AddMainCamera(world);
  AddArtSprite(world, "Background", "Background/Shop", {0, 0, 5}, 0);
  // The frame has the same sorting order as the doorway's contents and covers them by depth: z 4
  // is nearer than the door leaf at 4.3 and the customers at 4.6.
  AddArtSprite(world, "DoorFrame", "Background/DoorFrame", {0, 0, 4}, 1);
  engine::GameObject& root = world.CreateObject("CustomerShowcase");
  auto& show = root.AddComponent<CustomerShowcase>();
  show.rigs = BuildCustomerRigs(world);
  engine::GameObject& title = world.CreateObject("Caption");
  title.transform().SetPosition({0.0f, -6.0f, -1.0f});
  auto& label = title.AddComponent<engine::TextLabel>();
  label.fontPixels = 60;
  label.color = kPlum;
  label.boxSize = {10.0f, 1.5f};
  label.SetSortingOrder(60);
  show.caption = label;
  // The handed-over cup: 0.3 of its size, as the level run leaves it at the customer.
  engine::GameObject& cup = world.CreateObject("Cup");
  cup.transform().SetLocalScale(glm::vec3(0.3f));
  AddArtSprite(world, "CupBack", "Cup/Back", {0, 0, 0}, 30, &cup.transform());
  AddArtSprite(world, "CupBody", "Cup/Body", {0, 0, -0.1f}, 33, &cup.transform());
  AddArtSprite(world, "CupHead", "CupHead/0", {0, 0.67f, -0.2f}, 35, &cup.transform());
  cup.SetActive(false);
  show.cup = cup.transform();
}

}  // namespace dm::app
