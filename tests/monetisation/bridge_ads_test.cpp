/*
 * Checks the rule that holds back interstitials and the rows that ad events leave in an SQLite
 * file. Capping compares the number of "inter_call" events around a request to tell one that
 * reached a network from one that was refused, while a close counter shows when the close step
 * ran. LoggedAds points the fixture's analytics and attribution at two logs sharing one file,
 * plays a rewarded ad, and reads the rows back through the sqlite3 command-line client, which must
 * be installed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "core/remote/remote_config.h"
#include "monetisation/ad_fixture.h"
#include "sdk/analytics/attribution_sqlite_log.h"
#include "sdk/analytics/sqlite_analytics_log.h"

namespace {

using ads_test::AdTest;

class Capping : public AdTest {
 protected:
  // Asks for an interstitial; true when it went to a network (the capping rule let it through).
  bool Request(bool skipCheckCappingTime, int& closes) {
    // Compared before and after, so requests made earlier in a test do not count. No frame runs in
    // between, so the event has to be logged inside the call itself.
    const int calls = analyticsService.Count("inter_call");
    bridge->ShowInterstitial("win", engine::OwnedCallback<>(*bridge, [&closes] { ++closes; }),
                             skipCheckCappingTime);
    return analyticsService.Count("inter_call") > calls;
  }
};

TEST_F(Capping, BelowTheAdLevelEvenASkippedTimeCheckRefusesAndClosesAtOnce) {
  ASSERT_TRUE(RunUntil([&] { return mediation->IsInterAdsReady(); }));
  // Longer than the 15 s interval of the next test, so the level 2 refusals come from the level
  // and not from the clock.
  RunSeconds(20.0);
  struct Case {
    int bestLevel;
    bool skip;
    bool passes;
  };
  for (const Case c : {Case{2, true, false}, Case{2, false, false}, Case{3, true, true}}) {
    SCOPED_TRACE("best level " + std::to_string(c.bestLevel) + (c.skip ? ", time check skipped" : ""));
    dm::UserConfig::Instance().SetBestLevel(c.bestLevel);
    int closes = 0;
    EXPECT_EQ(Request(c.skip, closes), c.passes);
    EXPECT_EQ(closes, c.passes ? 0 : 1) << "a refused request closes at once";
    if (c.passes) CloseAdAfter(0.2);
    EXPECT_EQ(closes, 1);
    RunFrames(2);
  }
  // Three requests were made and one passed; the refused ones leave no attribution event.
  EXPECT_EQ(attribution.Count("af_inters_logicgame"), 1);
}

TEST_F(Capping, ExactlyTheIntervalAfterTheLastCloseIsRefusedAndAMomentMorePasses) {
  dm::UserConfig::Instance().SetBestLevel(3);
  ASSERT_TRUE(RunUntil([&] { return mediation->IsInterAdsReady(); }));
  RunSeconds(2.0);
  const float now = static_cast<float>(world->time().time);
  // Narrowed to float first; the next line confirms that rounding left exactly 15.0, or the test
  // would miss the boundary itself.
  bridge->lastTimeShowAd = now - 15.0f;
  ASSERT_EQ(now - bridge->lastTimeShowAd, 15.0f) << "the fixture needs an exact interval";
  int closes = 0;
  EXPECT_FALSE(Request(false, closes));
  EXPECT_EQ(closes, 1);
  // No frame has run since the refusal, so the interval is now about 15.01 s.
  bridge->lastTimeShowAd -= 0.01f;
  EXPECT_TRUE(Request(false, closes));
  CloseAdAfter(0.2);
  EXPECT_EQ(closes, 2);
}

// The ad and revenue events as the sqlite3 client reads them back from the file.
std::string Query(const std::filesystem::path& file, const std::string& sql) {
  // The shell gets the statement in double quotes, so SQL passed here may hold single-quoted
  // strings but no double quotes.
  const std::string command = "sqlite3 -readonly '" + file.string() + "' \"" + sql + "\"";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string rows;
  std::array<char, 4096> chunk{};
  while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr)
    rows += chunk.data();
  return rows;
}

class LoggedAds : public AdTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so that what it builds reports to the file from the start.
    analyticsTarget = &log;
    attributionTarget = &attributionLog;
    attributionLog.StartAdRevenue();
    AdTest::SetUp();
  }
  // Declared before the logs because their paths come from it, and so destroyed after them.
  dm::test::TempFolder files;
  sdk::SqliteAnalyticsLog log{files / "analytics.db"};
  sdk::AttributionSqliteLog attributionLog{files / "analytics.db"};
};

TEST_F(LoggedAds, AdAndRevenueEventsLandInTheAnalyticsFileUnderTheirNames) {
  ASSERT_TRUE(RunUntil([&] { return bridge->IsRewardReady(); }));
  RunFrames(2);
  bridge->ShowRewarded("sticker_reward", engine::OwnedCallback<>(*bridge, [] {}), {});
  CloseAdAfter(5.5);
  const std::filesystem::path file = files / "analytics.db";
  const std::string events =
      Query(file,
            "SELECT name || ' ' || parameters FROM events WHERE name IN ('reward_attempt',"
            " 'ads_reward_show', 'ads_reward_complete') ORDER BY id");
  EXPECT_EQ(events,
            "reward_attempt []\n"
            "ads_reward_show [{\"name\":\"placement\",\"text\":\"sticker_reward\"}]\n"
            "ads_reward_complete [{\"name\":\"placement\",\"text\":\"sticker_reward\"}]\n");
  EXPECT_EQ(
      Query(file,
            "SELECT json_extract(parameters, '$[3].text') || ' ' || json_extract(parameters, '$[4].double')"
            " FROM events WHERE name = 'ad_impression_abi' ORDER BY id DESC LIMIT 1"),
      "REWARDED 0.0015\n");
  EXPECT_EQ(Query(file,
                  "SELECT name FROM attribution_events WHERE name IN ('af_rewarded_logicgame',"
                  " 'af_reward_successfullyloaded', 'af_rewarded_displayed') ORDER BY id"),
            "af_reward_successfullyloaded\naf_rewarded_logicgame\naf_rewarded_displayed\naf_reward_"
            "successfullyloaded\n");
  EXPECT_EQ(Query(file,
                  "SELECT currency || ' ' || amount || ' ' || json_extract(vals, '$.value') FROM ad_revenue"
                  " WHERE json_extract(vals, '$.ad_format') = 'REWARDED'"),
            "USD 0.0015 0.0015\n");
}

}  // namespace
