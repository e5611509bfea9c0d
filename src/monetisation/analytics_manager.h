#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/routine/behaviour.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/remote_config/remote_values.h"

namespace dm {

/// Ad lifecycle moments reported to analytics.
enum class AdsEvent {
  RewardLoad = 0,
  RewardOffer = 1,
  RewardClick = 2,
  RewardShow = 3,
  RewardFail = 4,
  RewardComplete = 5,
  InterFail = 6,
  InterImpression = 7,
  InterLoad = 8,
  InterShow = 9,
  InterClick = 10,
};

/// Name of an AdsEvent value ("InterLoad"), for log lines.
std::string AdsEventName(AdsEvent value);

/// A value handed to the analytics parameter conversion. Unsigned numbers are not among the service's
/// whole-number kinds: they travel as their decimal text.
using AnalyticsValue = std::variant<std::string, const char*, int, std::int64_t, float, double, long double,
                                    bool, unsigned int, std::uint64_t>;
/// Parameters in the order the caller lists them.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

/// Events, user properties and remote values of the analytics service. At start it asks the service to check
/// its dependencies; the service answers on its own thread, and the answer is taken up on the main thread in
/// the next Update: the remote fetch, the app-open event and the ready event follow there.
class AnalyticsManager final : public engine::Behaviour {
 public:
  static constexpr int kDependencyAvailable = sdk::kDependencyAvailable;
  static constexpr int kDependencyUnavailableOther = sdk::kDependencyUnavailableOther;
  static constexpr const char* kReadyEvent = "AnalyticsReady";

  AnalyticsManager();

  /// The service behind every call; wired by the app before the object wakes.
  sdk::AnalyticsService* service = nullptr;
  /// The service's remote values, read by GetConfigData; wired by the app. Null: every value is empty.
  sdk::RemoteValues* remoteValues = nullptr;
  std::map<AdsEvent, std::string> AdsKey;
  /// kDependencyUnavailableOther until the check's answer has been taken up on the main thread.
  int dependencyStatus = kDependencyUnavailableOther;

  void Start() override;
  void Update() override;

  void LogGameEvent(const std::string& eventName);
  void LogGameEvent(const std::string& eventName, const std::string& paramName,
                    const std::string& paramValue);
  void LogGameEvent(const std::string& eventName, const AnalyticsParameters& parameters);
  void LogAdsEvent(AdsEvent eventType, const std::string& placement, const std::string& errorMsg);
  void SetUserProperty(const std::string& name, const std::string& value);
  /// Text -> text; whole numbers -> 64-bit integer; real numbers -> double; anything else -> its text.
  [[nodiscard]] static sdk::Parameter ParseParameter(const std::string& paramName,
                                                     const AnalyticsValue& paramValue);
  /// The remote value for `cfgName` as text (active, else default); empty when there is none.
  [[nodiscard]] std::string GetConfigData(const std::string& cfgName) const;

 private:
  // Where the service's thread leaves the check's answer; shared so that a late answer finds it alive.
  struct CheckAnswer {
    static constexpr int kNone = -1;
    std::atomic<int> status = kNone;
  };

  void OnDependencies(int status);

  std::shared_ptr<CheckAnswer> pendingCheck;
};

}  // namespace dm
