#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/routine/behaviour.h"
#include "sdk/analytics/analytics_service.h"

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

/// A value handed to the analytics parameter conversion.
using AnalyticsValue =
    std::variant<std::string, const char*, int, std::int64_t, float, double, long double, bool>;
/// Parameters in the order the caller lists them.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

/// Events, user properties and remote values of the analytics service.
class AnalyticsManager final : public engine::Behaviour {
 public:
  static constexpr int kDependencyAvailable = sdk::kDependencyAvailable;
  static constexpr int kDependencyUnavailableOther = sdk::kDependencyUnavailableOther;
  static constexpr const char* kReadyEvent = "AnalyticsReady";

  AnalyticsManager();

  /// The service behind every call; wired by the app before the object wakes.
  sdk::AnalyticsService* service = nullptr;
  std::map<AdsEvent, std::string> AdsKey;
  int dependencyStatus = kDependencyUnavailableOther;

  void Start() override;

  void LogGameEvent(const std::string& eventName);
  void LogGameEvent(const std::string& eventName, const std::string& paramName,
                    const std::string& paramValue);
  void LogGameEvent(const std::string& eventName, const AnalyticsParameters& parameters);
  void LogAdsEvent(AdsEvent eventType, const std::string& placement, const std::string& errorMsg);
  void SetUserProperty(const std::string& name, const std::string& value);
  /// Text -> text; whole numbers -> 64-bit integer; real numbers -> double; anything else -> its text.
  [[nodiscard]] static sdk::Parameter ParseParameter(const std::string& paramName,
                                                     const AnalyticsValue& paramValue);

 private:
  void OnDependencies(int status);
};

}  // namespace dm
