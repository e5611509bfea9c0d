#include "engine/anim/skeleton_pose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_loader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "support/allocation_counter.h"
#include "support/world_fixture.h"

namespace engine::anim {
namespace {

// A lid on a hinge: "Shut" holds it at 0, "Lift" raises it to 90 degrees over a second with the ease under
// test, "Glow" fades the lid's colour, and the two poses show different pictures.
std::shared_ptr<const SkeletonData> Lid(const std::string& ease = "Linear") {
  const std::string json = R"({"bones": [{"name": "hinge"}, {"name": "lid", "parent": "hinge", "y": 1}],
    "slots": [{"name": "lid", "bone": "lid", "attachment": "Lid/Shut", "color": [1, 1, 1, 1]}],
    "animations": {
      "Shut": {"duration": 1, "bones": {"lid": {"translate": [{"time": 0, "x": 0, "y": 0}]}}},
      "Lift": {"bones": {"lid": {"rotate": [{"time": 0, "angle": 0, "ease": ")" +
                           ease + R"("}, {"time": 1, "angle": 90}],
                                 "translate": [{"time": 0, "x": 0}, {"time": 1, "x": 2}]}},
               "slots": {"lid": {"attachment": [{"time": 0, "name": "Lid/Open"}]}}},
      "Glow": {"slots": {"lid": {"color": [{"time": 0, "color": [1, 1, 1, 1]},
                                           {"time": 1, "color": [0, 0.5, 1, 0.5]}]}}}}})";
  SkeletonLoad load = ParseSkeleton(json, "lid.json", nullptr);
  EXPECT_TRUE(load.problems.empty()) << load.problems.front();
  return load.data;
}

const AnimationData& Named(const SkeletonData& data, std::string_view name) {
  return data.animations[static_cast<std::size_t>(data.FindAnimation(name))];
}

struct EaseCase {
  const char* ease;
  float time;
  float angle;
};

TEST(SkeletonPose, EachKeyEasesTowardsTheNext) {
  const std::vector<EaseCase> cases = {
      {"Linear", 0.5f, 45.0f},  {"InQuad", 0.5f, 22.5f},
      {"OutQuad", 0.5f, 67.5f}, {"Stepped", 0.99f, 0.0f},
      {"Stepped", 1.0f, 90.0f}, {"InOutSine", 0.25f, 90.0f * (1.0f - 0.70710678f) / 2.0f},
      {"Linear", -1.0f, 0.0f},  {"Linear", 5.0f, 90.0f},  // held before the first key and after the last
  };
  for (const EaseCase& c : cases) {
    const auto lid = Lid(c.ease);
    SkeletonPose pose;
    pose.Reset(*lid);
    SampleAnimation(*lid, Named(*lid, "Lift"), c.time, pose);
    EXPECT_NEAR(pose.bones[1].rotation, c.angle, 1e-3f) << c.ease << " at " << c.time;
    EXPECT_FLOAT_EQ(pose.bones[1].position.y, 1.0f) << "keys add to the set-up pose";
  }
}

TEST(SkeletonPose, ColourKeysBlendEveryChannel) {
  const auto lid = Lid();
  SkeletonPose pose;
  pose.Reset(*lid);
  SampleAnimation(*lid, Named(*lid, "Glow"), 0.5f, pose);
  EXPECT_EQ(pose.colors[0], glm::vec4(0.5f, 0.75f, 1.0f, 0.75f));
  EXPECT_EQ(pose.attachments[0], lid->slots[0].setupAttachment) << "an unkeyed slot keeps its set-up picture";
}

class SkeletonAnimationPlay : public testing_support::WorldTest {
 protected:
  SkeletonAnimation& Player() {
    GameObject& object = world->CreateObject("Lid");
    auto& player = object.AddComponent<SkeletonAnimation>();
    player.SetSkeleton(Lid());
    return player;
  }
  static std::string_view Shown(const SkeletonAnimation& player) {
    const int attachment = player.pose().attachments[0];
    return attachment < 0 ? std::string_view()
                          : player.skeleton()->attachments[static_cast<std::size_t>(attachment)].path;
  }
};

