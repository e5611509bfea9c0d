#include "monetisation/ad_revenue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dm {

std::string RevenueText(double currencyUnits) {
  if (!std::isfinite(currencyUnits)) currencyUnits = 0.0;
  char buffer[64];
  // to_chars ignores the C and C++ locales, so a comma locale cannot turn the point into a comma.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, currencyUnits, std::chars_format::fixed, 4);
  if (error != std::errc()) return "0.0000";
  std::string text(buffer, end);
  if (text == "-0.0000") text = "0.0000";
  return text;
}

double BackoffSeconds(int attempt) noexcept {
  return std::exp2(static_cast<double>(std::clamp(attempt, 0, 6)));
}

}  // namespace dm
