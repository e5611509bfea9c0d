#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/services/singleton.h"
#include "engine/scene/owned_callback.h"
#include "monetisation/ad_settings.h"
#include "monetisation/app_open_ad_manager.h"
#include "monetisation/main_thread_inbox.h"
#include "sdk/ads/direct_ad_sdk.h"

namespace dm {

class NativeAdView;

/// The second ad network without mediation: its interstitial (shown when mediation has none), the native ad
/// of the skin shop, and the app-open ads it starts and triggers on each return to the foreground. SDK
/// callbacks are handed to the main thread and handled in Update.
class DirectAdManager final : public Singleton<DirectAdManager> {
 public:
  /// Wired by the app before the object wakes; null leaves every ad unavailable.
  sdk::DirectAdSdk* sdk = nullptr;
  DirectAdSettings settings;

  std::optional<sdk::NativeAdContent> nativeContent;  ///< icon and headline of the loaded native ad
  engine::Ref<NativeAdView> itemNativeUI;
  std::string placementInter;
  engine::OwnedCallback<> callbackVideoInter;
  int retryAttemptNative = 1;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Shows the held interstitial; `callbackInter` runs once when it closes or fails to open, or at once
  /// when none is ready (or another is already up).
  void ShowInterAds(const std::string& placement, engine::OwnedCallback<> callbackInter);
  /// Drops any held interstitial and loads a new one.
  void LoadLoadInterstitialAd();
  [[nodiscard]] bool IsInterAdsReady() const;
  void RequestNativeAd();
  /// Fills and shows `view` with the loaded native ad, or hides it when none is loaded or it is refused.
  void RegisterNativeObj(NativeAdView& view);
  void AddToNativeItemList(NativeAdView& view);
  /// Revenue of one paid interstitial impression, `valueMicros` in micro-units.
  void ImpressionSuccessEvent(std::int64_t valueMicros, const std::string& adUnit);
  void InvokeInterstitialCallbackOnMainThread();
  /// The application moved between background and foreground.
  void OnAppStateChanged(sdk::AppState state);
  [[nodiscard]] AppOpenAdManager* AppOpenAds() noexcept { return appOpen.get(); }

 private:
  void OnInitialized();
  void OnInterLoaded(std::shared_ptr<sdk::FullScreenAd> ad, std::uint64_t request);
  void OnNativeLoaded(std::shared_ptr<sdk::NativeAd> ad);
  void OnNativeFailed(const std::string& message);
  engine::Routine InvokeAction();
  void HideAdsLoading();
  /// Wraps a handler so the SDK's thread only posts it; it runs in Update while this manager lives.
  template <class Fn>
  std::function<void()> OnMain(Fn handler);

  std::shared_ptr<MainThreadInbox> inbox;
  std::unique_ptr<AppOpenAdManager> appOpen;
  std::shared_ptr<sdk::FullScreenAd> interstitialAd;
  std::shared_ptr<sdk::NativeAd> nativeAd;
  std::uint64_t interRequests = 0;
};

}  // namespace dm
