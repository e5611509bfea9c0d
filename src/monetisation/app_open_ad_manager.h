#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "monetisation/main_thread_inbox.h"
#include "sdk/ads/direct_ad_sdk.h"

namespace dm {

/// Keeps one app-open ad of the direct network and shows it when the game comes back to the foreground,
/// while it is under 4 hours old and more than 15 s after the last one closed. A plain object: the direct
/// ad manager owns it, and Instance() reaches it while that manager lives. Main thread only; the SDK's
/// callbacks come in through the owner's inbox.
class AppOpenAdManager {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  using EngineClock = std::function<double()>;
  static constexpr std::chrono::hours kMaxAge{4};
  static constexpr double kSpacingSeconds = 15.0;

  AppOpenAdManager(sdk::DirectAdSdk* sdk, std::string adUnitId, std::shared_ptr<MainThreadInbox> inbox,
                   EngineClock engineTime, WallClock utcNow = std::chrono::system_clock::now);
  ~AppOpenAdManager();
  AppOpenAdManager(const AppOpenAdManager&) = delete;
  AppOpenAdManager& operator=(const AppOpenAdManager&) = delete;

  /// The one live manager, or null.
  [[nodiscard]] static AppOpenAdManager* Instance() noexcept;

  const std::string AD_UNIT_ID;
  bool isShowingAd = false;
  double lastTimeShowAds = -30.0;
  std::chrono::system_clock::time_point loadTime{};

  /// Drops any held ad and loads a new one.
  void LoadAppOpenAd();
  /// Shows the held ad when allowed; otherwise loads a new one.
  void ShowAdIfAvailable();
  /// An ad is held, younger than 4 hours, and the last one closed more than 15 s ago.
  [[nodiscard]] bool IsAdAvailable() const;
  [[nodiscard]] bool HoldsAd() const noexcept { return appOpenAd != nullptr; }

 private:
  void OnLoaded(std::shared_ptr<sdk::FullScreenAd> ad, std::uint64_t request);
  void Subscribe(sdk::FullScreenAd& ad);

  sdk::DirectAdSdk* sdk;
  std::shared_ptr<MainThreadInbox> inbox;
  EngineClock engineTime;
  WallClock utcNow;
  std::shared_ptr<sdk::FullScreenAd> appOpenAd;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // callbacks test it before touching us
  std::uint64_t requests = 0;
};

}  // namespace dm
