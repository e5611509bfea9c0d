/*
 * Appends analytics events and user properties to a SQLite file and reads them back. The public
 * logging calls all end in Append, which runs a prepared insert under the mutex; Events and
 * UserProperty step their own prepared selects under the same mutex. Parameters travel as a JSON
 * text in one column, written by ParametersToJson and rebuilt by ParametersFromJson. The
 * dependency check runs on a worker thread with a connection of its own, so it shares only the
 * file with the logging path.
 */
#include "sdk/analytics/sqlite_analytics_log.h"
#include "engine/core/log.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/prefs/owned_sqlite_file.h"

namespace sdk {
namespace {

constexpr std::int32_t kAnalyticsApplicationId = 0x444D414E;  // "DMAN"

// User properties are appended, never updated, so a name can have many rows. The index on (name,
// id) lets the lookup of the latest value go straight to the newest row of a name.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL, name TEXT NOT NULL,"
    " parameters TEXT NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS user_properties(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,"
    " name TEXT NOT NULL, value TEXT NOT NULL) STRICT;"
    "CREATE INDEX IF NOT EXISTS user_properties_by_name ON user_properties(name, id);";

// Each parameter is an object whose second key names its kind, so integers and doubles stay apart on reading
// even when a double has no fraction.
std::string ParametersToJson(std::span<const Parameter> parameters) {
  nlohmann::json list = nlohmann::json::array();
  // An integer 3 named level becomes {"name":"level","int":3}, while a double 3 is stored under
  // "double" instead. The key names must match those ParametersFromJson looks for, or stored
  // events lose their parameters on reading.
  for (const Parameter& parameter : parameters) {
    nlohmann::json entry = {{"name", parameter.name}};
    if (const auto* text = std::get_if<std::string>(&parameter.value)) {
      entry["text"] = *text;
    } else if (const auto* integer = std::get_if<std::int64_t>(&parameter.value)) {
      entry["int"] = *integer;
    } else {
      entry["double"] = std::get<double>(parameter.value);  // NaN and infinities become null
    }
    list.push_back(std::move(entry));
  }
  // Replacement keeps a text with broken UTF-8 from throwing; analytics must never stop the game.
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<Parameter> ParametersFromJson(std::string_view eventName, std::string_view json) {
  // With exceptions off, malformed text yields a discarded value, which is not an array and so
  // takes the warning branch below. The event itself is still listed, just without parameters.
  const nlohmann::json list = nlohmann::json::parse(json, nullptr, false);
  std::vector<Parameter> parameters;
  if (!list.is_array()) {
    engine::log::Warn("analytics", "event {} has unreadable parameters; listed without them", eventName);
    return parameters;
  }
  for (const nlohmann::json& entry : list) {
    // The contains checks must come first: operator[] on a const JSON object requires the key to
    // exist. An entry without a usable name is skipped and the others are still read.
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
    Parameter parameter{entry["name"].get<std::string>(), std::string{}};
    if (entry.contains("text") && entry["text"].is_string()) {
      parameter.value = entry["text"].get<std::string>();
    } else if (entry.contains("int") && entry["int"].is_number_integer()) {
      parameter.value = entry["int"].get<std::int64_t>();
    } else if (entry.contains("double") && entry["double"].is_number()) {
      parameter.value = entry["double"].get<double>();
    } else if (entry.contains("double")) {
      // Reached when "double" holds something other than a number, such as the null written for
      // NaN or infinity. An infinity therefore comes back as NaN.
      parameter.value = std::numeric_limits<double>::quiet_NaN();
    } else {
      continue;
    }
    parameters.push_back(std::move(parameter));
  }
  return parameters;
}

}  // namespace

// A failure here does not throw. The object stays usable, but without an open database Append
// returns at once and nothing is recorded.
SqliteAnalyticsLog::SqliteAnalyticsLog(std::filesystem::path file, Clock now)
    : file_(std::move(file)), now_(std::move(now)) {
  db_ = engine::OpenOwnedSqliteFile(file_, {kAnalyticsApplicationId, kSchema, "analytics", {}});
  if (!db_.IsOpen()) {
    engine::log::Error("analytics", "no log file; events of this run are dropped");
    return;
  }
  // A record lost to a power cut is acceptable for analytics; an fsync per event on the main thread is not.
  if (!db_.Execute("PRAGMA synchronous = NORMAL;")) {
    engine::log::Warn("analytics", "cannot set the sync mode: {}", db_.ErrorMessage());
  }
  insertEventStatement_ = db_.Prepare("INSERT INTO events(time_ms, name, parameters) VALUES(?1, ?2, ?3)");
  insertPropertyStatement_ =
      db_.Prepare("INSERT INTO user_properties(time_ms, name, value) VALUES(?1, ?2, ?3)");
  selectEventsStatement_ = db_.Prepare("SELECT time_ms, name, parameters FROM events ORDER BY id");
  selectPropertyStatement_ =
      db_.Prepare("SELECT value FROM user_properties WHERE name = ?1 ORDER BY id DESC LIMIT 1");
  // Preparing fails when a table lacks an expected column, as with a file whose tables were
  // already there in another shape: CREATE TABLE IF NOT EXISTS leaves such a table as it is.
  if (!insertEventStatement_.IsValid() || !insertPropertyStatement_.IsValid() ||
      !selectEventsStatement_.IsValid() || !selectPropertyStatement_.IsValid()) {
    engine::log::Error("analytics", "{} has an unexpected layout ({}); events are dropped", file_.string(),
                       db_.ErrorMessage());
  }
}

// The stop request precedes the join so that a check still probing skips its continuation. A
// continuation that has already begun is waited for, so this object must not be destroyed from
// inside onChecked: a thread cannot join itself.
SqliteAnalyticsLog::~SqliteAnalyticsLog() {
  if (checker_.joinable()) {
    checker_.request_stop();
    checker_.join();
  }
}

void SqliteAnalyticsLog::CheckAndFixDependencies(std::function<void(int status)> onChecked) {
  // Blocks the caller until the previous check and its continuation are done. For that reason
  // onChecked must not start another check itself.
  if (checker_.joinable()) checker_.join();
  bool usable = false;
  {
    const std::lock_guard lock(mutex_);
    // Judged here under the mutex and handed to the worker as a plain bool, so the worker never
    // touches db_ or the statements. When it is false the worker reports the log as unavailable
    // without opening the file.
    usable = db_.IsOpen() && !db_.IsReadOnly() && insertEventStatement_.IsValid() &&
             insertPropertyStatement_.IsValid();
  }
  checker_ = std::jthread([this, usable, onChecked = std::move(onChecked)](const std::stop_token& stop) {
    const int status = usable ? ProbeFile(stop) : kDependencyUnavailableOther;
    if (!stop.stop_requested() && onChecked) onChecked(status);
  });
}

int SqliteAnalyticsLog::ProbeFile(const std::stop_token& stop) const {
  if (stop.stop_requested()) return kDependencyUnavailableOther;  // nobody waits for the answer
  engine::SqliteDb probe = engine::SqliteDb::Open(file_);
  if (!probe.IsOpen()) {
    engine::log::Error("analytics", "dependency check: {} does not open", file_.string());
    return kDependencyUnavailableOther;
  }
  probe.SetBusyTimeout(2000);  // a write of the game's own connection may hold the lock for a moment
  if (probe.QueryInt64("PRAGMA application_id") != kAnalyticsApplicationId) {
    engine::log::Error("analytics", "dependency check: {} is not our log", file_.string());
    return kDependencyUnavailableOther;
  }
  // BEGIN IMMEDIATE takes the write lock at once, so a read-only or locked file fails here instead
  // of at a later commit. The trial insert also proves that the events table has the columns
  // LogEvent needs.
  const bool wrote = probe.Execute(
      "BEGIN IMMEDIATE; INSERT INTO events(time_ms, name, parameters) VALUES(0, 'dependency_check', '[]');");
  // Read before the ROLLBACK, because the next call on the connection replaces its error message.
  const std::string why = wrote ? std::string() : probe.ErrorMessage();
  (void)probe.Execute("ROLLBACK;");  // nothing of the probe stays, also when only BEGIN went through
  if (!wrote) {
    engine::log::Error("analytics", "dependency check: {} takes no write: {}", file_.string(), why);
    return kDependencyUnavailableOther;
  }
  return kDependencyAvailable;
}

void SqliteAnalyticsLog::LogEvent(std::string_view name) {
  LogEvent(name, std::span<const Parameter>{});
}

void SqliteAnalyticsLog::LogEvent(std::string_view name, std::string_view parameterName,
                                  std::string_view textValue) {
  // A named local, because the span only points at it and it must outlive the call below.
  const Parameter parameter{std::string(parameterName), std::string(textValue)};
  LogEvent(name, std::span<const Parameter>(&parameter, 1));
}

void SqliteAnalyticsLog::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
  Append(insertEventStatement_, "event", name, ParametersToJson(parameters));
}

void SqliteAnalyticsLog::SetUserProperty(std::string_view name, std::string_view value) {
  Append(insertPropertyStatement_, "user property", name, value);
}

void SqliteAnalyticsLog::Append(engine::SqliteStatement& insert, std::string_view kind, std::string_view name,
                                std::string_view payload) {
  // The clock runs before the lock is taken, so a clock passed in must cope with calls from
  // several threads. Two threads may also insert in the opposite order to their times; Events
  // lists by id, that is by insertion, and not by time.
  const std::int64_t timeMs = NowMs();
  const std::lock_guard lock(mutex_);
  if (!db_.IsOpen()) return;
  // The chain stops at the first failure, so the insert runs only with all three values bound. On
  // failure the reset below readies the statement for the next record.
  if (!insert.BindInt64(1, timeMs) || !insert.BindText(2, name) || !insert.BindText(3, payload) ||
      !insert.Run()) {
    engine::log::Warn("analytics", "dropped {} {}: {}", kind, name, db_.ErrorMessage());
    insert.Reset();
  }
}

void SqliteAnalyticsLog::LogAppOpen() {
  LogEvent("app_open");
}

std::vector<LoggedEvent> SqliteAnalyticsLog::Events() const {
  std::vector<LoggedEvent> events;
  const std::lock_guard lock(mutex_);
  engine::SqliteStatement& select = selectEventsStatement_;
  // The mutex stays held for the whole listing, because the select is one shared cursor; logging
  // from other threads waits until it is done.
  engine::SqliteStep step = select.Step();
  for (; step == engine::SqliteStep::kRow; step = select.Step()) {
    LoggedEvent event;
    event.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(select.ColumnInt64(0)));
    event.name = std::string(select.ColumnText(1));
    event.parameters = ParametersFromJson(event.name, select.ColumnText(2));
    events.push_back(std::move(event));
  }
  // An error in the middle of the listing still returns the rows read so far.
  if (step == engine::SqliteStep::kError && db_.IsOpen()) {
    engine::log::Warn("analytics", "listing events stopped early: {}", select.ErrorMessage());
  }
  // Ends the read, so the statement starts from the first row next time and no longer keeps a read
  // transaction open on the file.
  select.Reset();
  return events;
}

// Setting a name to "1" and later to "2" leaves two rows, and this answers "2", the one with the
// higher id. A name never set yields no row and so an empty optional, which differs from a stored
// empty text.
std::optional<std::string> SqliteAnalyticsLog::UserProperty(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  engine::SqliteStatement& select = selectPropertyStatement_;
  std::optional<std::string> value;
  if (select.BindText(1, name) && select.Step() == engine::SqliteStep::kRow) {
    // Copied before the reset, since SQLite's column text is good only until the statement is
    // stepped or reset.
    value = std::string(select.ColumnText(0));
  }
  select.Reset();
  return value;
}

std::int64_t SqliteAnalyticsLog::NowMs() const {
  // An empty clock falls back to the system clock. The cast below cuts to whole milliseconds, so
  // 1.9 ms is stored as 1.
  const auto now = now_ ? now_() : std::chrono::system_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

}  // namespace sdk
