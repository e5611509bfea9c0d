#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "sdk/ads/ad_types.h"

namespace sdk {

/// Callbacks of the mediation SDK. They may arrive on any thread (the SDK's own); a handler that touches
/// game state must hand the call to the main thread first. Unset handlers are skipped.
struct MediationAdListener {
  std::function<void()> onSdkInitialized;

  std::function<void(const AdInfo&)> onBannerLoaded;
  std::function<void(const AdError&)> onBannerLoadFailed;
  std::function<void(const AdInfo&)> onBannerClicked, onBannerRevenuePaid, onBannerExpanded,
      onBannerCollapsed;

  std::function<void(const AdInfo&)> onMrecLoaded;
  std::function<void(const AdError&)> onMrecLoadFailed;
  std::function<void(const AdInfo&)> onMrecClicked, onMrecRevenuePaid, onMrecExpanded, onMrecCollapsed;

  std::function<void(const AdInfo&)> onInterstitialLoaded;
  std::function<void(const AdError&)> onInterstitialLoadFailed;
  std::function<void(const AdInfo&)> onInterstitialRevenuePaid, onInterstitialClicked, onInterstitialHidden,
      onInterstitialDisplayed;
  std::function<void(const AdError&, const AdInfo&)> onInterstitialDisplayFailed;

  std::function<void(const AdInfo&)> onRewardedLoaded;
  std::function<void(const AdError&)> onRewardedLoadFailed;
  std::function<void(const AdInfo&)> onRewardedDisplayed, onRewardedClicked, onRewardedRevenuePaid,
      onRewardedHidden, onRewardReceived;
  std::function<void(const AdError&, const AdInfo&)> onRewardedDisplayFailed;
};

/// The mediation SDK: banner, MREC, interstitial and rewarded ads behind one key.
class MediationAdSdk {
 public:
  virtual ~MediationAdSdk() = default;

  /// Where every callback goes; set before Initialize.
  virtual void SetListener(MediationAdListener listener) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  /// Starts the SDK; onSdkInitialized follows.
  virtual void Initialize() = 0;

  /// Creates the banner for a unit at the bottom centre; it loads by itself.
  virtual void CreateBanner(const std::string& adUnitId) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, glm::vec4 rgba) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  /// Creates the MREC for a unit at the bottom centre; it loads by itself.
  virtual void CreateMrec(const std::string& adUnitId) = 0;
  virtual void ShowMrec(const std::string& adUnitId) = 0;
  virtual void HideMrec(const std::string& adUnitId) = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  [[nodiscard]] virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  [[nodiscard]] virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;
};

}  // namespace sdk
