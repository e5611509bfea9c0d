#pragma once

#include "sdk/ads/direct_ad_sdk.h"
#include "sdk/ads/local_ad_network.h"

namespace sdk {

/// The direct network's SDK served by the local test network. Callbacks arrive on the network thread.
class LocalDirectSdk final : public DirectAdSdk {
 public:
  explicit LocalDirectSdk(LocalAdNetwork& network) : network_(network) {}

  void Initialize(std::function<void()> onComplete) override;
  void SubscribeAppStateChanged(std::function<void(AppState)> onChanged) override;
  void LoadInterstitial(const std::string& adUnitId, FullScreenLoaded onLoaded) override;
  void LoadAppOpenAd(const std::string& adUnitId, FullScreenLoaded onLoaded) override;
  void LoadNativeAd(const std::string& adUnitId, NativeLoaded onLoaded, NativeFailed onFailed) override;

 private:
  void LoadFullScreen(AdFormat format, const std::string& adUnitId, FullScreenLoaded onLoaded);
  LocalAdNetwork& network_;
};

}  // namespace sdk
