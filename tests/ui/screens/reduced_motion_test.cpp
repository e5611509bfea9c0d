/*
 * Runs the same popup and coin scenarios with reduced motion off and on, to show that the setting
 * changes what is drawn but not when things finish. SetUp stores the parameter in UserConfig
 * before a tween is started. The tests then count frames up to the callbacks and the coin booking,
 * which must match in both runs, and compare scales and positions, which must differ.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/economy_menu_layout.h"
#include "ui/screens/popup_motion.h"

namespace {

using dm::UserConfig;

// What the player sees of a popup's opening and a coin fly-in, with reduced motion on or off.
class ReducedMotionTest : public testing_support::WorldTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    UserConfig::Instance().Init();
    UserConfig::Instance().SetReducedMotion(GetParam());
    dm::RegisterCoinTemplate(world->resources());
  }
  dm::test::TempFolder folder;
};

TEST_P(ReducedMotionTest, PopupsStandAtFullSizeAtOnceAndOpenAndCloseOnTheSameTimes) {
  const bool reduced = GetParam();
  engine::GameObject& popup = world->CreateUiObject("Popup");
  engine::GameObject& body = world->CreateUiObject("Body", &popup.transform());
  int openedAtFrame = -1;
  // The callback notes the frame number rather than a flag, so the exact length of the opening can
  // be checked afterwards.
  dm::popup_motion::Open(nullptr, body.transform()).OnComplete(popup, [&] {
    openedAtFrame = world->time().frameCount;
  });
  const int start = world->time().frameCount;
  std::vector<float> scales;
  for (int frame = 0; frame < 40; ++frame) {
    RunFrames(1);
    scales.push_back(body.transform().localScale().x);
  }
  EXPECT_EQ(openedAtFrame - start, 30) << "the opening ends after 0.5 s either way";
  // The samples are taken after 1, 11 and 26 frames, all before the end at frame 30. Comparing
  // with `reduced` checks both runs in one line: exactly 1 with the setting on, anything else with
  // it off.
  for (const float scale : {scales[0], scales[10], scales[25]})
    EXPECT_EQ(scale == 1.0f, reduced) << "only reduced motion stands still at full size";
  bool closed = false;
  dm::popup_motion::Close(popup, nullptr, body.transform(), [&closed] { closed = true; });
  RunFrames(1);
  EXPECT_EQ(body.transform().localScale().x == 0.0f, reduced) << "gone at once, or shrinking";
  // Fourteen frames have now run, one short of the 15 that make 0.25 s; two more take it past the
  // end.
  RunFrames(13);
  EXPECT_FALSE(closed);
  RunFrames(2);
  EXPECT_TRUE(closed) << "the close completes after 0.25 s either way";
}

TEST_P(ReducedMotionTest, CoinsAreBookedOnTheSameTimesAndOnlyMoveWithoutReducedMotion) {
  const bool reduced = GetParam();
  UserConfig::Instance().SetCoin(100);
  dm::EconomyMenu& wallet = dm::AddEconomyMenu(*world);
  RunFrames(1);
  engine::GameObject& origin = world->CreateUiObject("Origin");
  origin.transform().SetPosition({300.0f, 400.0f, 0.0f});
  bool lastLanded = false;
  engine::GameObject& owner = world->CreateObject("Owner");
  wallet.AddGold(15, &origin.transform(), {owner, [&lastLanded] { lastLanded = true; }});
  RunFrames(2);
  // The coins are held through Ref, so one that is destroyed after landing reads as null in the
  // loop below instead of dangling.
  std::vector<engine::Ref<engine::GameObject>> coins;
  std::vector<glm::vec3> startPositions;
  for (int i = 0; i < wallet.transform().childCount(); ++i) {
    engine::GameObject& child = wallet.transform().GetChild(i).gameObject();
    if (child.activeSelf() && child.Name().size() <= 2) {  // the flying coins are named "1" to "10"
      coins.emplace_back(child);
      startPositions.push_back(child.transform().position());
    }
  }
  ASSERT_EQ(coins.size(), 10u);
  EXPECT_EQ(coins.back()->transform().localScale().x == 1.0f, reduced) << "the last coin pops in later";
  int bookedAtFrame = -1;
  int landedAtFrame = -1;
  bool moved = false;
  // Counting starts at 3 because two frames have already run since AddGold, so `frame` is the
  // number of frames since the call.
  for (int frame = 3; frame <= 70; ++frame) {
    RunFrames(1);
    // The total goes from 100 to 115 when the gold is booked; the test for a negative value keeps
    // the first such frame.
    if (bookedAtFrame < 0 && UserConfig::Instance().Coin() == 115) bookedAtFrame = frame;
    if (landedAtFrame < 0 && lastLanded) landedAtFrame = frame;
    for (std::size_t i = 0; i < coins.size(); ++i) {
      const engine::GameObject* coin = coins[i].Get();
      if (coin && coin->activeSelf() && coin->transform().position() != startPositions[i]) moved = true;
    }
  }
  EXPECT_EQ(bookedAtFrame, 36) << "booked as the first coin lands, 0.6 s after the call";
  // From the first landing at 36 to the tenth at 63 is 27 frames over nine gaps, so the coins land
  // 3 frames, or 0.05 s, apart.
  EXPECT_EQ(landedAtFrame, 63) << "the callback as the tenth lands, 1.05 s after the call";
  EXPECT_EQ(moved, !reduced);
}

INSTANTIATE_TEST_SUITE_P(Motion, ReducedMotionTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& motion) {
                           // The names replace the default numeric suffixes, so a failure report
                           // says which motion setting was in use.
                           return motion.param ? "Reduced" : "Full";
                         });

}  // namespace
