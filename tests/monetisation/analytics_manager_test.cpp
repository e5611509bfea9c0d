/*
 * Checks how the analytics manager takes up the answer to its dependency check, and which rows the
 * bridge's events leave in the log file. The check is answered on a second thread that waits
 * behind a gate, so a test can look at the manager before the answer, after it has arrived and
 * after the next frame. A test therefore opens the gate, waits until the callback has returned and
 * then runs a frame, since only that frame may act on the answer. The rows are read back by a
 * separate sqlite3 process, so they show what has really reached the file.
 */
#include "monetisation/analytics_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/remote/remote_config.h"
#include "engine/core/log_capture.h"
#include "engine/events/event_bus.h"
#include "engine/prefs/prefs.h"
#include "monetisation/torvane_bridge.h"
#include "sdk/analytics/sqlite_analytics_log.h"
#include "sdk/remote_config/http_remote_values.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

namespace {
using dm::AnalyticsManager;
using dm::TorvaneBridge;
using engine::log::Level;

// The log with its dependency check answered on a thread of its own, only once the test opens the gate.
class GatedAnalytics final : public sdk::AnalyticsService {
 public:
  explicit GatedAnalytics(sdk::AnalyticsService& inner) : log(inner) {}
  // Opens the gate first, because a test may end without doing so and the join would then wait
  // forever. The join is needed too: destroying a thread that is still joinable ends the program.
  ~GatedAnalytics() override {
    Open(sdk::kDependencyAvailable);
    if (checker.joinable()) checker.join();
  }
  GatedAnalytics(const GatedAnalytics&) = delete;
  GatedAnalytics& operator=(const GatedAnalytics&) = delete;

  void Open(int status) {
    const std::lock_guard lock(mutex);
    answer = status;
    opened.notify_all();
  }
  // Returns only after the callback has finished, so whatever the service's thread does to the
  // manager has been done by then.
  void WaitAnswered() {
    std::unique_lock lock(mutex);
    answeredSignal.wait(lock, [this] { return answered; });
  }

  void CheckAndFixDependencies(std::function<void(int)> onChecked) override {
    // One check per object: assigning a new thread over one that is still joinable ends the
    // program.
    checker = std::thread([this, onChecked = std::move(onChecked)] {
      std::unique_lock lock(mutex);
      // Testing the answer itself covers a gate opened before this thread began to wait, when the
      // notification would have been missed.
      opened.wait(lock, [this] { return answer >= 0; });
      const int status = answer;
      // Released before the callback, so that foreign code does not run while the gate's lock is
      // held.
      lock.unlock();
      onChecked(status);
      const std::lock_guard done(mutex);
      // Set after the callback has returned; set any earlier, it would let WaitAnswered go on
      // while the callback was still running.
      answered = true;
      answeredSignal.notify_all();
    });
  }
  void LogEvent(std::string_view name) override { log.LogEvent(name); }
  void LogEvent(std::string_view name, std::string_view param, std::string_view value) override {
    log.LogEvent(name, param, value);
  }
  void LogEvent(std::string_view name, std::span<const sdk::Parameter> parameters) override {
    log.LogEvent(name, parameters);
  }
  void SetUserProperty(std::string_view name, std::string_view value) override {
    log.SetUserProperty(name, value);
  }
  void LogAppOpen() override { log.LogAppOpen(); }

 private:
  sdk::AnalyticsService& log;
  std::mutex mutex;
  std::condition_variable opened;
  std::condition_variable answeredSignal;
  // Negative means the gate is still closed; any status from 0 up opens it.
  int answer = -1;
  bool answered = false;
  std::thread checker;
};

// What the sqlite3 client reads from the log file: one "name parameters" line per event, oldest first. Each
// parameter is an object whose kind key ("int", "double" or "text") holds the value.
std::string LoggedRows(const std::filesystem::path& file) {
  const std::string command = "sqlite3 -readonly '" + file.string() +
                              "' \"SELECT name || ' ' || parameters FROM events ORDER BY id\"";
  // The deleter closes the process on every way out. If popen fails, the pointer is null, the loop
  // is skipped and the result is empty.
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string rows;
  std::array<char, 4096> chunk{};
  // A row longer than the buffer arrives in pieces, and appending them joins it again.
  while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr)
    rows += chunk.data();
  return rows;
}

class AnalyticsStartTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    dm::RemoteConfig::GetOrCreate().SetService(&remote);
    engine::GameObject& object = world->CreateObject("TorvaneBridge");
    // Kept inactive until the service, the bridge and the listener are in place, so the manager
    // cannot start without them.
    object.SetActive(false);
    analytics = &object.AddComponent<AnalyticsManager>();
    analytics->service = &gated;
    bridge = &object.AddComponent<TorvaneBridge>();
    bridge->analytics = *analytics;
    (void)world->events().Subscribe(object, AnalyticsManager::kReadyEvent, [this](const engine::EventArgs&) {
      // Stores the thread as well as the count, because the ready event must arrive on the thread
      // that runs the frames.
      readyOnThread = std::this_thread::get_id();
      ++readyEvents;
    });
    object.SetActive(true);
    RunFrames(1);  // the manager's start asks for the check
  }

  dm::test::TempFolder folder;
  sdk::SqliteAnalyticsLog log{folder / "analytics.db"};
  // Declared after the log it wraps, so it is destroyed first and its thread is joined while the
  // log still exists.
  GatedAnalytics gated{log};
  sdk::HttpRemoteValues remote{{}};  // no address: a fetch fails, after its "Fetching data..." line
  AnalyticsManager* analytics = nullptr;
  TorvaneBridge* bridge = nullptr;
  int readyEvents = 0;
  std::thread::id readyOnThread;
};

TEST_F(AnalyticsStartTest, AnAvailableAnswerIsTakenUpOnTheMainThreadOnce) {
  engine::log::ScopedLogCapture capture;
  RunFrames(3);
  EXPECT_EQ(analytics->dependencyStatus, AnalyticsManager::kDependencyUnavailableOther) << "still checking";
  EXPECT_EQ(readyEvents, 0);

  gated.Open(sdk::kDependencyAvailable);
  gated.WaitAnswered();
  // The callback has already returned here, yet the status is unchanged: the answer has to wait
  // for the next frame.
  EXPECT_EQ(analytics->dependencyStatus, AnalyticsManager::kDependencyUnavailableOther)
      << "the service's thread must not write the component";
  EXPECT_FALSE(capture.Contains(Level::Info, "Fetching data..."));

  RunFrames(1);
  EXPECT_EQ(analytics->dependencyStatus, AnalyticsManager::kDependencyAvailable);
  EXPECT_EQ(readyEvents, 1);
  EXPECT_EQ(readyOnThread, std::this_thread::get_id());
  EXPECT_TRUE(capture.Contains(Level::Info, "Fetching data..."));
  // More frames must not take up the same answer again.
  RunFrames(3);
  EXPECT_EQ(readyEvents, 1);
  // One row with an empty parameter list: the app-open event is logged once, as part of the
  // start-up.
  EXPECT_EQ(LoggedRows(folder / "analytics.db"), "app_open []\n");
}

TEST_F(AnalyticsStartTest, AnUnavailableAnswerLogsOneErrorAndStartsNothing) {
  engine::log::ScopedLogCapture capture;
  gated.Open(2);
  gated.WaitAnswered();
  RunFrames(3);
  EXPECT_EQ(analytics->dependencyStatus, 2);
  std::vector<engine::log::CapturedLine> errors;
  // Errors are collected by level, so a second error with any other text would fail the count as
  // well.
  for (const auto& line : capture.Lines()) {
    if (line.level == Level::Error) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("status 2"), std::string::npos) << errors[0].message;
  EXPECT_FALSE(capture.Contains(Level::Info, "Fetching data..."));
  EXPECT_EQ(readyEvents, 0);
  // Events are still handed to the service; only the start-up steps are skipped.
  bridge->LogLevelFailWithParameter(4);
  // The file holds no app_open row, since that belongs to the skipped start-up. The level number 4
  // is stored as text.
  EXPECT_EQ(LoggedRows(folder / "analytics.db"), "lose_level [{\"name\":\"level\",\"text\":\"4\"}]\n");
}

