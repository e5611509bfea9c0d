#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/owned_callback.h"

#include "core/services/game_reporter.h"
#include "engine/routine/behaviour.h"
#include "monetisation/analytics_manager.h"
#include "sdk/analytics/attribution_service.h"

namespace engine {
class Prefs;
}

namespace dm {

class DirectAdManager;
class MediationAdManager;

/// The one door from gameplay and screens to analytics (and, later, ads and rating).
class TorvaneBridge final : public engine::Behaviour, public GameReporter {
 public:
  /// The live bridge, or null before one has woken.
  [[nodiscard]] static TorvaneBridge* instance() noexcept { return registered.Get(); }

  engine::Ref<AnalyticsManager> analytics;
  engine::Ref<MediationAdManager> mediationAds;
  engine::Ref<DirectAdManager> directAds;
  /// The attribution service, wired by the app; null drops attribution events.
  sdk::AttributionService* attribution = nullptr;
  float lastTimeShowAd = 0.0f;
  /// Platform facts, set by the app from its settings.
  std::string applicationIdentifier;
  std::string applicationVersion;

  bool IsBannerShowing = false;
  bool IsMRECsShowing = false;
  bool canShowBanner = true;
  bool resumeFromAds = false;

  void Awake() override;
  void Start() override;

  /// Frequency capping, then one network; `onClose` runs once whatever happens (at once when refused).
  void ShowInterstitial(const std::string& placement, engine::OwnedCallback<> onClose,
                        bool skipCheckCappingTime);
  /// `onCompleted` runs once when the reward is granted; with no ad loaded nothing runs.
  void ShowRewarded(const std::string& placement, engine::OwnedCallback<> onCompleted,
                    engine::OwnedCallback<> onFailed = {});
  [[nodiscard]] bool IsRewardReady() const;
  /// Lets the banner show (now, and each time it loads).
  void ShowBanner();
  /// Hides the banner and keeps it hidden when it loads again.
  void HideBanner();
  [[nodiscard]] bool IsShowingBanner() const noexcept { return IsBannerShowing; }
  [[nodiscard]] float GetBannerHeightInPixels() const noexcept { return 150.0f; }
  [[nodiscard]] bool IsMRECsAdsReady() const;
  /// While a popup is open the MREC takes the banner's place; both do nothing before an MREC has loaded.
  void ShowMRECs();
  void HideMRECs(bool activeBanner);
  void SetResumeAds(bool resume) noexcept { resumeFromAds = resume; }
  /// False only when the network is reported as not reachable.
  [[nodiscard]] bool HasInternet() const;
  /// An attribution event with text values (none for most).
  void SendAttributionEvent(const std::string& eventName, const sdk::AttributionValues& values);
  /// An attribution ad-revenue record.
  void LogAdRevenue(const sdk::AdRevenueRecord& record);
  /// Whether the capping rule lets an interstitial through now.
  [[nodiscard]] bool PassesCapping(bool skipCheckCappingTime) const;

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
  void LogSpendCurrency(const std::string& typeCurrency, int amountSpend,
                        const std::string& itemName) override;
  void LogEarnCurrency(const std::string& typeCurrency, int amountEarn, const std::string& source) override;

  /// The remote value `cfgName` as text, through the analytics manager; empty without one.
  [[nodiscard]] std::string GetConfig(const std::string& cfgName) const;
  /// Opens the application's store page (kRateLinkTemplate with the identifier) through the World's
  /// UrlOpener; with no identifier there is no page, and one warning says so.
  void RateGame();
  /// Sharing is not offered on this platform.
  void ShareGame() {}

  /// The store page of an application; {0} is its identifier.
  static constexpr std::string_view kRateLinkTemplate = "market://details?id={0}";
  /// The rating link last built by RateGame.
  std::string url;

  /// "level_start_" + "007" style: two zeros below 10, one below 100, none from 100.
  [[nodiscard]] static std::string PaddedLevelEvent(const std::string& prefix, int level);

 private:
  [[nodiscard]] engine::Prefs* Store() const;
  static inline engine::Ref<TorvaneBridge> registered;
};

}  // namespace dm
