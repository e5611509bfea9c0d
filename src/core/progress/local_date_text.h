#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dm {

/// A local wall-clock moment: the calendar date and the time since that date's midnight.
struct LocalDateTime {
  std::chrono::year_month_day date;
  std::chrono::seconds sinceMidnight{0};
  bool operator==(const LocalDateTime&) const = default;
};

/// The local date and time of a clock reading, in the process's time zone.
[[nodiscard]] LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point moment);
/// The midnight of `day` as "YYYY-MM-DD 00:00:00", the same text in every locale.
[[nodiscard]] std::string FormatMidnightText(std::chrono::year_month_day day);
/// Reads "YYYY-MM-DD HH:MM:SS", "M/D/YYYY h:mm:ss AM|PM" (month first with a 12-hour clock) or
/// "D/M/YYYY HH:MM:SS" (day first with a 24-hour clock), the date parts split by '/', '.' or '-';
/// empty for any other text or an impossible date or time.
[[nodiscard]] std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);
/// Whole days from `from` to `to` on the local calendar, truncated toward zero (negative when `to` is
/// earlier).
[[nodiscard]] std::int64_t WholeDaysBetween(const LocalDateTime& from, const LocalDateTime& to);

}  // namespace dm
