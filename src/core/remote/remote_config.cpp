/*
 * Fetches four remote settings, checks each one and keeps the usable ones in the persisted store.
 * FetchDataAsync starts a request, its continuation calls FetchComplete, and a successful status
 * leads through activation to GetData, which writes the store. The getters read the store on each
 * call with a default for an unset key, so they work without a fetch. The parsed level order is
 * separate state: storing a new text leaves levelConfig as it was until LoadLevelData runs again.
 */
#include "core/remote/remote_config.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <spdlog/fmt/chrono.h>

#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "engine/prefs/prefs.h"

namespace dm {
namespace {

constexpr std::string_view kLogModule = "remote";

constexpr std::string_view kLevelDatasKey = "LevelDatas";
constexpr std::string_view kLevelShowAdsKey = "LevelShowAds";
constexpr std::string_view kTimeShowAdsKey = "TimeShowAds";
constexpr std::string_view kShowAoaFirstKey = "start_show_aoa";

constexpr std::string_view kRemoteLevels = "levels";
constexpr std::string_view kRemoteLevelShowAds = "level_show_ads";
constexpr std::string_view kRemoteTimeShowAds = "time_show_ads";
constexpr std::string_view kRemoteShowAoaFirst = "show_aoa_first";

constexpr int kDefaultLevelShowAds = 3;
constexpr float kDefaultTimeShowAds = 15.0f;

[[nodiscard]] std::string LocalDateTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would share one static buffer
  // between threads.
  localtime_r(&seconds, &local);
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", local);
}

// Ad levels beyond 32 bits and negative or absurd intervals are someone's mistake, not a setting.
constexpr std::int64_t kMaxLevelShowAds = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxTimeShowAds = std::int64_t{1} << 24;  // whole seconds a float holds exactly

// A number, or a text holding one, in [low, high]; fractions are dropped as the store keeps whole values.
std::optional<std::int64_t> WholeNumberIn(const std::optional<nlohmann::json>& value, std::int64_t low,
                                          std::int64_t high) {
  if (!value) return std::nullopt;
  std::optional<std::int64_t> number;
  // Unsigned values need their own branch, since is_number_integer is true for them as well and
  // 18446744073709551615 read as int64 would become -1. Casting high to unsigned relies on it not
  // being negative, which holds for both callers.
  if (value->is_number_unsigned()) {
    const auto unsignedNumber = value->get<std::uint64_t>();
    if (unsignedNumber <= static_cast<std::uint64_t>(high))
      number = static_cast<std::int64_t>(unsignedNumber);
  } else if (value->is_number_integer()) {
    number = value->get<std::int64_t>();
  } else if (value->is_number_float()) {
    // The range is tested on the double before the cast, because converting a double that int64
    // cannot hold is undefined. 3.9 is cut to 3, and NaN or infinity leaves number empty.
    const double real = std::trunc(value->get<double>());
    if (std::isfinite(real) && real >= static_cast<double>(low) && real <= static_cast<double>(high))
      number = static_cast<std::int64_t>(real);
  } else if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be consumed, so "15" is taken while "15.5", "15s" and "" are refused,
    // even though a JSON number 15.5 would pass as 15. A number too big for int64 sets error and
    // is refused as well.
    if (error == std::errc{} && end == text.data() + text.size()) number = parsed;
  }
  // The integer and text branches have not been fully checked against the range yet, so this test
  // covers all of them.
  if (!number || *number < low || *number > high) return std::nullopt;
  return number;
}

// The level order as text when it is one that covers every level; the server may send it as text or as
// the JSON itself.
std::optional<std::string> FullLevelOrderText(const std::optional<nlohmann::json>& value) {
  if (!value) return std::nullopt;
  // Text is kept exactly as sent, and JSON is written out compactly. The replace handler puts a
  // substitute character in place of invalid UTF-8, where the default handler would throw.
  std::string text = value->is_string()
                         ? value->get<std::string>()
                         : value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::optional<LevelConfig> parsed = ParseLevelConfig(text);
  // A list of 34 entries parses but is refused here, so a short answer can't replace a stored full
  // order.
  if (!parsed || !IsFullLevelOrder(*parsed)) return std::nullopt;
  return text;
}

