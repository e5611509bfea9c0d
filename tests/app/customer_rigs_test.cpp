/*
 * Checks the skeleton files that ship with the game and the scene objects built from them. The
 * first test needs no world: it loads each rig from disk and compares its animations and pictures
 * with the names the game uses and with the sprite manifest. The second builds the rigs in a world
 * and checks their starting state, then puts each customer through the change from one animation
 * to the next that the cut-scenes rely on.
 */
#include "app/customer_rigs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_library.h"
#include "engine/anim/skeleton_loader.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "support/world_fixture.h"

namespace {

const std::filesystem::path kAssets = DM_ASSETS_DIR;

// Collects the sprite paths named in the manifest. Parsing runs with exceptions off, so a missing
// or broken file gives an empty set, which the caller treats as a failure.
std::set<std::string> SpritePaths() {
  std::ifstream file(kAssets / "Sprites" / "sprites.json");
  const nlohmann::json manifest = nlohmann::json::parse(file, nullptr, false);
  std::set<std::string> paths;
  if (manifest.is_discarded()) return paths;
  for (const auto& sprite : manifest["sprites"]) paths.insert(sprite["path"].get<std::string>());
  return paths;
}

// A rig's file name without its extension, and the animations it has to contain.
struct ShippedRig {
  const char* name;
  std::vector<const char*> animations;
};

// The cut-scenes play these names; every picture a rig shows is a sprite the build makes.
TEST(ShippedRigs, EverySkeletonLoadsCleanlyWithItsAnimationsAndBuiltPictures) {
  // The three customers share one list, so any of them can play the same cut-scene. The door has
  // its own.
  const std::vector<const char*> customer = {"Idle", "Talk", "Drink", "Win", "Lose", "Transition"};
  const std::vector<ShippedRig> rigs = {{"BananaCat", customer},
                                        {"GrimaceShake", customer},
                                        {"Amanda", customer},
                                        {"Door", {"Close_Idle", "Knock", "Open", "Open_Idle", "Close"}}};
  const std::set<std::string> sprites = SpritePaths();
  // Without this check a manifest that could not be read would show up as an unknown sprite for
  // every attachment.
  ASSERT_FALSE(sprites.empty());
  for (const ShippedRig& rig : rigs) {
    const engine::anim::SkeletonLoad load =
        engine::anim::LoadSkeletonFile(kAssets / "anim" / (std::string(rig.name) + ".json"), nullptr);
    ASSERT_TRUE(load.data) << rig.name;
    // The message reads the first problem, which is fine on an empty list because the text is
    // built only when the check fails.
    EXPECT_TRUE(load.problems.empty()) << rig.name << ": " << load.problems.front();
    for (const char* animation : rig.animations) {
      const int index = load.data->FindAnimation(animation);
      // FindAnimation gives a negative index for an unknown name, so this has to hold before the
      // index is used below.
      ASSERT_GE(index, 0) << rig.name << " has no " << animation;
      // An animation of zero length would have the right name but nothing to play.
      EXPECT_GT(load.data->animations[static_cast<std::size_t>(index)].duration, 0.0f)
          << rig.name << animation;
    }
    for (const auto& attachment : load.data->attachments)
      EXPECT_TRUE(sprites.contains(attachment.path))
          << rig.name << " shows unknown sprite " << attachment.path;
  }
}

// The base fixture provides the world and RunFrames.
class CustomerRigsTest : public testing_support::WorldTest {};

TEST_F(CustomerRigsTest, TheDoorAndTheThreeCustomersStandReadyForTheCutScenes) {
  // The library is added before the rigs are built, so that their players can find their
  // skeletons.
  world->services().Add(std::make_unique<engine::anim::SkeletonLibrary>(kAssets / "anim", nullptr));
  const dm::app::CustomerRigs rigs = dm::app::BuildCustomerRigs(*world);
  ASSERT_TRUE(rigs.door);
  EXPECT_EQ(rigs.door->gameObject().Name(), "Door");
  EXPECT_EQ(rigs.door->CurrentAnimation(0), "Close_Idle");
  const char* names[] = {"BananaCat", "GrimaceShake", "Amanda"};
  // The position in the list matters: it has to match the order of names, since customers are
  // picked by index.
  for (std::size_t index = 0; index < rigs.customers.size(); ++index) {
    engine::GameObject* customer = rigs.customers[index].Get();
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->Name(), names[index]);
    // Customers start hidden but already have Idle set, so one that is switched on has a pose at
    // once.
    EXPECT_FALSE(customer->activeSelf());
    auto* player = customer->GetComponent<engine::anim::SkeletonAnimation>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->skeleton(), nullptr) << names[index];
    EXPECT_EQ(player->CurrentAnimation(0), "Idle");
    // Names go into a set, so the test does not depend on the order of the children.
    std::set<std::string> children;
    for (int child = 0; child < customer->transform().childCount(); ++child)
      children.insert(customer->transform().GetChild(child).gameObject().Name());
    EXPECT_TRUE(children.contains("PivotBubbleChat") && children.contains("PivotCup")) << names[index];
    // The cut-scenes turn a customer from its set-up straight into the monstrous turn.
    customer->SetActive(true);
    // Transition plays once, and Lose is queued behind it as a loop. After 120 frames the first
    // must be over and the queue must have moved on.
    engine::anim::TrackEntry* turn = player->SetAnimation(0, "Transition", false);
    ASSERT_NE(turn, nullptr);
    EXPECT_NE(player->AddAnimation(0, "Lose", true, 0.0f), nullptr);
    RunFrames(120);
    EXPECT_EQ(player->CurrentAnimation(0), "Lose") << names[index];
    // Hidden again, so that one customer is active at a time.
    customer->SetActive(false);
  }
}

}  // namespace
