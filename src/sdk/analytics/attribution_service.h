#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

/// Text values of an attribution event, in the order the caller lists them.
using AttributionValues = std::vector<std::pair<std::string, std::string>>;

/// One paid impression as the attribution service records it.
struct AdRevenueRecord {
  std::string monetizationNetwork;
  std::string mediationNetwork;  ///< the service's code for the mediation that served it
  std::string currency;
  double amount = 0.0;  ///< currency units
  AttributionValues additionalParameters;
};

/// Hears the attribution service's conversion answers; each only says what arrived.
class AttributionConversionListener {
 public:
  virtual ~AttributionConversionListener() = default;
  virtual void OnConversionDataSuccess(const std::string& data) = 0;
  virtual void OnConversionDataFail(const std::string& error) = 0;
  virtual void OnAppOpenAttribution(const std::string& data) = 0;
  virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
};

/// The attribution service: install attribution, its events and ad-revenue records.
class AttributionService {
 public:
  virtual ~AttributionService() = default;
  /// Points the service at a host.
  virtual void SetHost(std::string_view host) = 0;
  /// Sets the developer key, the app id and who hears conversion answers (held weakly: a listener that is
  /// gone hears nothing).
  virtual void Init(std::string_view devKey, std::string_view appId,
                    std::weak_ptr<AttributionConversionListener> listener) = 0;
  /// Starts reporting; conversion answers follow.
  virtual void Start() = 0;
  /// Starts the ad-revenue module; LogAdRevenue records only once it runs.
  virtual void StartAdRevenue() = 0;
  /// Records an event with optional text values.
  virtual void SendEvent(std::string_view name, const AttributionValues& values) = 0;
  /// Records one paid impression.
  virtual void LogAdRevenue(const AdRevenueRecord& record) = 0;
  /// Writes a line to the service's own log.
  virtual void WriteLog(std::string_view text) = 0;
};

}  // namespace sdk
