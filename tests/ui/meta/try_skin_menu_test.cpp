/*
 * Checks the offer of a reward skin: what opening it spends, when its buttons appear, and which
 * step grants the skin. Open stores a reward id and a win level and has the UI manager show the
 * offer; RunTo then advances the animation to a given time. The button handlers and RewardSkin are
 * called directly, so granting is tested apart from any ad.
 */
#include "ui/meta/try_skin_menu.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "core/services/event_variables.h"
#include "engine/events/event_bus.h"
#include "engine/ui/image.h"
#include "skin_screens_fixture.h"

namespace {

using dm::TrySkinMenu;

class TrySkinTest : public skin_test::SkinScreensTest {
 protected:
  // The win level is set to 5 so that its reset to 0 can be seen. No frame runs here, so checks
  // right after Open see what the opening call did by itself.
  TrySkinMenu& Open(int skinReward) {
    Progress().SetSkinReward(skinReward);
    Progress().SetWinLevel(5);
    manager->ShowTrySkinMenu();
    return *manager->trySkinMenu;
  }
  // Frames until `seconds` after the opening.
  void RunTo(double seconds) {
    // Runs the difference between the target frame and those already run, rounding to the nearest
    // frame at 60 a second. RunTo(0.25) runs 15 frames and a following RunTo(0.45), frame 27, runs
    // 12 more. Times must not go backwards within a test.
    RunFrames(static_cast<int>(seconds * 60.0 + 0.5) - shownFrames);
    shownFrames = static_cast<int>(seconds * 60.0 + 0.5);
  }
  int shownFrames = 0;
};

TEST_F(TrySkinTest, OpeningShowsTheSkinAndSpendsTheWinProgressAtOnce) {
  TrySkinMenu& offer = Open(3);
  EXPECT_TRUE(offer.gameObject().activeSelf());
  EXPECT_EQ(offer.id, 3);
  EXPECT_EQ(offer.cupHeadImg->spritePath(), "CupHead/3");
  EXPECT_TRUE(logged.Has("show_try_skin_3"));
  EXPECT_EQ(StoredInt("skinReward"), -1);
  EXPECT_EQ(StoredInt("winLevel"), 0);

  EXPECT_FALSE(wallet->graphic->activeSelf()) << "the wallet steps aside while the offer is up";

  // Called directly, so the button's late appearance doesn't matter here.
  offer.PressedNoThankBtn();
  EXPECT_FALSE(offer.gameObject().activeSelf());
  EXPECT_TRUE(wallet->graphic->activeSelf()) << "and comes back";
  EXPECT_FALSE(Progress().HasSkin(3));
  EXPECT_EQ(Progress().SkinReward(), -1);
  EXPECT_EQ(&Open(1), &offer) << "built once and reused";
  EXPECT_EQ(offer.cupHeadImg->spritePath(), "CupHead/1");
}

TEST_F(TrySkinTest, TheTakeItButtonComesAtHalfASecondAndNoThanksOnlyAfterThreeAndAHalf) {
  TrySkinMenu& offer = Open(3);
  RunTo(0.25);
  EXPECT_NEAR(offer.bg->color().a, TrySkinMenu::kBackdropAlpha, 1e-3f);
  // Frame 27, three frames before the button starts to grow at half a second.
  RunTo(0.45);
  EXPECT_EQ(offer.takeItBtn->localScale().x, 0.0f);
  RunTo(1.05);
  EXPECT_NEAR(offer.takeItBtn->localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(offer.board->localScale().x, 1.0f, 1e-4f);
  // Frame 207, just before the skip button's start at frame 210.
  RunTo(3.45);
  EXPECT_EQ(offer.skipBtn->localScale().x, 0.0f) << "no way out during the first 3.5 s";
  RunTo(4.05);
  EXPECT_NEAR(offer.skipBtn->localScale().x, 1.0f, 1e-4f);
}

// Only the reward step grants the skin: pressing take-it with no ad to show leaves the offer open.
TEST_F(TrySkinTest, TheSkinIsGrantedOnlyByTheRewardStep) {
  TrySkinMenu& offer = Open(3);
  // Collects the values of each change-skin event in one flat list, so a second event would show
  // up as extra numbers.
  std::vector<int> announced;
  (void)world->events().Subscribe(*manager, dm::EventVariables::ChangeSkin,
                                  [&announced](const engine::EventArgs& e) {
                                    for (const engine::EventValue& value : e.list)
                                      announced.push_back(std::get<int>(value));
                                  });
  offer.PressedTakeItBtn();
  // One second of frames, so a grant that came late would be noticed too.
  RunFrames(60);
  EXPECT_FALSE(Progress().HasSkin(3));
  EXPECT_TRUE(offer.gameObject().activeSelf());
  EXPECT_TRUE(announced.empty());

  offer.RewardSkin();  // what the rewarded ad's completion runs
  EXPECT_TRUE(Progress().HasSkin(3));
  EXPECT_EQ(StoredInt("skinUsing"), 3);
  EXPECT_TRUE(logged.Has("reward_skin_3"));
  // Kind 0, a cup, followed by the skin's id, announced exactly once.
  EXPECT_EQ(announced, (std::vector<int>{0, 3}));
  EXPECT_FALSE(offer.gameObject().activeSelf());
}

TEST_F(TrySkinTest, WithNoSkinToOfferItStaysClosedAndChangesNothing) {
  // The catalogue holds ids 0 to 3, so 4 is the first that names no skin.
  for (const int reward : {-1, 4}) {  // none, and one past the catalogue
    TrySkinMenu& offer = Open(reward);
    EXPECT_FALSE(offer.gameObject().activeSelf()) << reward;
    EXPECT_EQ(StoredInt("winLevel"), 5) << reward;
    EXPECT_EQ(StoredInt("skinReward"), reward) << reward;
    // Even the reward step must do nothing when no valid skin is on offer: skin 0 stays on.
    offer.RewardSkin();
    EXPECT_EQ(Progress().SkinUsing(), 0) << reward;
  }
  EXPECT_FALSE(logged.HasPrefix("show_try_skin_"));
  EXPECT_FALSE(logged.HasPrefix("reward_skin_"));
}

}  // namespace
