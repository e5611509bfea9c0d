/*
 * Runs an analytics log and an attribution log on one database file at the same time, then
 * inspects what they left on disk. The attribution side is taken through its required order, host
 * and init, start, ad revenue start, then events, with one revenue report sent too early on
 * purpose. After both logs are closed, the rows are counted through a separate connection and the
 * raw bytes are searched for the developer key.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/prefs/sqlite_db.h"
#include "sdk/analytics/attribution_sqlite_log.h"
#include "sdk/analytics/sqlite_analytics_log.h"
#include "support/temp_folder.h"

namespace {

// All four callbacks add to one list, so its size counts every answer, whether success or failure.
class Conversions final : public sdk::AttributionConversionListener {
 public:
  std::vector<std::string> heard;
  void OnConversionDataSuccess(const std::string& data) override { heard.push_back(data); }
  void OnConversionDataFail(const std::string& error) override { heard.push_back(error); }
  void OnAppOpenAttribution(const std::string& data) override { heard.push_back(data); }
  void OnAppOpenAttributionFailure(const std::string& error) override { heard.push_back(error); }
};

// Reads raw bytes in binary mode, because a database file is not text and may contain zero bytes.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AttributionSqliteLog, SharesTheAnalyticsFileAndNeverWritesTheDeveloperKey) {
  dm::test::TempFolder folder;
  const auto file = folder / "analytics.db";
  {
    sdk::SqliteAnalyticsLog analytics(file);
    sdk::AttributionSqliteLog attribution(file);
    analytics.LogEvent("start_level");
    auto listener = std::make_shared<Conversions>();
    attribution.SetHost("attribution.local");
    attribution.Init("secret-dev-key-123", "games.drinkmix.app", listener);
    // If this early report were kept, ad_revenue would hold two rows at the end instead of one.
    attribution.LogAdRevenue({"Net", "direct", "USD", 0.5, {}});  // before the module runs: dropped
    attribution.Start();
    attribution.Start();
    EXPECT_EQ(listener->heard.size(), 1u) << "one conversion answer, from the one start";
    attribution.StartAdRevenue();
    attribution.SendEvent("af_inters_logicgame", {});
    attribution.LogAdRevenue({"Net", "direct", "USD", 0.0015, {{"value", "0.0015"}}});
    // The test gives up its reference while the attribution log is still alive, so closing the log
    // happens without the test holding the listener.
    listener.reset();
    EXPECT_EQ(analytics.Events().size(), 1u) << "the analytics log keeps its own table";
  }
  engine::SqliteDb db = engine::SqliteDb::Open(file);
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(db.QueryInt64("SELECT count(*) FROM attribution_events WHERE name = 'af_inters_logicgame'"), 1);
  EXPECT_EQ(db.QueryInt64("SELECT count(*) FROM ad_revenue"), 1);
  // Two calls to Start leave one such line, so the repeated call is not logged as a second start.
  EXPECT_EQ(db.QueryInt64("SELECT count(*) FROM attribution_log WHERE line = 'started on attribution.local'"),
            1);
  // Lets go of the connection before the file is read as plain bytes.
  db = engine::SqliteDb();
  EXPECT_EQ(FileText(file).find("secret-dev-key-123"), std::string::npos);
  std::error_code ignored;
  // In write-ahead mode SQLite keeps recent changes in side files next to the database, so a key
  // missing from the main file could still be found there. They may not exist, hence the check
  // first.
  for (const char* side : {"-wal", "-shm"}) {
    const auto extra = std::filesystem::path(file.string() + side);
    if (std::filesystem::exists(extra, ignored)) {
      EXPECT_EQ(FileText(extra).find("secret-dev-key-123"), std::string::npos);
    }
  }
}

}  // namespace
