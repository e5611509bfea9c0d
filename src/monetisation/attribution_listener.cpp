/*
 * Configures and starts the attribution service in one pass, with host and keys set before the
 * service starts and ad revenue started last. Conversion answers come back through a small
 * listener that writes each one to the service's log under its own prefix.
 */
#include "monetisation/attribution_listener.h"

#include "engine/core/log.h"

namespace dm {

// Held by the listener and weakly by the service, so an answer after the listener is gone goes nowhere.
class AttributionListener::ConversionLog final : public sdk::AttributionConversionListener {
 public:
  explicit ConversionLog(sdk::AttributionService& target) : service(target) {}
  void OnConversionDataSuccess(const std::string& data) override {
    service.WriteLog("conversion data: " + data);
  }
  void OnConversionDataFail(const std::string& error) override {
    service.WriteLog("conversion failed: " + error);
  }
  void OnAppOpenAttribution(const std::string& data) override {
    service.WriteLog("app-open attribution: " + data);
  }
  void OnAppOpenAttributionFailure(const std::string& error) override {
    service.WriteLog("app-open attribution failed: " + error);
  }

 private:
  sdk::AttributionService& service;
};

void AttributionListener::Start() {
  if (!service) {
    engine::log::Warn("attribution", "no attribution service; attribution is off");
    return;
  }
  // Created before Init receives it, and kept in a member so it lives past this call.
  conversions = std::make_shared<ConversionLog>(*service);
  service->SetHost(host);
  service->Init(devkey, appID, conversions);
  service->Start();
  service->StartAdRevenue();
}

}  // namespace dm
