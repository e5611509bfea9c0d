#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/routine/behaviour.h"
#include "engine/scene/owned_callback.h"
#include "monetisation/ad_settings.h"
#include "monetisation/main_thread_inbox.h"
#include "sdk/ads/mediation_ad_sdk.h"

namespace dm {

/// Banner, MREC, interstitial and rewarded ads through the mediation SDK. Keeps one interstitial and one
/// rewarded ad loaded with a back-off after failures, reports every step to analytics and attribution and
/// writes the bridge's ad state. SDK callbacks are handed to the main thread and handled in Update.
class MediationAdManager final : public engine::Behaviour {
 public:
  static constexpr float kBannerHeight = 150.0f;

  /// Wired by the app before the object wakes; null leaves every ad unavailable.
  sdk::MediationAdSdk* sdk = nullptr;
  MediationAdSettings settings;

  engine::OwnedCallback<> callbackVideoEarn;
  engine::OwnedCallback<> callbackVideoFail;
  engine::OwnedCallback<> callbackVideoInter;
  bool isMRECsAdsReady = false;
  int retryAttemptInter = 0;
  std::string placementInter;
  int retryAttemptReward = 0;
  std::string placementReward;

  void Awake() override;
  void Start() override;
  /// Handles the SDK callbacks that arrived since the last frame.
  void Update() override;

  void ShowBanner();
  void HideBanner();
  void ShowMRECsAds();
  void HideMRECsAds();
  [[nodiscard]] bool IsMRECsAdsReady() const noexcept { return isMRECsAdsReady; }
  [[nodiscard]] float GetHeightBanner() const noexcept { return kBannerHeight; }
  [[nodiscard]] bool IsInterAdsReady() const;
  /// Shows the loaded interstitial; `callbackInter` runs once when it closes or fails to display, or at
  /// once when none is loaded (or another is already up).
  void ShowInterAds(const std::string& placement, engine::OwnedCallback<> callbackInter);
  [[nodiscard]] bool IsRewardReady() const;
  /// Shows the loaded rewarded ad; `callbackEarn` runs once when the reward is granted. With none loaded
  /// only a new load is asked for.
  void ShowRewardAds(const std::string& placement, engine::OwnedCallback<> callbackEarn,
                     engine::OwnedCallback<> callbackFail);
  /// Starts the close routine (nothing calls it).
  void InvokeInterstitialCallbackOnMainThread();
  /// Runs the held failure step once and forgets both rewarded steps (nothing calls it).
  void InvokeRewardedFailVideoCallbackOnMainThread();

 private:
  template <class... Args>
  std::function<void(const Args&...)> OnMain(void (MediationAdManager::*handler)(const Args&...));
  void Subscribe(sdk::MediationAdListener& listener);
  void OnSdkInitialized();
  void LoadInterstitial();
  void LoadRewardedAd();
  engine::Routine InvokeAction();
  void InvokeRewardedVideoCallbackOnMainThread();
  void TrackAdRevenue(const sdk::AdInfo& impressionData);
  void SendAttribution(const char* eventName);

  void OnMrecLoaded(const sdk::AdInfo& info);
  void OnBannerLoaded(const sdk::AdInfo& info);
  void OnBannerLoadFailed(const sdk::AdError& error);
  void OnInterLoaded(const sdk::AdInfo& info);
  void OnInterLoadFailed(const sdk::AdError& error);
  void OnInterDisplayed(const sdk::AdInfo& info);
  void OnInterDisplayFailed(const sdk::AdError& error, const sdk::AdInfo& info);
  void OnInterClicked(const sdk::AdInfo& info);
  void OnInterHidden(const sdk::AdInfo& info);
  void OnRewardLoaded(const sdk::AdInfo& info);
  void OnRewardLoadFailed(const sdk::AdError& error);
  void OnRewardDisplayed(const sdk::AdInfo& info);
  void OnRewardDisplayFailed(const sdk::AdError& error, const sdk::AdInfo& info);
  void OnRewardClicked(const sdk::AdInfo& info);
  void OnRewardHidden(const sdk::AdInfo& info);
  void OnRewardReceived(const sdk::AdInfo& info);
  void OnRevenuePaid(const sdk::AdInfo& info);

  std::shared_ptr<MainThreadInbox> inbox;
};

}  // namespace dm