// The lid's bone object moves as the mix says: from "Shut" to "Lift" over 0.4 s, its picture swapped
// once the mix is half done.
TEST_F(SkeletonAnimationPlay, ACrossFadeBlendsThePosesAndSwapsPicturesAtTheThreshold) {
  SkeletonAnimation& player = Player();
  player.SetAnimation(0, "Shut", true);
  player.Advance(0.5f);
  TrackEntry* lift = player.SetAnimation(0, "Lift", false);
  ASSERT_NE(lift, nullptr);
  lift->mixDuration = 0.4f;
  lift->attachmentThreshold = 0.5f;
  Transform& lid = *player.FindBone("lid");
  player.Advance(0.1f);  // a quarter of the mix; Lift at 0.1 s is x 0.2
  EXPECT_NEAR(lid.localPosition().x, 0.25f * 0.2f, 1e-5f);
  EXPECT_EQ(Shown(player), "Lid/Shut");
  player.Advance(0.2f);  // three quarters; Lift at 0.3 s is x 0.6
  EXPECT_NEAR(lid.localPosition().x, 0.75f * 0.6f, 1e-5f);
  EXPECT_NEAR(lid.localEulerAngles().z, 0.75f * 27.0f, 1e-3f);
  EXPECT_EQ(Shown(player), "Lid/Open");
  player.Advance(0.2f);  // mixed in
  EXPECT_NEAR(lid.localPosition().x, 1.0f, 1e-5f);
  EXPECT_TRUE(player.Tracks().Previous(0).empty());
}

TEST_F(SkeletonAnimationPlay, AHardCutShowsTheNewPoseAtOnce) {
  SkeletonAnimation& player = Player();
  player.SetAnimation(0, "Shut", true);
  player.Advance(0.5f);
  TrackEntry* lift = player.SetAnimation(0, "Lift", false);
  lift->mixDuration = 0.0f;
  lift->attachmentThreshold = 1.0f;
  player.Advance(0.5f);
  EXPECT_NEAR(player.FindBone("lid")->localPosition().x, 1.0f, 1e-5f);
  EXPECT_EQ(Shown(player), "Lid/Open");
}

TEST_F(SkeletonAnimationPlay, TheSlotRendererTakesTheKeyedColourWithTheFrameClock) {
  SkeletonAnimation& player = Player();
  player.SetAnimation(0, "Glow", false)->mixDuration = 0.0f;
  RunFrames(30);  // half a second
  const Transform* slotObject = &player.FindBone("lid")->GetChild(0);
  const auto* renderer = slotObject->gameObject().GetComponent<SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_NEAR(renderer->color().g, 0.75f, 1e-3f);
  EXPECT_NEAR(renderer->color().a, 0.75f, 1e-3f);
}

// Posing runs every frame for every customer on screen: it must not touch the heap, also while an entry
// queued after a once entry takes over and fades in.
TEST_F(SkeletonAnimationPlay, FramesAllocateNothingWhilePosingAndMixing) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
  SkeletonAnimation& player = Player();
  player.SetAnimation(0, "Lift", false);
  player.AddAnimation(0, "Glow", true, 0.0f)->mixDuration = 0.3f;
  RunFrames(2);
  std::vector<std::size_t> perFrame;
  perFrame.reserve(150);
  for (int frame = 0; frame < 150; ++frame) {
    const testing_support::AllocationCounter count;
    world->Frame(testing_support::kFrame);
    perFrame.push_back(count.Count());
  }
  EXPECT_EQ(player.CurrentAnimation(0), "Glow");
  EXPECT_EQ(perFrame, std::vector<std::size_t>(150, 0));
}

}  // namespace
}  // namespace engine::anim
