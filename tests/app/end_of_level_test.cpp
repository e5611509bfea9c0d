/*
 * Plays the real game scene on a fixed clock from the entrance to the win or lose screen and on to
 * the next level. Start sets the level and builds the scene, ServeScoredAs covers the cup with a
 * chosen score, and the tests count frames until screens, sounds and animations change. Timings
 * are written as frames at 60 per second, so 0.25 s is 15 frames. Tests with a table call Fresh
 * before each case to get a new world, while the folder, the audio and the review service stay the
 * same.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_scenes.h"
#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "core/services/object_pool.h"
#include "core/services/sound_manager.h"
#include "core/services/sound_templates.h"
#include "drink/machine.h"
#include "engine/anim/skeleton_library.h"
#include "engine/audio/audio_clip_store.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "level/character.h"
#include "level/cut_scene_manager.h"
#include "level/ingame_manager.h"
#include "sdk/review/local_review_service.h"
#include "support/temp_folder.h"
#include "ui/meta/try_skin_menu.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/lose_menu.h"
#include "ui/screens/notice_panel.h"
#include "ui/screens/rate_panel.h"
#include "ui/screens/result_menu.h"
#include "ui/screens/ui_manager.h"
#include "ui/screens/win_menu.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The real game scene, with sound (its clips named) and the local review service, on the fixed clock.
class EndOfLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    // The audio device, the clips and the review service are members of the fixture and are only
    // attached, so one set serves every world that Fresh creates.
    world->services().Attach(device);
    world->services().Attach(clips);
    world->services().Attach(review);
    input = &world->AddService(std::make_unique<engine::Input>());
    input->SetScreenSize({1080.0f, 1920.0f});
    world->AddService(std::make_unique<engine::ui::EventSystem>(*world, *input));
    // The customers' and the door's skeletons, without pictures: no drawing here.
    world->services().Add(
        std::make_unique<engine::anim::SkeletonLibrary>(std::filesystem::path(DM_ASSETS_DIR) / "anim", nullptr));
    dm::RegisterSoundTemplates(world->resources());
    // The progress reads its values from the preferences set above, so Init comes after them and
    // before any test sets a level.
    dm::UserConfig::Instance().Init();
    dm::app::RegisterGameTemplates(world->resources(), DM_ASSETS_DIR);
    dm::app::AddGameManager(*world, std::filesystem::path(DM_ASSETS_DIR) / "catalog");
  }
  void TearDown() override {
    // The world goes before the physics; member destruction on its own would take them the other
    // way round.
    world.reset();
    physics.reset();
  }
  // A new world for the next case of a table.
  void Fresh() {
    // The old world has to be gone before SetUp runs again. The new one opens the same progress.db
    // in the same folder, which is why tests set their level for each case and compare coins as
    // differences.
    TearDown();
    world = std::make_unique<engine::World>();
    physics = std::make_unique<engine::PhysicsWorld2D>(*world);
    SetUp();
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) world->Frame(kFrame);
  }
  template <class Pred>
  int RunUntil(Pred done, int limit = 2000) {
    int frames = 0;
    while (!done() && frames < limit) {
      world->Frame(kFrame);
      ++frames;
    }
    return frames;
  }
  // Builds the scene on `level`; returns the frames until the in-level screen is shown.
  int Start(int level) {
    // The level is set before the scene is built, because building it starts the load.
    dm::UserConfig::Instance().SetCurLevel(level);
    dm::app::BuildGameScene(*world);
    return RunUntil([] { return IsActive(dm::UIManager::Instance().ingameMenu); });
  }
  template <class Screen>
  static bool IsActive(const engine::Ref<Screen>& screen) {
    return screen && screen->gameObject().activeInHierarchy();
  }
  // Serves the drink as it is, with `result` in place of its score; returns the frames until drinking
  // starts (the result popup opens).
  int ServeScoredAs(float result) {
    dm::IngameManager& run = dm::IngameManager::Instance();
    // The handler is replaced before the cup is covered, so the chosen score is in place when the
    // run ends. The result is captured by value because the handler can run after this function's
    // argument is gone.
    run.onDrinkScored = {run, [&run, result](float) { run.result = result; }};
    run.machine->Cover();
    return RunUntil([] { return IsActive(dm::UIManager::Instance().resultMenu); });
  }
  [[nodiscard]] std::string LastSound() const {
    const dm::SoundManager* sounds = dm::SoundManager::Existing();
    // Gives an empty string while there is no sound manager, so a comparison fails instead of
    // crashing.
    return sounds ? std::string(sounds->sound()->LastStartedClipName()) : std::string();
  }
  static std::string_view Animation(int theme) {
    // Themes count from 1 and the list from 0; at() throws for a theme without a customer.
    const dm::Character* customer = dm::CutSceneManager::Instance().characters.at(theme - 1).Get();
    return customer->animationPlayer->CurrentAnimation(0);
  }

  dm::test::TempFolder folder;
  // The device, the clips and the review service are declared before the world, so they are still
  // there when it is destroyed.
  engine::AudioDevice device;
  engine::AudioClipStore clips{device, DM_ASSETS_DIR};
  sdk::LocalReviewService review;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PhysicsWorld2D> physics = std::make_unique<engine::PhysicsWorld2D>(*world);
  engine::Input* input = nullptr;
};

// One level's entrance: when its screen opens, and what is heard on the way.
struct EntranceCase {
  int level;
  int framesToScreen;     // level load (first frame) to the in-level screen
  const char* talkSound;  // what the customer says at 2.6 s, or "" without an entrance
};

TEST_F(EndOfLevel, TheInLevelScreenOpensAfterATheme_sEntranceOrAQuarterSecondAfterTheLoad) {
  // 5.35 s of entrance + 0.25 s of set-up = 336 frames; 0.25 s = 15 frames (one more for the load frame).
  const EntranceCase cases[] = {{1, 337, "CatTalk"}, {2, 16, ""}, {6, 337, "Talking"}, {11, 337, "Talking"}};
  for (const EntranceCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Fresh();
    dm::UserConfig::Instance().SetCurLevel(c.level);
    dm::app::BuildGameScene(*world);
    // An empty sound name marks a level without an entrance, where only the time to the screen is
    // checked.
    if (*c.talkSound != '\0') {
      RunFrames(1 + 157);  // 0.1 + 1 + 1.5 s into the entrance, and a frame for the sound to start
      EXPECT_EQ(LastSound(), c.talkSound);
      EXPECT_EQ(dm::CutSceneManager::Instance().bubbleChat->localScale().x, 0.0f) << "it grows after 0.1 s";
      // Half a second covers the 0.1 s delay and the growth of the bubble to full size.
      RunFrames(30);
      EXPECT_NEAR(dm::CutSceneManager::Instance().bubbleChat->localScale().x, 1.0f, 1e-4f);
      EXPECT_EQ(dm::CutSceneManager::Instance().bgBlurRend->color().a, 0.0f) << "the customer is in view";
      // For 337 frames this runs 337 - 1 - 157 - 30 - 2 = 147, which makes 335 in all. The screen
      // must still be closed then and open two frames later.
      RunFrames(c.framesToScreen - 1 - 157 - 30 - 2);
      EXPECT_FALSE(IsActive(dm::UIManager::Instance().ingameMenu)) << "not before its time";
      RunFrames(2);
    } else {
      RunFrames(c.framesToScreen);
    }
    EXPECT_TRUE(IsActive(dm::UIManager::Instance().ingameMenu));
    // The blur is clear while the customer is being watched and at its full strength once the
    // in-level screen is up.
    EXPECT_NEAR(dm::CutSceneManager::Instance().bgBlurRend->color().a, dm::CutSceneManager::kBlurAlpha,
                1e-4f);
  }
}

TEST_F(EndOfLevel, TheResultPopupStaysForTheDrinkAndTheReactionAndGoesJustBeforeTheEndScreen) {
  // One score on each side of the winning mark of 80, since both outcomes must take the same time.
  for (const float result : {30.0f, 85.0f}) {
    SCOPED_TRACE(result);
    Fresh();
    Start(2);
    ServeScoredAs(result);
    dm::UIManager& screens = dm::UIManager::Instance();
    // ServeScoredAs returns in the frame the popup opens, so the count starts with the drinking:
    // 240 frames are 4 s.
    const int shownFor = RunUntil([&screens] { return !IsActive(screens.resultMenu); });
    EXPECT_EQ(shownFor, 240) << "2 s of drinking and 2 s of reaction";
    const bool won = result >= 80.0f;
    EXPECT_EQ(IsActive(screens.winMenu), won) << "opened in the frame the popup went";
    EXPECT_EQ(IsActive(screens.loseMenu), !won);
  }
}

// What the customer does for one score, as seen at the reaction and a second after it.
struct OutcomeCase {
  int level;
  float result;
  const char* sound;      // at the reaction
  const char* firstPose;  // the customer's animation then
  const char* laterPose;  // a second later
  bool confetti;
};

TEST_F(EndOfLevel, TheOutcomeFollowsTheResultAndTheTheme) {
  // 80 wins and 79.9 loses, so the score is not rounded before it is compared. Level 2 loses with
  // plain crying, while levels 7 and 11 go through Transition first.
  const OutcomeCase cases[] = {
      {2, 80.0f, "Burp", "Win", "Win", true},
      {11, 79.0f, "MonsterRoar", "Transition", "Lose", false},
      {7, 79.9f, "MonsterRoar", "Transition", "Lose", false},
      {2, 79.0f, "CatCry", "Lose", "Lose", false},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " result " + std::to_string(c.result));
    Fresh();
    Start(c.level);
    ServeScoredAs(c.result);
    // CurrentTheme follows the level that Start has set, and its number is what Animation expects.
    const auto theme = static_cast<int>(dm::CutSceneManager::CurrentTheme());
    EXPECT_EQ(Animation(theme), "Drink");
    // 2 s of drinking are 120 frames; one more lets the reaction begin.
    RunFrames(121);
    EXPECT_EQ(LastSound(), c.sound);
    EXPECT_EQ(Animation(theme), c.firstPose);
    const engine::Template* confetti = dm::GameManager::LoadAsset(dm::CutSceneManager::kConfettiPath);
    ASSERT_NE(confetti, nullptr);
    // Counts the pieces the pool has handed out, so a loss must show none at all.
    EXPECT_EQ(dm::ObjectPool::CountSpawned(*confetti), c.confetti ? 1 : 0);
    // 0.1 s is 6 frames, and two more give the second sound time to start.
    RunFrames(8);
    if (c.confetti) {
      EXPECT_EQ(LastSound(), "Confetti") << "0.1 s after the burp";
    }
    // 8 + 52 = 60 frames, a full second after the reaction. By then Transition has given way to
    // Lose.
    RunFrames(52);
    EXPECT_EQ(Animation(theme), c.laterPose);
  }
}

// Level 35 is the last. Winning it moves the progress to 36, for which there is nothing to load.
TEST_F(EndOfLevel, NextAfterTheLastLevelTellsThatMoreAreComingAndLoadsNothing) {
  Start(35);
  ServeScoredAs(90.0f);
  dm::UIManager& screens = dm::UIManager::Instance();
  RunUntil([&screens] { return IsActive(screens.winMenu); });
  EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), 36);
  // Kept to compare addresses later: loading would put another level object in its place.
  const dm::LevelController* level = dm::GameManager::Instance().currentLevel.Get();
  screens.winMenu->PressedNextBtn();
  RunFrames(2);
  ASSERT_TRUE(IsActive(screens.noticeMenu));
  EXPECT_EQ(screens.noticeMenu->content, "We are updating more levels. Please wait");
  EXPECT_TRUE(IsActive(screens.winMenu)) << "the win screen stays";
  EXPECT_EQ(dm::GameManager::Instance().currentLevel.Get(), level) << "no level is loaded";
}

// Goes through three losses in a row: a replay, a skip to the last level, and a skip past it.
TEST_F(EndOfLevel, ReplayAndSkipOnTheLoseScreen) {
  Start(34);
  ServeScoredAs(20.0f);
  dm::UIManager& screens = dm::UIManager::Instance();
  RunUntil([&screens] { return IsActive(screens.loseMenu); });
  screens.loseMenu->PressedReplayBtn();
  EXPECT_FALSE(IsActive(screens.loseMenu));
  EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), 34) << "replay keeps the level";
  RunUntil([&screens] { return IsActive(screens.ingameMenu); });
  ServeScoredAs(20.0f);
  RunUntil([&screens] { return IsActive(screens.loseMenu); });
  // Pressing the button only asks for the ad. The reward is a separate call, made directly below
  // in place of a watched ad.
  screens.loseMenu->PressedSkipBtn();
  RunFrames(30);
  EXPECT_TRUE(IsActive(screens.loseMenu)) << "no rewarded ad was watched: nothing changes";
  screens.loseMenu->SkipReward();
  // From 34 to 35 there is still a level to load, so the lose screen closes and play goes on.
  EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), 35);
  EXPECT_FALSE(IsActive(screens.loseMenu));
  RunUntil([&screens] { return IsActive(screens.ingameMenu); });
  ServeScoredAs(20.0f);
  RunUntil([&screens] { return IsActive(screens.loseMenu); });
  screens.loseMenu->SkipReward();
  // The skip past the end is still saved, for both the current and the best level, although no
  // level follows.
  EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), 36);
  EXPECT_EQ(dm::UserConfig::Instance().BestLevel(), 36);
  RunFrames(2);
  EXPECT_TRUE(IsActive(screens.noticeMenu)) << "past the last level";
  EXPECT_TRUE(IsActive(screens.loseMenu)) << "and the lose screen stays under it";
}

TEST_F(EndOfLevel, ANewLoadEndsTheEntranceUnderWayAndAGoneManagerEndsItsScenes) {
  dm::UserConfig::Instance().SetCurLevel(1);
  dm::app::BuildGameScene(*world);
  // 1.5 s into an entrance that lasts 5.35 s, so the load below interrupts it half-way.
  RunFrames(90);  // the door is open, the cat is in view
  dm::CutSceneManager& scenes = dm::CutSceneManager::Instance();
  ASSERT_TRUE(scenes.characters[0]->gameObject().activeSelf());
  dm::UserConfig::Instance().SetCurLevel(2);
  dm::GameManager::Instance().LoadLevel();
  // Checked without running a frame: the load itself has to clear away the old entrance.
  EXPECT_FALSE(scenes.characters[0]->gameObject().activeSelf()) << "the quiet set-up";
  EXPECT_EQ(scenes.doorAnimation->CurrentAnimation(0), "Close_Idle");
  dm::UIManager& screens = dm::UIManager::Instance();
  // 15 frames and not the 16 seen elsewhere, because the load has already happened before the
  // count starts.
  EXPECT_EQ(RunUntil([&screens] { return IsActive(screens.ingameMenu); }), 15);
  // 90 + 15 + 70 = 175 frames since the first load. The bubble of an uninterrupted entrance starts
  // to grow soon after frame 158, so a leftover one would be visible by now.
  RunFrames(70);  // when the old entrance would have shown its bubble
  EXPECT_EQ(scenes.bubbleChat->localScale().x, 0.0f) << "the old entrance is over";
  EXPECT_EQ(scenes.doorAnimation->CurrentAnimation(0), "Close_Idle");
  EXPECT_FALSE(scenes.characters[0]->gameObject().activeSelf());
  ServeScoredAs(90.0f);
  // Removes the manager while the customer is still drinking. The drink and the reaction need 240
  // frames, so 300 are enough to show that nothing continues them.
  world->DestroyImmediate(scenes.gameObject());
  RunFrames(300);  // the drink would have ended by now
  EXPECT_FALSE(IsActive(screens.winMenu)) << "the scenes went with their manager";
}

// A win on one level and the texts the screen has to show for it.
struct WinCase {
  int level;
  float result;
  const char* coins;
  const char* bonus;
  const char* match;
  bool ratingOpens;  // best level 2, 7, 12 ... and not rated yet
};

TEST_F(EndOfLevel, TheWinScreenPaysForTheLevelShowsTheMatchAndAdvances) {
  // Coins are 5 x level + 10, so level 6 gives 40 and 120 with the ad. Level 18 reaches exactly
  // 100, and level 30 would give 160 but is held at 100. The match rounds halves to the even
  // number: 72.5 shows 72% and 73.5 shows 74%.
  const WinCase cases[] = {
      {1, 72.5f, "+15", "+45", "72%", true},
      {6, 73.5f, "+40", "+120", "74%", true},
      {18, 100.0f, "+100", "+300", "100%", false},
      {30, 80.0f, "+100", "+300", "80%", false},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Fresh();
    Start(c.level);
    // The score is set directly and the screen opened by hand, so the drink and the reaction are
    // left out.
    dm::IngameManager::Instance().result = c.result;
    // Earlier cases may have left coins in the wallet, so only the difference counts.
    const int coinsBefore = dm::UserConfig::Instance().Coin();
    dm::UIManager& screens = dm::UIManager::Instance();
    screens.ShowWinMenu();
    dm::WinMenu& win = *screens.winMenu;
    EXPECT_EQ(win.levelTxt->text(), "Level " + std::to_string(c.level));
    EXPECT_EQ(win.coinTxt->text(), c.coins);
    EXPECT_EQ(win.coinRewardTxt->text(), c.bonus);
    EXPECT_EQ(win.matchTxt->text(), c.match);
    // The bar is 365 wide at a full match; at 72.5 it is 365 x 0.725 = 264.625. It uses the exact
    // score, not the rounded text.
    EXPECT_FLOAT_EQ(win.matchRect->sizeDelta().x, 365.0f * c.result / 100.0f);
    EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), c.level + 1);
    EXPECT_EQ(IsActive(screens.rateMenu), c.ratingOpens);
    RunFrames(200);  // the backdrop fades in, then the coins fly into the wallet
    EXPECT_EQ(dm::UserConfig::Instance().Coin() - coinsBefore, dm::WinMenu::CoinBonusFor(c.level));
    // Called twice on purpose: the second call must pay nothing. On level 1 the total is 15 + 45 =
    // 60, four times the base coins.
    win.CoinBonusReward();
    win.CoinBonusReward();
    RunFrames(200);
    EXPECT_EQ(dm::UserConfig::Instance().Coin() - coinsBefore, 4 * dm::WinMenu::CoinBonusFor(c.level))
        << "the ad bonus is three times the coins, once";
    win.PressedRetryBtn();
    // Showing the screen had already moved the level on, so retry has to take that step back.
    EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), c.level) << "retry plays the won level again";
    EXPECT_FALSE(IsActive(screens.winMenu));
  }
}

TEST_F(EndOfLevel, TheFifthWinOpensTheTrySkinOfferASecondIn) {
  Start(3);
  dm::UserConfig& progress = dm::UserConfig::Instance();
  // With the rating marked as given, its popup stays closed and cannot get in the way of the
  // offer.
  progress.SetRate(true);
  dm::UIManager& screens = dm::UIManager::Instance();
  for (int win = 1; win <= 5; ++win) {
    SCOPED_TRACE("win " + std::to_string(win));
    dm::IngameManager::Instance().result = 90.0f;
    screens.ShowWinMenu();
    EXPECT_TRUE(screens.winMenu->rewardObj->activeSelf()) << "a cup is being earned";
    // A value of 0 or more means that a cup has been picked for the player to work towards.
    EXPECT_GE(progress.SkinReward(), 0);
    // The offer is due after 1 s, or 60 frames. It is checked at 55 and 65, just before and just
    // after.
    RunFrames(55);
    EXPECT_FALSE(IsActive(screens.trySkinMenu));
    RunFrames(10);
    EXPECT_EQ(IsActive(screens.trySkinMenu), win == 5);
    // Retry returns to level 3, so each of the five wins counts on the same level.
    screens.winMenu->PressedRetryBtn();
    RunFrames(30);
  }
}

TEST_F(EndOfLevel, TheRatingPopupOpensOnceAndAGoodRatingAsksForTheReviewDialog) {
  Start(2);
  dm::UIManager& screens = dm::UIManager::Instance();
  dm::IngameManager::Instance().result = 90.0f;
  // Showing the win screen advances the level from 1 to 2, and 2 is the first best level at which
  // the rating is asked for.
  dm::UserConfig::Instance().SetCurLevel(1);
  screens.ShowWinMenu();
  ASSERT_TRUE(IsActive(screens.rateMenu));
  dm::RatePanel& rate = *screens.rateMenu;
  rate.PressedStarBtn(3);
  // The stars are counted as well as checked singly: a rating of 3 lights entries 0 to 2 and
  // leaves entry 3 dark.
  int lit = 0;
  for (const auto& star : rate.stars) lit += star->activeSelf() ? 1 : 0;
  EXPECT_EQ(lit, 3);
  EXPECT_TRUE(rate.stars[2]->activeSelf());
  EXPECT_FALSE(rate.stars[3]->activeSelf());
  // A second press replaces the first choice, so the rating sent is 4.
  rate.PressedStarBtn(4);
  rate.PressedRateBtn();
  EXPECT_TRUE(dm::UserConfig::Instance().Rate());
  // A second for the popup to close and for the review service to answer.
  RunFrames(60);
  EXPECT_FALSE(IsActive(screens.rateMenu));
  EXPECT_EQ(review.FlowsLaunched(), 1) << "four stars ask for the review dialog";
  // Back on level 1 with the rating not yet given, the same screen does not ask again.
  dm::UserConfig::Instance().SetRate(false);
  screens.winMenu->PressedRetryBtn();
  screens.ShowWinMenu();
  EXPECT_FALSE(IsActive(screens.rateMenu));
}

}  // namespace
