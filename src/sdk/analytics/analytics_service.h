#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace sdk {

/// One typed event parameter.
struct Parameter {
  std::string name;
  std::variant<std::string, std::int64_t, double> value;
  bool operator==(const Parameter&) const = default;
};

/// Dependency check result: the service can record.
inline constexpr int kDependencyAvailable = 0;
/// Dependency check result: the service cannot record, for a reason other than the listed ones.
inline constexpr int kDependencyUnavailableOther = 7;

/// The analytics service the game reports to. Calls never fail towards the caller; a service that cannot
/// record drops what it is given.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  /// Checks that the service can record; `onChecked` runs once with a kDependency... status, possibly before
  /// this returns and possibly on another thread.
  virtual void CheckAndFixDependencies(std::function<void(int status)> onChecked) = 0;
  /// Records an event without parameters.
  virtual void LogEvent(std::string_view name) = 0;
  /// Records an event with one text parameter.
  virtual void LogEvent(std::string_view name, std::string_view parameterName,
                        std::string_view textValue) = 0;
  /// Records an event with typed parameters, kept in the given order.
  virtual void LogEvent(std::string_view name, std::span<const Parameter> parameters) = 0;
  /// Sets a user property; later sets of the same name replace the value.
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  /// Records the standard app-open event ("app_open").
  virtual void LogAppOpen() = 0;
};

}  // namespace sdk
