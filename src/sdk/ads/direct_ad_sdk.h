#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "sdk/ads/ad_types.h"

namespace sdk {

/// Events of one full-screen ad (interstitial or app-open) of the direct network. They may arrive on the
/// network's own thread. The paid value is a whole number of micro-units of `currency`.
struct FullScreenAdEvents {
  std::function<void(std::int64_t valueMicros, const std::string& currency)> onPaid;
  std::function<void()> onImpressionRecorded, onClicked, onContentOpened, onContentClosed;
  std::function<void(const AdError&)> onFailedToOpen;
};

/// A loaded full-screen ad of the direct network.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual void SetEvents(FullScreenAdEvents events) = 0;
  /// Whether Show would put the ad up now.
  [[nodiscard]] virtual bool CanShow() const = 0;
  virtual void Show() = 0;
  /// Releases the ad; it can no longer be shown and sends no more events.
  virtual void Destroy() = 0;
};

/// A loaded native ad: what a view shows of it.
struct NativeAdContent {
  std::string headline;
  std::string iconLetter;  ///< the picture is a rounded tile in `iconColor` with this letter
  glm::vec4 iconColor{1.0f};
};

/// A loaded native ad of the direct network.
class NativeAd {
 public:
  virtual ~NativeAd() = default;
  [[nodiscard]] virtual const NativeAdContent& Content() const = 0;
  /// Tells the ad which views show its icon and its headline (for click tracking); false when refused.
  virtual bool RegisterIconView(std::uint64_t viewId) = 0;
  virtual bool RegisterHeadlineView(std::uint64_t viewId) = 0;
};

/// The second ad network, used without mediation: interstitial, app-open and native ads.
class DirectAdSdk {
 public:
  using FullScreenLoaded = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;
  using NativeLoaded = std::function<void(std::shared_ptr<NativeAd> ad)>;
  using NativeFailed = std::function<void(const AdError& error)>;

  virtual ~DirectAdSdk() = default;
  /// Starts the SDK; `onComplete` runs once, possibly on another thread.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  /// `onChanged` hears every move of the application between background and foreground.
  virtual void SubscribeAppStateChanged(std::function<void(AppState)> onChanged) = 0;
  /// Loads an interstitial for a unit; the callback gets the ad or an error.
  virtual void LoadInterstitial(const std::string& adUnitId, FullScreenLoaded onLoaded) = 0;
  /// Loads an app-open ad for a unit; the callback gets the ad or an error.
  virtual void LoadAppOpenAd(const std::string& adUnitId, FullScreenLoaded onLoaded) = 0;
  /// Loads a native ad for a unit.
  virtual void LoadNativeAd(const std::string& adUnitId, NativeLoaded onLoaded, NativeFailed onFailed) = 0;
};

}  // namespace sdk
