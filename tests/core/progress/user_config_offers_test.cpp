/*
 * Tests what progress offers the player: the daily bonus, and skins to try or buy. Cases prepare
 * the store, call Init, then ask a question and check the answer along with what was stored,
 * reported or logged. The clock and the prices come from the Game helper, which progress consults
 * through callbacks, so a test can move time forward without a restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress/gameplay_variables.h"
#include "core/progress/progress_game.h"
#include "core/progress/user_config.h"
#include "support/captured_log.h"

namespace dm {
namespace {

using namespace std::chrono_literals;
using Keys = GameplayVariables;
using dm::test::CapturedLog;
using dm::test::Game;
using dm::test::LocalTime;

// The clock of every daily-bonus case: mid-afternoon on 4 March 2024, local time.
constexpr const char* kToday = "2024-03-04 00:00:00";
// Exactly one day before kToday, the smallest gap that offers the bonus again.
constexpr const char* kYesterday = "2024-03-03 00:00:00";

// The reported day is the number already claimed plus one, so 3 claimed days report "4". A stored
// 23:30 from yesterday is less than 24 hours before the 15:00 clock and still blocks the bonus. A
// date one day ahead blocks it too, while two days ahead does not. With no days claimed the date
// plays no part, and after seven the bonus is over.
TEST(UserConfigDailyBonus, FollowsTheClaimedDaysAndTheLastClaimDate) {
  const struct {
    const char* name;
    int dailyLogin;
    const char* lastClaim;  // null: never stored
    bool offered;
    std::vector<std::string> reported;
  } cases[] = {
      {"first day", 0, nullptr, true, {"1"}},
      {"first day ignores the date", 0, kToday, true, {"1"}},
      {"all seven claimed", 7, kYesterday, false, {}},
      {"claimed today", 3, kToday, false, {}},
      {"claimed yesterday", 3, kYesterday, true, {"4"}},
      {"claimed last week", 6, "2024-02-26 00:00:00", true, {"7"}},
      {"claim stored late yesterday", 3, "2024-03-03 23:30:00", false, {}},
      {"claim date tonight, clock a little behind", 3, "2024-03-05 00:00:00", false, {}},
      // Further ahead used to lock the bonus until that date; now it counts as unreadable.
      {"claim date two days ahead", 3, "2024-03-06 00:00:00", true, {"4"}},
      {"claim date in the year 9999", 3, "9999-12-31 00:00:00", true, {"4"}},
      {"no claim date stored", 3, nullptr, false, {}},
      {"month-first claim yesterday", 3, "3/3/2024 12:00:00 AM", true, {"4"}},
      {"day-first claim today", 3, "04.03.2024 00:00:00", false, {}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Game game;
    // The store is filled before Init so that progress starts from these values.
    game.Store().SetInt(Keys::dailyLogin, testCase.dailyLogin);
    if (testCase.lastClaim != nullptr) game.Store().SetString(Keys::lastTimeOpen, testCase.lastClaim);
    game.Config().Init();

    EXPECT_EQ(game.Config().CanShowDailyBonus(), testCase.offered);
    // A report goes out only together with an offer; a refusal leaves the list empty.
    EXPECT_EQ(game.reporter.daysPlayed, testCase.reported);
    EXPECT_EQ(game.Store().GetInt(Keys::dailyLogin), testCase.dailyLogin);  // asking changes nothing
  }
}

TEST(UserConfigDailyBonus, AClaimTodayBlocksUntilTheNextCalendarDay) {
  Game game;
  game.Store().SetInt(Keys::dailyLogin, 3);
  game.Config().Init();
  // Progress reads this field through a callback, so the new time applies at once.
  game.now = LocalTime(2024, 3, 4, 23);
  game.Config().StoreLastDailyClaim(game.Config().Today());
  // The claim was made at 23:00 but is stored as midnight of that day, which makes the block
  // follow the calendar and not the hour of the claim.
  EXPECT_EQ(game.Store().GetString(Keys::lastTimeOpen), kToday);
  EXPECT_FALSE(game.Config().CanShowDailyBonus());

  game.now += 2h;  // one in the morning of the 5th
  // Only two hours have passed since the claim, but 25 since the stored midnight, so a whole day
  // counts.
  EXPECT_TRUE(game.Config().CanShowDailyBonus());
  // One entry, because the refused question before it reported nothing.
  EXPECT_EQ(game.reporter.daysPlayed, (std::vector<std::string>{"4"}));
}

TEST(UserConfigDailyBonus, AnUnreadableClaimDateOffersTheBonusWithAWarning) {
  for (const char* unreadable : {"garbage", "lundi 4 mars 2024", ""}) {
    SCOPED_TRACE(unreadable);
    Game game;
    game.Store().SetInt(Keys::dailyLogin, 3);
    game.Store().SetString(Keys::lastTimeOpen, unreadable);
    game.Config().Init();
    // Created after Init, so the count covers only what the question below logs.
    const CapturedLog log;

    EXPECT_TRUE(game.Config().CanShowDailyBonus());
    EXPECT_EQ(game.reporter.daysPlayed, (std::vector<std::string>{"4"}));
    EXPECT_EQ(log.Count("warning", "[progress] cannot read the last daily claim date"), 1u);
  }
}

TEST(UserConfigSkins, UnlockingAnOwnedSkinStoresNothing) {
  Game game;
  game.Config().Init();
  // This marker is no valid list, so any write to the key, even of an unchanged list, would
  // replace it and show up.
  game.Store().SetString(Keys::skinOwned, "untouched");
  game.Config().UnlockSkin(0);
  EXPECT_EQ(game.Store().GetString(Keys::skinOwned), "untouched");

  // A new skin writes the whole list held in memory over the marker. The two zeros come from the
  // first start, which grants skin 0 and then reads it back.
  game.Config().UnlockSkin(4);
  EXPECT_EQ(game.Store().GetString(Keys::skinOwned), "AQAAAAAAAAAABAAAAA==");  // 0, 0, 4
  EXPECT_TRUE(game.Config().HasSkin(4));
}

TEST(UserConfigSkins, RemovingTakesTheFirstOccurrenceAndStoresTheList) {
  Game game;
  game.Config().Init();
  game.Config().UnlockSkin(4);
  // The list is 0, 0, 4 here, so removing one 0 leaves another and skin 0 stays owned.
  game.Config().RemoveSkinUnlocked(0);
  EXPECT_EQ(game.Config().SkinOwned(), (std::vector<int>{0, 4}));
  EXPECT_TRUE(game.Config().HasSkin(0));

  game.Restart();
  EXPECT_EQ(game.Config().SkinOwned(), (std::vector<int>{0, 4}));
  game.Config().RemoveSkinUnlocked(0);
  EXPECT_FALSE(game.Config().HasSkin(0));
  game.Restart();
  // Skin 0 does not return on restart: the first-start grant is already spent, and a readable list
  // is taken as it stands.
  EXPECT_EQ(game.Config().SkinOwned(), (std::vector<int>{4}));
}

// A damaged list used to leave no skin owned, and the next unlock wrote over the purchases for good.
TEST(UserConfigSkins, ABadOwnedListIsLoggedKeptAsideAndLeavesSkinZeroOwned) {
  const struct {
    const char* stored;
    const char* logLine;
  } cases[] = {
      {"AQIDBAUG", "[progress] Corrupt preference file for skinOwned"},  // decodes to 6 bytes
      {"%%%", "[progress] Corrupt preference file for skinOwned"},
      {"AwAAAAA=", "[progress] skinOwned is not a Int32 array"},
  };
  for (const auto& [stored, logLine] : cases) {
    SCOPED_TRACE(stored);
    Game game;
    // Marks the install as already played, so the first-start grant stays out of the way and skin
    // 0 can only come from the recovery.
    game.Store().SetInt(Keys::IsFirstPlay, 1);
    game.Store().SetString(Keys::skinOwned, stored);
    const CapturedLog log;
    game.Config().Init();
    EXPECT_EQ(game.Config().SkinOwned(), (std::vector<int>{0}));
    EXPECT_EQ(log.Count("error", logLine), 1u) << testing::PrintToString(log.Lines());
    // The unreadable text is copied to a key of its own before later unlocks overwrite the
    // original.
    EXPECT_EQ(game.Store().GetString(Keys::skinOwnedDamaged), stored);

    game.Config().UnlockSkin(3);
    EXPECT_EQ(game.Store().GetString(Keys::skinOwned), "AQAAAAADAAAA");  // 0, 3
    game.Store().SetString(Keys::skinOwned, "AQID");  // damaged again: the first damaged text stays
    // The second damaged text must not replace the first copy, since that one may hold the
    // player's purchases.
    game.Restart();
    EXPECT_EQ(game.Store().GetString(Keys::skinOwnedDamaged), stored);
  }
}

// CanShowTrySkin is true while a skin is unowned, whatever the balance. CanBuyAllSkin needs just
// one unowned skin within the balance, not enough for all: 100 coins suffice for skin 2 alone.
// With 1 and 2 owned only the 500 skin remains, so 500 coins pass and 499 do not.
TEST(UserConfigSkins, OffersFollowOwnershipPricesAndCoins) {
  // The index is the skin id, so skin 2 is the cheapest paid one at 100.
  const std::vector<InfoItem> prices = {{0}, {300}, {100}, {500}};
  const struct {
    const char* name;
    std::vector<int> owned;  // besides skin 0
    int coin;
    bool canShowTrySkin;
    bool canBuyAll;
  } cases[] = {
      {"all owned, rich", {1, 2, 3}, 1'000'000, false, false},
      {"cheapest unowned affordable", {}, 100, true, true},
      {"later skin is the affordable one", {2}, 300, true, true},
      {"price equal to the balance", {1, 2}, 500, true, true},
      {"nothing affordable", {}, 99, true, false},
      {"only the dearest missing", {1, 2}, 499, true, false},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Game game(prices);
    game.Config().Init();
    // Skin 0 is missing from the lists because Init has already granted it.
    for (const int id : testCase.owned) game.Config().UnlockSkin(id);
    game.Config().SetCoin(testCase.coin);
    EXPECT_EQ(game.Config().CanShowTrySkin(), testCase.canShowTrySkin);
    EXPECT_EQ(game.Config().CanBuyAllSkin(), testCase.canBuyAll);
  }
}

TEST(UserConfigSkins, BuyingOneSkinNeedsItUnownedAndPaidFor) {
  Game game({{0}, {300}, {100}});
  game.Config().Init();
  game.Config().SetCoin(300);
  EXPECT_FALSE(game.Config().CanBuySkin(0));  // owned, even at price 0
  EXPECT_TRUE(game.Config().CanBuySkin(1));   // exactly the balance
  EXPECT_TRUE(game.Config().CanBuySkin(2));
  game.Config().SetCoin(299);
  EXPECT_FALSE(game.Config().CanBuySkin(1));
  game.Config().UnlockSkin(2);
  EXPECT_FALSE(game.Config().CanBuySkin(2));

  const CapturedLog log;
  // The catalogue has three entries, so 3 lies just past the end and -1 before the start. Both are
  // refused, each with a warning, instead of being used as an index.
  EXPECT_FALSE(game.Config().CanBuySkin(3));
  EXPECT_FALSE(game.Config().CanBuySkin(-1));
  EXPECT_EQ(log.Count("warning", "[progress] skin"), 2u);
}

}  // namespace
}  // namespace dm
