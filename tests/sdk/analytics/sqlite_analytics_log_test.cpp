/*
 * Exercises the SQLite-backed analytics log: events and properties must survive reopening, and
 * storage trouble must cost a record without stopping the caller. Several tests close a log and
 * read through a new one, so the answers come from the file and not from memory. Others open a
 * second connection and hold an exclusive transaction to make writes fail on demand, then roll it
 * back to see the log recover. Dependency checks answer on a worker thread, so helpers wait for
 * them through a future.
 */
#include "sdk/analytics/sqlite_analytics_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <thread>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_db.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"

namespace sdk {
namespace {

using namespace std::chrono_literals;
using std::chrono::system_clock;

// A whole number of milliseconds, so a time stored at that precision compares equal when read
// back.
const system_clock::time_point kStart = system_clock::time_point(1'700'000'000'123ms);

// Runs one dependency check and waits for its continuation: the statuses it got, and whether it ran on
// another thread than the caller's.
struct CheckResult {
  std::vector<int> statuses;
  bool onWorker = false;
};
// The callback hands its status and thread id to a promise. If no answer comes within five seconds
// the result has no statuses, so the caller's comparison fails instead of the test hanging.
CheckResult RunCheck(SqliteAnalyticsLog& log) {
  std::promise<std::pair<int, std::thread::id>> done;
  std::future<std::pair<int, std::thread::id>> result = done.get_future();
  log.CheckAndFixDependencies([&done](int status) { done.set_value({status, std::this_thread::get_id()}); });
  if (result.wait_for(5s) != std::future_status::ready) return {};
  const auto [status, thread] = result.get();
  return {{status}, thread != std::this_thread::get_id()};
}
std::vector<int> CheckStatuses(SqliteAnalyticsLog& log) {
  return RunCheck(log).statuses;
}

TEST(SqliteAnalyticsLog, KeepsEventsInOrderWithTheirParameterTypes) {
  const dm::test::TempFolder folder;
  const auto file = folder / "analytics.db";
  system_clock::time_point now = kStart;
  const std::vector<Parameter> typed = {{"item_name", std::string("cup")},
                                        {"value", std::int64_t{5}},
                                        {"big", std::int64_t{(std::int64_t{1} << 53) + 1}},
                                        {"negative", std::int64_t{-40}},
                                        {"half", 0.5},
                                        {"whole", 5.0},
                                        {"item_name", std::string("again")}};
  {
    // The clock reads the local variable by reference, so moving it by 250 ms changes the time of
    // the events logged after that.
    SqliteAnalyticsLog log(file, [&now] { return now; });
    log.LogEvent("inter_call");
    now += 250ms;
    log.LogEvent("start_level", "level", "7");
    log.LogEvent("spend_virtual_currency", typed);
    log.LogAppOpen();
  }

  const SqliteAnalyticsLog reopened(file);
  const std::vector<LoggedEvent> events = reopened.Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, "inter_call");
  EXPECT_EQ(events[0].time, kStart);
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_EQ(events[1].name, "start_level");
  EXPECT_EQ(events[1].time, kStart + 250ms);
  EXPECT_EQ(events[1].parameters, (std::vector<Parameter>{{"level", std::string("7")}}));
  EXPECT_EQ(events[2].name, "spend_virtual_currency");
  EXPECT_EQ(events[2].parameters, typed);
  // An app open is stored as an ordinary event with this name, in sequence with the others.
  EXPECT_EQ(events[3].name, "app_open");
  EXPECT_TRUE(events[3].parameters.empty());
}

TEST(SqliteAnalyticsLog, OddValuesAreStoredWithoutStoppingTheGame) {
  const dm::test::TempFolder folder;
  SqliteAnalyticsLog log(folder / "analytics.db");
  const std::vector<Parameter> odd = {{"nan", std::nan("")}, {"text", std::string("bad \xff utf-8")}};
  log.LogEvent("odd", odd);
  // Empty names are accepted. This counts as one parameter with an empty name and value, which
  // differs from an event without parameters.
  log.LogEvent("", "", "");

  const std::vector<LoggedEvent> events = log.Events();
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(events[0].parameters.size(), 2u);
  // NaN does not equal itself, so the value is tested with isnan instead of being compared.
  EXPECT_TRUE(std::isnan(std::get<double>(events[0].parameters[0].value)));
  // Just the type is checked for the text with the invalid UTF-8 byte; the test leaves open which
  // characters come back.
  EXPECT_TRUE(std::holds_alternative<std::string>(events[0].parameters[1].value));
  EXPECT_EQ(events[1].parameters, (std::vector<Parameter>{{"", std::string()}}));
}

// Setting level_reach to 1 and then 4 leaves 4, and the days_playing set in between is untouched.
// A property that was never set reads as nullopt, not as an empty string.
TEST(SqliteAnalyticsLog, TheLastSetOfAUserPropertyWins) {
  const dm::test::TempFolder folder;
  const auto file = folder / "analytics.db";
  {
    SqliteAnalyticsLog log(file);
    log.SetUserProperty("level_reach", "1");
    log.SetUserProperty("days_playing", "1");
    log.SetUserProperty("level_reach", "4");
    EXPECT_EQ(log.UserProperty("level_reach"), "4");
  }
  const SqliteAnalyticsLog reopened(file);
  EXPECT_EQ(reopened.UserProperty("level_reach"), "4");
  EXPECT_EQ(reopened.UserProperty("days_playing"), "1");
  EXPECT_EQ(reopened.UserProperty("app_version"), std::nullopt);
  EXPECT_TRUE(reopened.Events().empty());  // properties are not events
}

TEST(SqliteAnalyticsLog, DependencyCheckSaysWhetherTheLogCanBeWritten) {
  const dm::test::TempFolder folder;
  SqliteAnalyticsLog writable(folder / "analytics.db");
  writable.LogEvent("before");
  const CheckResult checked = RunCheck(writable);
  EXPECT_EQ(checked.statuses, (std::vector<int>{kDependencyAvailable}));
  EXPECT_TRUE(checked.onWorker) << "the check must not hold up the main thread";
  // The check has to try a real write to know that the log can record, yet the earlier event must
  // remain the sole one.
  ASSERT_EQ(writable.Events().size(), 1u) << "the probe write leaves nothing behind";

  // A directory with content now stands at the database path, so no file can be opened there.
  std::filesystem::create_directories(folder / "taken.db" / "inside");
  const dm::test::CapturedLog captured;
  SqliteAnalyticsLog unavailable(folder / "taken.db");
  EXPECT_EQ(CheckStatuses(unavailable), (std::vector<int>{kDependencyUnavailableOther}));
  // Calls on a log that could not open are still allowed: they store nothing, and reads come back
  // empty.
  unavailable.LogEvent("win_level", "level", "3");
  unavailable.SetUserProperty("level_reach", "2");
  EXPECT_TRUE(unavailable.Events().empty());
  EXPECT_EQ(unavailable.UserProperty("level_reach"), std::nullopt);
  EXPECT_GE(captured.Count("error", "[analytics]"), 1u);
}

TEST(SqliteAnalyticsLog, DependencyCheckFailsWhileTheFileTakesNoWrite) {
  const dm::test::TempFolder folder;
  const auto file = folder / "analytics.db";
  SqliteAnalyticsLog log(file);
  // Another writer holds the file past the check's patience: the log is open, but cannot record now.
  engine::SqliteDb other = engine::SqliteDb::Open(file);
  // Holding this transaction keeps every other connection from writing until the rollback.
  ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE;"));
  const dm::test::CapturedLog captured;
  EXPECT_EQ(CheckStatuses(log), (std::vector<int>{kDependencyUnavailableOther}));
  EXPECT_EQ(captured.Count("error", "takes no write"), 1u);
  ASSERT_TRUE(other.Execute("ROLLBACK;"));
  // The same log object answers available once the lock is gone, so a failed check is not
  // remembered and needs no reopening.
  EXPECT_EQ(CheckStatuses(log), (std::vector<int>{kDependencyAvailable}));
}

// Destroying the log has to end a check in progress without running its callback, because whatever
// the callback refers to may already be gone.
TEST(SqliteAnalyticsLog, ALogDestroyedDuringItsCheckNeverCallsBack) {
  const dm::test::TempFolder folder;
  const auto file = folder / "analytics.db";
  // Declared outside the inner scope so that its lock lasts longer than the log, whose destructor
  // then runs while the probe is still blocked.
  engine::SqliteDb other;
  std::atomic<int> calls = 0;
  {
    SqliteAnalyticsLog log(file);
    other = engine::SqliteDb::Open(file);
    ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE;"));  // keeps the probe waiting while the log goes
    log.CheckAndFixDependencies([&calls](int) { ++calls; });
  }
  EXPECT_EQ(calls.load(), 0);
  ASSERT_TRUE(other.Execute("ROLLBACK;"));
}

// Each failed write leaves one warning naming what was lost, and it is not retried later: after
// the rollback, while_locked is still missing and level_reach unset, while the next event is
// stored normally.
TEST(SqliteAnalyticsLog, AFailedWriteIsDroppedWithOneLineAndLoggingGoesOn) {
  const dm::test::TempFolder folder;
  const auto file = folder / "analytics.db";
  SqliteAnalyticsLog log(file);
  log.LogEvent("before");

  engine::SqliteDb other = engine::SqliteDb::Open(file);
  // This insert is never committed, so its row must not show up among the events read at the end.
  ASSERT_TRUE(
      other.Execute("BEGIN EXCLUSIVE; INSERT INTO events(time_ms, name, parameters) VALUES(0, 'x', '[]');"));
  const dm::test::CapturedLog captured;
  log.LogEvent("while_locked");
  log.SetUserProperty("level_reach", "9");
  EXPECT_EQ(captured.Count("warning", "[analytics] dropped event while_locked"), 1u);
  EXPECT_EQ(captured.Count("warning", "[analytics] dropped user property level_reach"), 1u);
  ASSERT_TRUE(other.Execute("ROLLBACK;"));

  log.LogEvent("after");
  const std::vector<LoggedEvent> events = log.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "before");
  EXPECT_EQ(events[1].name, "after");
  EXPECT_EQ(log.UserProperty("level_reach"), std::nullopt);
}

// A valid database with another purpose must not block logging. One warning is given, and a fresh
// log then takes writes under the same path.
TEST(SqliteAnalyticsLog, AStoreFileOfAnotherKindIsMovedAside) {
  const dm::test::TempFolder folder;
  const auto file = folder / "analytics.db";
  {
    engine::Prefs prefs(file);  // ours, but a settings store rather than a log
    prefs.SetInt("coin", 1);
  }
  const dm::test::CapturedLog captured;
  SqliteAnalyticsLog log(file);
  EXPECT_EQ(captured.Count("warning", "[analytics]"), 1u);
  EXPECT_EQ(CheckStatuses(log), (std::vector<int>{kDependencyAvailable}));
  log.LogEvent("fresh");
  EXPECT_EQ(log.Events().size(), 1u);
}

}  // namespace
}  // namespace sdk