TEST_F(AnalyticsStartTest, AManagerGoneBeforeTheAnswerIsLeftAlone) {
  // Destroyed while the service's thread still holds the callback, which then runs with no manager
  // behind it and must have no effect.
  world->DestroyImmediate(bridge->gameObject());
  gated.Open(sdk::kDependencyAvailable);
  gated.WaitAnswered();
  RunFrames(2);
  EXPECT_EQ(readyEvents, 0);
  EXPECT_EQ(LoggedRows(folder / "analytics.db"), "");
}

TEST_F(AnalyticsStartTest, LevelAndCurrencyEventsLandInTheLogFileUnderTheirFixedNames) {
  gated.Open(sdk::kDependencyAvailable);
  gated.WaitAnswered();
  RunFrames(1);
  bridge->LogLevelStartWithParameter(7);
  // The same level again: the first start gives level_start_007 and this one level_retry_007,
  // while start_level is logged both times.
  bridge->LogLevelStartWithParameter(7);
  bridge->LogLevelCompleteWithParameter(123);
  bridge->LogLevelFailWithParameter(42);
  bridge->LogSpendCurrency("coin", 300, "skin_3");
  bridge->LogEarnCurrency("coin", 45, "win_level");
  bridge->LogEvent(
      "typed", dm::AnalyticsParameters{
                   {"whole", 5}, {"text", std::string("5")}, {"half", 0.5f}, {"flag", true}, {"count", 7u}});
  // Level numbers in event names are padded to three digits, so 7 becomes 007 and 123 stays as it
  // is. Whole numbers are stored as int and the float as double, while the flag becomes the text
  // True and the unsigned 7 the text 7. Keys inside an object are in alphabetical order, which is
  // why int stands before name and text after it. A lost level gets no numbered event of its own.
  EXPECT_EQ(LoggedRows(folder / "analytics.db"),
            "app_open []\n"
            "start_level [{\"name\":\"level\",\"text\":\"7\"}]\n"
            "level_start_007 []\n"
            "start_level [{\"name\":\"level\",\"text\":\"7\"}]\n"
            "level_retry_007 []\n"
            "win_level [{\"name\":\"level\",\"text\":\"123\"}]\n"
            "level_complete_123 []\n"
            "lose_level [{\"name\":\"level\",\"text\":\"42\"}]\n"
            "spend_virtual_currency [{\"name\":\"virtual_currency_name\",\"text\":\"coin\"},"
            "{\"int\":300,\"name\":\"value\"},{\"name\":\"item_name\",\"text\":\"skin_3\"}]\n"
            "earn_virtual_currency [{\"name\":\"virtual_currency_name\",\"text\":\"coin\"},"
            "{\"int\":45,\"name\":\"value\"},{\"name\":\"source\",\"text\":\"win_level\"}]\n"
            "typed [{\"int\":5,\"name\":\"whole\"},{\"name\":\"text\",\"text\":\"5\"},"
            "{\"double\":0.5,\"name\":\"half\"},{\"name\":\"flag\",\"text\":\"True\"},"
            "{\"name\":\"count\",\"text\":\"7\"}]\n");
  // Still 1 after two starts, so the entry marks that the level has been played and does not count
  // the attempts.
  EXPECT_EQ(world->prefs()->GetInt("playlevel_7"), 1);
}

}  // namespace
