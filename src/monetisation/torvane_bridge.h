#pragma once

#include <string>

#include "core/services/game_reporter.h"
#include "engine/routine/behaviour.h"
#include "monetisation/analytics_manager.h"

namespace engine {
class Prefs;
}

namespace dm {

/// The one door from gameplay and screens to analytics (and, later, ads and rating).
class TorvaneBridge final : public engine::Behaviour, public GameReporter {
 public:
  /// The live bridge, or null before one has woken.
  [[nodiscard]] static TorvaneBridge* instance() noexcept { return registered.Get(); }

  engine::Ref<AnalyticsManager> analytics;
  float lastTimeShowAd = 0.0f;
  /// Platform facts, set by the app from its settings.
  std::string applicationIdentifier;
  std::string applicationVersion;

  void Awake() override;
  void Start() override;

  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
  void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters);
  void SetUserProperty(const std::string& name, const std::string& value);
  void LogAdsEvent(AdsEvent eventType, const std::string& placement, const std::string& errorMsg);

  void SetPropertyRetendDay(const std::string& value);
  void SetPropertyDayPlayed(const std::string& value) override;
  void SetPropertyLevel(const std::string& value) override;
  void SetPropertyAppVersion();
  void SetPropertyCoinSpend(const std::string& value);
  void SetPropertyCoinEarn(const std::string& value);

  /// "start_level", then "level_start_NNN" on the first start of that level here, else "level_retry_NNN".
  void LogLevelStartWithParameter(int level) override;
  void LogLevelCompleteWithParameter(int level) override;
  void LogLevelFailWithParameter(int level) override;
  void LogSpendCurrency(const std::string& typeCurrency, int amountSpend, const std::string& itemName) override;
  void LogEarnCurrency(const std::string& typeCurrency, int amountEarn, const std::string& source) override;

  /// "level_start_" + "007" style: two zeros below 10, one below 100, none from 100.
  [[nodiscard]] static std::string PaddedLevelEvent(const std::string& prefix, int level);

 private:
  [[nodiscard]] engine::Prefs* Store() const;
  static inline engine::Ref<TorvaneBridge> registered;
};

}  // namespace dm
