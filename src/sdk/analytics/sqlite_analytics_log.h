#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/sqlite_db.h"
#include "sdk/analytics/analytics_service.h"

namespace sdk {

/// One event as the log holds it.
struct LoggedEvent {
  std::chrono::system_clock::time_point time;  ///< to the millisecond
  std::string name;
  std::vector<Parameter> parameters;
};

/// The analytics service that appends every event and user-property set to a local SQLite file.
/// A write that fails is logged once and dropped; the game never waits on analytics for long. Thread-safe.
class SqliteAnalyticsLog final : public AnalyticsService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  /// Opens or creates the log file (a file that is not our log is moved aside); `now` stamps the records and
  /// defaults to the system clock.
  explicit SqliteAnalyticsLog(std::filesystem::path file, Clock now = {});

  /// Stops and joins a dependency check still running; its continuation never runs.
  ~SqliteAnalyticsLog() override;
  SqliteAnalyticsLog(const SqliteAnalyticsLog&) = delete;
  SqliteAnalyticsLog& operator=(const SqliteAnalyticsLog&) = delete;

  /// Checks on a worker thread that the log file opens as ours and takes a write (rolled back), and calls
  /// `onChecked` there. A new check waits for the previous one to finish first.
  void CheckAndFixDependencies(std::function<void(int status)> onChecked) override;
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, std::string_view parameterName, std::string_view textValue) override;
  void LogEvent(std::string_view name, std::span<const Parameter> parameters) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void LogAppOpen() override;

  /// Every recorded event, oldest first.
  [[nodiscard]] std::vector<LoggedEvent> Events() const;
  /// The last value set for a user property; empty when it was never set.
  [[nodiscard]] std::optional<std::string> UserProperty(std::string_view name) const;
  /// The log file this object was opened on.
  [[nodiscard]] const std::filesystem::path& File() const { return file_; }

 private:
  // Adds one row (time, name, payload) through an insert statement of ours; a failure is logged and dropped.
  void Append(engine::SqliteStatement& insert, std::string_view kind, std::string_view name,
              std::string_view payload);
  [[nodiscard]] std::int64_t NowMs() const;
  // The worker's part of the check: a connection of its own, so it proves the file as another opener sees it.
  [[nodiscard]] int ProbeFile(const std::stop_token& stop) const;

  std::filesystem::path file_;
  Clock now_;
  mutable std::mutex mutex_;
  engine::SqliteDb db_;
  engine::SqliteStatement insertEventStatement_;
  engine::SqliteStatement insertPropertyStatement_;
  mutable engine::SqliteStatement selectEventsStatement_;
  mutable engine::SqliteStatement selectPropertyStatement_;
  std::jthread checker_;  // last: joined before the state above goes away
};

}  // namespace sdk
