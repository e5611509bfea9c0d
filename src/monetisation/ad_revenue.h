#pragma once

#include <cstdint>
#include <string>

namespace dm {

/// A revenue as analytics values are written: always a point and four decimals, whatever the locale
/// ("0.0015"); half of the last decimal or less rounds to "0.0000".
[[nodiscard]] std::string RevenueText(double currencyUnits);

/// A paid value in micro-units (1,000,000 per currency unit) in currency units.
[[nodiscard]] constexpr double MicrosToCurrency(std::int64_t micros) noexcept {
  return static_cast<double>(micros) / 1'000'000.0;
}

/// Seconds before load attempt `attempt` is retried: 2^min(6, attempt).
[[nodiscard]] double BackoffSeconds(int attempt) noexcept;

}  // namespace dm
