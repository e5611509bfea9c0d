/*
 * Copies the ad settings and service pointers into components on one bridge object and hands the
 * bridge its two ad managers. The attribution part and the ad part stand apart: each is skipped
 * when its own service or the settings are missing.
 */
#include "app/ad_wiring.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "monetisation/attribution_listener.h"
#include "monetisation/direct_ad_manager.h"
#include "monetisation/mediation_ad_manager.h"
#include "monetisation/torvane_bridge.h"
#include "sdk/ads/local_ad_sdks.h"

namespace dm::app {

sdk::LocalAdNetworkSettings AdNetworkSettingsFor(const ServiceSettings& settings, const std::string& forced) {
  sdk::LocalAdNetworkSettings network = settings.adNetwork;
  // A text that parses to no outcome becomes None, which also replaces any forced outcome in the
  // copied settings.
  network.forced = sdk::ParseForcedAdOutcome(forced).value_or(sdk::ForcedAdOutcome::None);
  return network;
}

void AddAdManagers(engine::World& scene, engine::GameObject& bridgeObject, TorvaneBridge& bridge,
                   const AdWiring& wiring) {
  bridge.attribution = wiring.attribution;
  if (wiring.attribution && wiring.settings) {
    auto& listener = bridgeObject.AddComponent<AttributionListener>();
    listener.service = wiring.attribution;
    listener.devkey = wiring.settings->attribution.devKey;
    listener.appID = wiring.settings->attribution.appID;
    listener.host = wiring.settings->attribution.host;
  }
  if (!wiring.ads || !wiring.settings) return;
  auto& mediation = bridgeObject.AddComponent<MediationAdManager>();
  // Both managers keep an address inside the ads object, so it has to stay alive as long as they
  // do.
  mediation.sdk = &wiring.ads->mediation;
  mediation.settings = wiring.settings->mediationAds;
  auto& direct = bridgeObject.AddComponent<DirectAdManager>();
  direct.sdk = &wiring.ads->direct;
  direct.settings = wiring.settings->directAds;
  bridge.mediationAds = mediation;
  bridge.directAds = direct;
  wiring.ads->overlay = sdk::BuildLocalAdOverlay(scene, wiring.ads->network);
}

}  // namespace dm::app
