/*
 * Turns attribution calls into rows of three SQLite tables, one each for events, ad revenue and
 * log lines. Each row goes through Insert, which takes the mutex, stamps the time and binds the
 * texts in order. The same mutex guards the host, the app id, the listener and the two started
 * flags. It is not recursive, so a method must let go of it before calling WriteLog or the
 * listener. Init has to come before Start for a listener to be answered, and StartAdRevenue before
 * LogAdRevenue for a record to be kept.
 */
#include "sdk/analytics/attribution_sqlite_log.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/owned_sqlite_file.h"

namespace sdk {
namespace {

constexpr std::int32_t kAnalyticsApplicationId = 0x444D414E;  // the analytics log's file: "DMAN"

constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS attribution_events(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,"
    " name TEXT NOT NULL, vals TEXT NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS ad_revenue(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,"
    " network TEXT NOT NULL, mediation TEXT NOT NULL, currency TEXT NOT NULL, amount REAL NOT NULL,"
    " vals TEXT NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS attribution_log(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,"
    " line TEXT NOT NULL) STRICT;";

// Builds one JSON object, so a repeated key keeps its last value: a=1 followed by a=2 is stored as
// {"a":"2"}. An empty list gives {}, which satisfies the NOT NULL column. The replace handler
// swaps broken UTF-8 for a substitute character, where the default handler would throw.
std::string ValuesToJson(const AttributionValues& values) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values) object[key] = value;
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

AttributionSqliteLog::AttributionSqliteLog(std::filesystem::path file) {
  db_ = engine::OpenOwnedSqliteFile(file, {kAnalyticsApplicationId, kSchema, "attribution", {}});
  if (!db_.IsOpen()) {
    engine::log::Error("attribution", "no log file; attribution records of this run are dropped");
    return;
  }
  (void)db_.Execute("PRAGMA synchronous = NORMAL;");
  insertEvent_ = db_.Prepare("INSERT INTO attribution_events(time_ms, name, vals) VALUES(?1, ?2, ?3)");
  // The amount comes last because Insert binds every text before it: the four texts take ?2 to ?5
  // and the amount takes ?6.
  insertRevenue_ = db_.Prepare(
      "INSERT INTO ad_revenue(time_ms, network, mediation, currency, vals, amount)"
      " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  insertLog_ = db_.Prepare("INSERT INTO attribution_log(time_ms, line) VALUES(?1, ?2)");
}

std::int64_t AttributionSqliteLog::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void AttributionSqliteLog::Insert(engine::SqliteStatement& statement, std::string_view what,
                                  const std::vector<std::string>& texts, const double* amount) {
  // Held from the first bind to the run, because the statements are shared and a second thread
  // could otherwise overwrite half-bound values.
  const std::lock_guard lock(mutex_);
  if (!db_.IsOpen() || !statement.IsValid()) return;
  bool bound = statement.BindInt64(1, NowMs());
  int index = 2;
  // After the first failed bind the && skips the rest, so a partly bound row is never run.
  for (const std::string& text : texts) bound = bound && statement.BindText(index++, text);
  if (amount) bound = bound && statement.BindDouble(index, *amount);
  if (!bound || !statement.Run()) {
    engine::log::Warn("attribution", "dropped {}: {}", what, db_.ErrorMessage());
    statement.Reset();
  }
}

void AttributionSqliteLog::SetHost(std::string_view host) {
  const std::lock_guard lock(mutex_);
  host_ = host;
}

void AttributionSqliteLog::Init(std::string_view devKey, std::string_view appId,
                                std::weak_ptr<AttributionConversionListener> listener) {
  if (devKey.empty()) engine::log::Warn("attribution", "no developer key set (attribution.devKey)");
  {
    const std::lock_guard lock(mutex_);
    appId_ = appId;
    listener_ = std::move(listener);
  }
  WriteLog("initialised for app " + std::string(appId) + (devKey.empty() ? " without a key" : ""));
}

void AttributionSqliteLog::Start() {
  std::shared_ptr<AttributionConversionListener> listener;
  {
    const std::lock_guard lock(mutex_);
    // A repeated Start returns here, so the listener gets its answer once and the log gets one
    // "started" line.
    if (started_) return;
    started_ = true;
    // Taking a strong reference keeps the listener alive until its answer below, even if its owner
    // drops it in the meantime.
    listener = listener_.lock();
  }
  std::string host;
  {
    const std::lock_guard lock(mutex_);
    host = host_;
  }
  WriteLog("started" + (host.empty() ? std::string() : " on " + host));
  // Called with the mutex free, so the listener may call back into this object from its answer.
  if (listener) listener->OnConversionDataSuccess(R"({"af_status":"Organic"})");
}

bool AttributionSqliteLog::IsStarted() const {
  const std::lock_guard lock(mutex_);
  return started_;
}

void AttributionSqliteLog::StartAdRevenue() {
  {
    const std::lock_guard lock(mutex_);
    adRevenueStarted_ = true;
  }
  WriteLog("ad-revenue module started");
}

void AttributionSqliteLog::SendEvent(std::string_view name, const AttributionValues& values) {
  Insert(insertEvent_, "an attribution event", {std::string(name), ValuesToJson(values)}, nullptr);
}

void AttributionSqliteLog::LogAdRevenue(const AdRevenueRecord& record) {
  bool running = false;
  {
    // The flag is copied under a short lock of its own, since Insert below locks the same mutex
    // again.
    const std::lock_guard lock(mutex_);
    running = adRevenueStarted_;
  }
  if (!running) {
    engine::log::Warn("attribution", "ad revenue logged before the ad-revenue module started; dropped");
    return;
  }
  Insert(insertRevenue_, "an ad-revenue record",
         {record.monetizationNetwork, record.mediationNetwork, record.currency,
          ValuesToJson(record.additionalParameters)},
         &record.amount);
}

void AttributionSqliteLog::WriteLog(std::string_view text) {
  Insert(insertLog_, "a log line", {std::string(text)}, nullptr);
}

}  // namespace sdk
