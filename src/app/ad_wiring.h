#pragma once

#include <cstdint>

#include "app/service_settings.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace sdk {
class AttributionService;
class LocalAdSdks;
}  // namespace sdk

namespace dm {
class TorvaneBridge;
}

namespace dm::app {

/// What the ad wiring needs from the app.
struct AdWiring {
  sdk::LocalAdSdks* ads = nullptr;                 ///< null: no ad managers (the demo scenes)
  sdk::AttributionService* attribution = nullptr;  ///< null: attribution is off
  const ServiceSettings* settings = nullptr;
};

/// The test network's settings with the --ads switch applied ("" keeps the settings' chances).
[[nodiscard]] sdk::LocalAdNetworkSettings AdNetworkSettingsFor(const ServiceSettings& settings,
                                                               const std::string& forced);

/// Adds the ad managers and the attribution listener to the bridge's (still inactive) object, wires them to
/// the bridge and builds the test network's overlay.
void AddAdManagers(engine::World& scene, engine::GameObject& bridgeObject, TorvaneBridge& bridge,
                   const AdWiring& wiring);

}  // namespace dm::app
