#pragma once

#include <string>

#include "core/progress/user_property_reporter.h"
#include "core/services/service_slot.h"

namespace dm {

/// The analytics reports the game sends from below the monetisation layer: progress's user properties
/// and the level and currency events. Monetisation's bridge implements it; the app installs the bridge.
class GameReporter : public UserPropertyReporter {
 public:
  /// "start_level", then "level_start_NNN" on the first start of that level, else "level_retry_NNN".
  virtual void LogLevelStartWithParameter(int level) = 0;
  /// "win_level", then "level_complete_NNN".
  virtual void LogLevelCompleteWithParameter(int level) = 0;
  /// "lose_level".
  virtual void LogLevelFailWithParameter(int level) = 0;
  /// "spend_virtual_currency" with the currency, the amount and what it bought.
  virtual void LogSpendCurrency(const std::string& typeCurrency, int amountSpend,
                                const std::string& itemName) = 0;
  /// "earn_virtual_currency" with the currency, the amount and where it came from.
  virtual void LogEarnCurrency(const std::string& typeCurrency, int amountEarn,
                               const std::string& source) = 0;
};

/// The installed reporter while it lives, else one that drops every report.
[[nodiscard]] GameReporter& GameReports() noexcept;

/// Sends the game's reports to `reporter` (a component) while it lives.
template <class C>
void InstallGameReporter(C& reporter) {
  ServiceSlot<GameReporter>::Install(reporter);
}

}  // namespace dm
