#pragma once

#include <memory>
#include <string>

#include "engine/routine/behaviour.h"
#include "sdk/analytics/attribution_service.h"

namespace dm {

/// Starts the attribution service once, at its start hook: host, key and app id, start, ad revenue. The
/// conversion answers are only written to the service's log.
class AttributionListener final : public engine::Behaviour {
 public:
  /// Wired by the app before the object wakes.
  sdk::AttributionService* service = nullptr;
  std::string devkey;
  std::string appID;
  std::string host;

  void Start() override;

 private:
  class ConversionLog;
  std::shared_ptr<ConversionLog> conversions;
};

}  // namespace dm
