/*
 * Tests how player progress is loaded, changed and saved. Init reads the store, setters write
 * through to it at once, and a restart on the same file shows what really persisted. The current
 * level is the exception: only the best level is kept, and the next session begins there. Init
 * must run before the properties are used.
 */
#include "core/progress/user_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress/gameplay_variables.h"
#include "core/progress/local_date_text.h"
#include "core/progress/progress_game.h"
#include "engine/prefs/prefs.h"
#include "support/temp_folder.h"

namespace dm {
namespace {

using Keys = GameplayVariables;
using dm::test::Game;
using std::chrono::system_clock;

TEST(UserConfig, AFreshInstallStartsWithTheDefaultsAndSkinZero) {
  Game game;
  UserConfig& config = game.Config();
  config.Init();

  EXPECT_EQ(config.BestLevel(), 1);
  EXPECT_EQ(config.CurLevel(), 1);
  EXPECT_EQ(config.Coin(), 0);
  EXPECT_TRUE(config.Sound() && config.Music() && config.Vibrate() && config.HasAds());
  EXPECT_TRUE(config.CanShowStarterPack() && config.CanShowRewardDecor());
  EXPECT_FALSE(config.Rate());
  EXPECT_EQ(config.SkinReward(), 4);
  for (const int zero : {config.SkinUsing(), config.ToiletUsing(), config.DailyLogin(), config.TotalSpend(),
                         config.TotalEarn(), config.WinLevel(), config.AmountShowSticker(),
                         config.RetendDay(), config.DayPlayed(), config.amountPlay}) {
    EXPECT_EQ(zero, 0);
  }
  EXPECT_TRUE(config.HasSkin(0));
  // Memory holds two zeros while the store holds one, so the duplicate is gone after the next
  // start.
  EXPECT_EQ(config.SkinOwned(), (std::vector<int>{0, 0}));  // granted once, then read back from the store
  EXPECT_EQ(game.Store().GetString(Keys::skinOwned), "AQAAAAA=");
  EXPECT_EQ(game.Store().GetInt(Keys::IsFirstPlay), 1);
  // Loading the default best level is not progress and must not be reported.
  EXPECT_TRUE(game.reporter.levels.empty());
}

// Each setter gets a value different from its default, so a property that was not saved cannot
// pass by accident.
TEST(UserConfig, EveryPropertyIsStoredAtOnceAndLoadedOnTheNextStart) {
  Game game;
  game.Config().Init();
  UserConfig& config = game.Config();
  config.SetCoin(250);
  config.SetSound(false);
  config.SetMusic(false);
  config.SetVibrate(false);
  config.SetRate(true);
  config.SetHasAds(false);
  config.SetCanShowStarterPack(false);
  config.SetCanShowRewardDecor(false);
  config.SetSkinUsing(3);
  config.SetToiletUsing(2);
  config.SetDailyLogin(5);
  config.SetTotalSpend(40);
  config.SetTotalEarn(90);
  config.SetSkinReward(-1);
  config.SetWinLevel(2);
  config.SetAmountShowSticker(6);
  config.SetRetendDay(8);
  config.SetDayPlayed(9);
  // A plain public field with no setter, so nothing saves it and it is back to 0 after the
  // restart.
  config.amountPlay = 3;

  // Booleans land as 1 and 0, which other readers of the store rely on.
  EXPECT_EQ(game.Store().GetInt(Keys::sound, -1), 0);
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(game.Store().GetInt(Keys::rate, -1), 1);

  game.Restart();
  // Restart destroys the old progress object, which leaves the config reference above dangling, so
  // the object has to be fetched again.
  const UserConfig& loaded = game.Config();
  EXPECT_EQ(loaded.Coin(), 250);
  EXPECT_FALSE(loaded.Sound() || loaded.Music() || loaded.Vibrate() || loaded.HasAds());
  EXPECT_FALSE(loaded.CanShowStarterPack() || loaded.CanShowRewardDecor());
  EXPECT_TRUE(loaded.Rate());
  EXPECT_EQ(loaded.SkinUsing(), 3);
  EXPECT_EQ(loaded.ToiletUsing(), 2);
  EXPECT_EQ(loaded.DailyLogin(), 5);
  EXPECT_EQ(loaded.TotalSpend(), 40);
  EXPECT_EQ(loaded.TotalEarn(), 90);
  EXPECT_EQ(loaded.SkinReward(), -1);
  EXPECT_EQ(loaded.WinLevel(), 2);
  EXPECT_EQ(loaded.AmountShowSticker(), 6);
  EXPECT_EQ(loaded.RetendDay(), 8);
  EXPECT_EQ(loaded.DayPlayed(), 9);
  EXPECT_EQ(loaded.amountPlay, 0);
  EXPECT_EQ(loaded.SkinOwned(), (std::vector<int>{0}));  // not a first start any more
}

// The test is equality with 1, not non-zero: a stored 2 or -1 reads as false even though sound and
// music default to true.
TEST(UserConfig, BooleansAreTrueOnlyWhenTheStoredIntegerIsOne) {
  Game game;
  game.Store().SetInt(Keys::sound, 2);
  game.Store().SetInt(Keys::music, -1);
  game.Store().SetInt(Keys::rate, 1);
  game.Store().SetString(Keys::vibrate, "1");  // not an integer at all: the default holds
  game.Config().Init();
  EXPECT_FALSE(game.Config().Sound());
  EXPECT_FALSE(game.Config().Music());
  EXPECT_TRUE(game.Config().Rate());
  EXPECT_TRUE(game.Config().Vibrate());
}

TEST(UserConfig, RetendDayAndDayPlayedAreReadFromTheStoreEachTime) {
  Game game;
  game.Config().Init();
  // Written directly to the store after Init, so a value cached at load time would fail the
  // checks.
  game.Store().SetInt(Keys::retendDay, 11);
  game.Store().SetInt(Keys::dayPlayed, 12);
  EXPECT_EQ(game.Config().RetendDay(), 11);
  EXPECT_EQ(game.Config().DayPlayed(), 12);
}

TEST(UserConfig, RaisingTheCurrentLevelRaisesAndReportsTheBestLevelOnly) {
  Game game;
  game.Store().SetInt(Keys::bestLevel, 3);
  game.Config().Init();
  UserConfig& config = game.Config();
  // The session starts at the stored best level.
  ASSERT_EQ(config.CurLevel(), 3);

  config.SetCurLevel(5);
  EXPECT_EQ(config.BestLevel(), 5);
  EXPECT_EQ(game.Store().GetInt(Keys::bestLevel), 5);
  // The report carries the level just completed, so reaching level 5 sends "4".
  EXPECT_EQ(game.reporter.levels, (std::vector<std::string>{"4"}));

  // Going back to 2 leaves the best level alone, and returning to 5 only equals it, so neither
  // step sends a second report.
  config.SetCurLevel(2);
  config.SetCurLevel(5);
  EXPECT_EQ(config.CurLevel(), 5);
  EXPECT_EQ(config.BestLevel(), 5);
  EXPECT_EQ(game.reporter.levels.size(), 1u);

  // Leaves the current level below the best, to show that the 2 is lost on restart and play
  // resumes at 5.
  config.SetCurLevel(2);
  game.Restart();
  EXPECT_EQ(game.Config().CurLevel(), 5);
  EXPECT_EQ(game.Config().BestLevel(), 5);
}

TEST(UserConfig, WorksWithoutReporterCatalogueOrClock) {
  dm::test::TempFolder folder;
  engine::Prefs prefs(folder / "progress.db");
  // Empty links leave out the reporter, the prices and the clock, and each must be optional.
  UserConfig config(prefs, {});
  config.Init();
  config.SetCurLevel(4);
  EXPECT_EQ(prefs.GetInt(Keys::bestLevel), 4);
  // No days are claimed yet, so the bonus is offered without looking at a date. With no catalogue
  // there is no skin to try or buy.
  EXPECT_TRUE(config.CanShowDailyBonus());
  EXPECT_FALSE(config.CanShowTrySkin());
  EXPECT_FALSE(config.CanBuyAllSkin());
  // The system date is read before and after Today(), so the test also passes when midnight falls
  // between the calls.
  const auto before = ToLocalDateTime(system_clock::now()).date;
  const auto today = config.Today();
  EXPECT_TRUE(today == before || today == ToLocalDateTime(system_clock::now()).date);
}

}  // namespace
}  // namespace dm
