#pragma once

#include <cstdint>

#include "engine/scene/object.h"
#include "sdk/ads/local_ad_network.h"
#include "sdk/ads/local_ad_overlay.h"
#include "sdk/ads/local_direct_sdk.h"
#include "sdk/ads/local_mediation_sdk.h"

namespace sdk {

/// The local test network with both SDK fronts on it, as one world service. The network thread stops
/// before the fronts its tasks reach are destroyed.
class LocalAdSdks {
 public:
  LocalAdSdks(LocalAdNetworkSettings settings, std::uint64_t seed) : network(std::move(settings), seed) {}
  ~LocalAdSdks() { network.Stop(); }
  LocalAdSdks(const LocalAdSdks&) = delete;
  LocalAdSdks& operator=(const LocalAdSdks&) = delete;

  LocalAdNetwork network;
  LocalMediationSdk mediation{network};
  LocalDirectSdk direct{network};
  engine::Ref<LocalAdOverlay> overlay;  ///< set by the app once the overlay is built
};

}  // namespace sdk
