#include "core/remote/remote_config.h"

#include <cassert>
#include <chrono>
#include <cstdint>

#include <spdlog/fmt/chrono.h>

#include "engine/core/log.h"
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
  localtime_r(&seconds, &local);
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", local);
}

}  // namespace

std::vector<std::string> RemoteConfig::RemoteKeys() {
  return {std::string(kRemoteLevels), std::string(kRemoteLevelShowAds), std::string(kRemoteTimeShowAds),
          std::string(kRemoteShowAoaFirst)};
}

void RemoteConfig::FetchDataAsync() {
  if (service_ == nullptr) {
    engine::log::Warn(kLogModule, "no remote service wired; stored values stay in force");
    return;
  }
  engine::log::Info(kLogModule, "Fetching data...");
  // The component may be gone by the time the continuation runs on the main thread.
  const engine::Ref<RemoteConfig> self(this);
  service_->Fetch(std::chrono::seconds{0}, [self](sdk::FetchOutcome outcome) {
    if (RemoteConfig* config = self.Get()) config->FetchComplete(outcome);
  });
}

void RemoteConfig::FetchComplete(sdk::FetchOutcome outcome) {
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
  const sdk::FetchStatus status = service_->LastFetchStatus();
  engine::log::Info(kLogModule, "{}", sdk::FetchStatusName(status));
  switch (status) {
    case sdk::FetchStatus::Success:
      (void)service_->Activate();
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
  const std::int64_t levelShowAds = service_->GetInt64(kRemoteLevelShowAds);
  SetLevelShowAds(static_cast<int>(static_cast<std::int32_t>(levelShowAds)));  // keeps the low 32 bits
  SetTimeShowAds(static_cast<float>(service_->GetInt64(kRemoteTimeShowAds)));
  SetLevelDatas(service_->GetString(kRemoteLevels));
  const bool showAoaFirst = service_->GetBool(kRemoteShowAoaFirst);
  SetShowAOAFirst(showAoaFirst);
  engine::log::Info(kLogModule, "{} va {}", levelShowAds, showAoaFirst ? "True" : "False");
}

void RemoteConfig::LoadLevelData() {
  if (std::optional<LevelConfig> parsed = ParseLevelConfig(LevelDatas())) {
    levelConfig = std::move(parsed);
    return;
  }
  if (std::optional<LevelConfig> fallback = ParseLevelConfig(levelDatas)) {
    engine::log::Warn(kLogModule, "stored level order unusable; using the built-in one");
    levelConfig = std::move(fallback);
  }
}

std::string RemoteConfig::LevelDatas() const {
  return Store().GetString(kLevelDatasKey, levelDatas);
}
void RemoteConfig::SetLevelDatas(std::string_view value) {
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
  engine::Prefs* store = engine::World::Current().prefs();
  assert(store && "open the persisted store (World::SetPrefs) before using the remote configuration");
  return *store;
}

}  // namespace dm