std::optional<bool> Flag(const std::optional<nlohmann::json>& value) {
  if (!value) return std::nullopt;
  if (value->is_boolean()) return value->get<bool>();
  // Only the integers 0 and 1 count as flags; 2 or 1.0 falls through to none, which keeps the
  // stored flag.
  if (value->is_number_integer() && (*value == 0 || *value == 1)) return *value == 1;
  if (value->is_string()) {
    std::string text = value->get<std::string>();
    // Lowercasing lets "True" and "FALSE" match. The lambda takes unsigned char because tolower is
    // undefined for negative char values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> RemoteConfig::RemoteKeys() {
  // GetData reads these same four constants, so a new remote value has to be added both here and
  // there.
  return {std::string(kRemoteLevels), std::string(kRemoteLevelShowAds), std::string(kRemoteTimeShowAds),
          std::string(kRemoteShowAoaFirst)};
}

void RemoteConfig::FetchDataAsync() {
  if (service_ == nullptr) {
    engine::log::Warn(kLogModule, "no remote service wired; stored values stay in force");
    return;
  }
  // This looks at the override alone; without one set to NotReachable the request goes ahead, and
  // a real loss of network shows up in the fetch result.
  if (engine::Reachability::Default().Override() == engine::NetworkReachability::NotReachable) {
    // Offline by request (--offline): not a byte goes out, and the stored values stay in force.
    engine::log::Info(kLogModule, "network treated as unreachable; no fetch");
    return;
  }
  engine::log::Info(kLogModule, "Fetching data...");
  // The component may be gone by the time the continuation runs on the main thread.
  const engine::Ref<RemoteConfig> self(this);
  service_->Fetch(std::chrono::seconds{0}, [self](sdk::FetchOutcome outcome) {
    // When Get returns null the answer is dropped, with nothing activated or stored.
    if (RemoteConfig* config = self.Get()) config->FetchComplete(outcome);
  });
}

void RemoteConfig::FetchComplete(sdk::FetchOutcome outcome) {
  // The service must stay wired until its answer arrives, because the status, the activation and
  // the values are all read through it.
  assert(service_ && "a fetch finished without a service");
  switch (outcome) {
    case sdk::FetchOutcome::Cancelled:
      engine::log::Info(kLogModule, "Fetch canceled.");
      break;
    case sdk::FetchOutcome::Faulted:
      engine::log::Info(kLogModule, "Fetch encountered an error.");
      break;
    case sdk::FetchOutcome::Completed:
      engine::log::Info(kLogModule, "Fetch completed successfully!");
      break;
  }
  // The outcome above is merely logged; what happens next depends on this status, so a completed
  // fetch whose status is Failure stores nothing.
  const sdk::FetchStatus status = service_->LastFetchStatus();
  engine::log::Info(kLogModule, "{}", sdk::FetchStatusName(status));
  switch (status) {
    case sdk::FetchStatus::Success:
      (void)service_->Activate();
      // This has to follow Activate, since the values are read from the active answer and would
      // otherwise not be the ones just fetched.
      GetData();
      break;
    case sdk::FetchStatus::Failure:
      if (service_->LastFailureReason() == sdk::FetchFailureReason::Throttled) {
        engine::log::Info(kLogModule, "Fetch throttled until {}",
                          LocalDateTimeText(service_->ThrottledUntil()));
      } else if (service_->LastFailureReason() == sdk::FetchFailureReason::Error) {
        engine::log::Info(kLogModule, "Fetch failed for unknown reason");
      }
      break;
    case sdk::FetchStatus::Pending:
      engine::log::Info(kLogModule, "Latest Fetch call still pending.");
      break;
  }
}

void RemoteConfig::GetData() {
  assert(service_ && "GetData needs the remote service");
  // A value the answer lacks, of the wrong type or out of range keeps its stored copy: an empty or broken
  // answer must not wipe the last good values.
  const std::optional<std::int64_t> levelShowAds =
      WholeNumberIn(Remote(kRemoteLevelShowAds), 0, kMaxLevelShowAds);
  if (levelShowAds) SetLevelShowAds(static_cast<int>(*levelShowAds));
  const std::optional<std::int64_t> timeShowAds =
      WholeNumberIn(Remote(kRemoteTimeShowAds), 0, kMaxTimeShowAds);
  if (timeShowAds) SetTimeShowAds(static_cast<float>(*timeShowAds));
  const std::optional<std::string> levels = FullLevelOrderText(Remote(kRemoteLevels));
  if (levels) SetLevelDatas(*levels);
  const std::optional<bool> showAoaFirst = Flag(Remote(kRemoteShowAoaFirst));
  if (showAoaFirst) SetShowAOAFirst(*showAoaFirst);
  // Pairs each key with whether its value was stored, so that one loop can warn about every value
  // that was left alone.
  const std::pair<std::string_view, bool> taken[] = {{kRemoteLevelShowAds, levelShowAds.has_value()},
                                                     {kRemoteTimeShowAds, timeShowAds.has_value()},
                                                     {kRemoteLevels, levels.has_value()},
                                                     {kRemoteShowAoaFirst, showAoaFirst.has_value()}};
  for (const auto& [key, used] : taken) {
    if (!used) engine::log::Warn(kLogModule, "remote \"{}\" missing or unusable; kept the stored value", key);
  }
  // The ad level is read back from the store and so shows the value in force, while the flag comes
  // from this answer and prints False when it was missing or unusable.
  engine::log::Info(kLogModule, "{} va {}", LevelShowAds(), showAoaFirst.value_or(false) ? "True" : "False");
}

std::optional<nlohmann::json> RemoteConfig::Remote(std::string_view key) const {
  return service_->GetRemoteValue(key);
}

void RemoteConfig::LoadLevelData() {
  // LevelDatas already gives the levelDatas field when the store has no order, so the fallback
  // below matters when a stored text exists but does not parse. Length is not tested here; GetData
  // does that before storing.
  if (std::optional<LevelConfig> parsed = ParseLevelConfig(LevelDatas())) {
    levelConfig = std::move(parsed);
    return;
  }
  // If this text fails to parse too, levelConfig keeps whatever it held before, which is empty on
  // a first load.
  if (std::optional<LevelConfig> fallback = ParseLevelConfig(levelDatas)) {
    engine::log::Warn(kLogModule, "stored level order unusable; using the built-in one");
    levelConfig = std::move(fallback);
  }
}

std::string RemoteConfig::LevelDatas() const {
  return Store().GetString(kLevelDatasKey, levelDatas);
}
void RemoteConfig::SetLevelDatas(std::string_view value) {
  // The text is stored unchecked, so a caller other than GetData has to validate it first.
  Store().SetString(kLevelDatasKey, value);
}
int RemoteConfig::LevelShowAds() const {
  return Store().GetInt(kLevelShowAdsKey, kDefaultLevelShowAds);
}
void RemoteConfig::SetLevelShowAds(int value) {
  Store().SetInt(kLevelShowAdsKey, value);
}
float RemoteConfig::TimeShowAds() const {
  return Store().GetFloat(kTimeShowAdsKey, kDefaultTimeShowAds);
}
void RemoteConfig::SetTimeShowAds(float value) {
  Store().SetFloat(kTimeShowAdsKey, value);
}
void RemoteConfig::SetShowAOAFirst(bool value) {
  Store().SetInt(kShowAoaFirstKey, value ? 1 : 0);
}

engine::Prefs& RemoteConfig::Store() const {
  // The store is looked up on each call and not cached, so the settings follow whichever World is
  // current.
  engine::Prefs* store = engine::World::Current().prefs();
  assert(store && "open the persisted store (World::SetPrefs) before using the remote configuration");
  return *store;
}

}  // namespace dm
