/*
 * Turns clock readings and date texts into local calendar moments and counts the whole days
 * between them. Parsing trims the text, tries the year-first form and then the one with the year
 * last; each form is walked by a TextCursor and ends in MakeLocal, which rejects impossible dates.
 * No locale setting is consulted, so the form of the text alone decides how it is read.
 */
#include "core/progress/local_date_text.h"

#include <spdlog/fmt/fmt.h>
#include <time.h>

#include <charconv>

namespace dm {
namespace {

using std::chrono::seconds;

// Reads a date or time text left to right; every reader returns empty or false without moving on a mismatch.
class TextCursor {
 public:
  // Holds a view only, so the characters must outlive the cursor.
  explicit TextCursor(std::string_view text) : rest_(text) {}

  // Takes at most maxDigits and leaves further digits for the next reader: with (4, 4), 20245
  // yields 2024 and the stray 5 then fails the separator check.
  std::optional<int> Number(std::size_t minDigits, std::size_t maxDigits) {
    std::size_t digits = 0;
    while (digits < rest_.size() && digits < maxDigits && rest_[digits] >= '0' && rest_[digits] <= '9')
      ++digits;
    if (digits < minDigits) return std::nullopt;
    int value = 0;
    // The range holds only digits and the callers ask for at most four, so the conversion cannot
    // fail or overflow.
    std::from_chars(rest_.data(), rest_.data() + digits, value);
    rest_.remove_prefix(digits);
    return value;
  }

  bool Skip(char expected) {
    if (rest_.empty() || rest_.front() != expected) return false;
    rest_.remove_prefix(1);
    return true;
  }

  std::optional<char> OneOf(std::string_view choices) {
    if (rest_.empty() || choices.find(rest_.front()) == std::string_view::npos) return std::nullopt;
    const char found = rest_.front();
    rest_.remove_prefix(1);
    return found;
  }

  bool SkipSpaces() {
    // The search gives npos when nothing but spaces remains; the minimum turns that into the
    // remaining length.
    const std::size_t spaces = std::min(rest_.find_first_not_of(' '), rest_.size());
    rest_.remove_prefix(spaces);
    return spaces > 0;
  }

  [[nodiscard]] std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct ClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Lets hours up to 99 through, since the valid range depends on the clock style; ParseGeneral and
// MakeLocal check it.
std::optional<ClockTime> ReadClock(TextCursor& cursor) {
  const std::optional<int> hour = cursor.Number(1, 2);
  if (!hour || !cursor.Skip(':')) return std::nullopt;
  const std::optional<int> minute = cursor.Number(2, 2);
  if (!minute || !cursor.Skip(':')) return std::nullopt;
  const std::optional<int> second = cursor.Number(2, 2);
  if (!second || *minute > 59 || *second > 59) return std::nullopt;
  return ClockTime{*hour, *minute, *second};
}

std::optional<LocalDateTime> MakeLocal(int year, int month, int day, const ClockTime& clock) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years, so 30 February is refused.
  if (!date.ok() || clock.hour > 23) return std::nullopt;
  return LocalDateTime{date, seconds{clock.hour * 3600 + clock.minute * 60 + clock.second}};
}

std::optional<LocalDateTime> ParseIso(std::string_view text) {
  TextCursor cursor(text);
  const std::optional<int> year = cursor.Number(4, 4);
  if (!year || !cursor.Skip('-')) return std::nullopt;
  const std::optional<int> month = cursor.Number(1, 2);
  if (!month || !cursor.Skip('-')) return std::nullopt;
  const std::optional<int> day = cursor.Number(1, 2);
  if (!day || !(cursor.Skip('T') || cursor.SkipSpaces())) return std::nullopt;
  const std::optional<ClockTime> clock = ReadClock(cursor);
  // Anything after the seconds, such as a fraction or a zone, rejects the text.
  if (!clock || !cursor.Rest().empty()) return std::nullopt;
  return MakeLocal(*year, *month, *day, *clock);
}

// Which of the first two numbers is the month follows from the clock style: a 12-hour clock is the
// month-first convention, a 24-hour clock the day-first one.
std::optional<LocalDateTime> ParseGeneral(std::string_view text) {
  TextCursor cursor(text);
  const std::optional<int> first = cursor.Number(1, 2);
  const std::optional<char> separator = cursor.OneOf("/.-");
  if (!first || !separator) return std::nullopt;
  const std::optional<int> second = cursor.Number(1, 2);
  // Both separators must match, so 5/3.2024 is refused.
  if (!second || !cursor.Skip(*separator)) return std::nullopt;
  const std::optional<int> year = cursor.Number(4, 4);
  if (!year || !cursor.SkipSpaces()) return std::nullopt;
  std::optional<ClockTime> clock = ReadClock(cursor);
  if (!clock) return std::nullopt;
  // No marker means a 24-hour clock: 5/3/2024 14:00:00 is 5 March.
  if (cursor.Rest().empty()) return MakeLocal(*year, *second, *first, *clock);

  if (!cursor.SkipSpaces()) return std::nullopt;
  const std::string_view marker = cursor.Rest();
  const bool morning = marker == "AM" || marker == "am";
  const bool afternoon = marker == "PM" || marker == "pm";
  if ((!morning && !afternoon) || clock->hour < 1 || clock->hour > 12) return std::nullopt;
  // 12 wraps to 0 before the afternoon shift: 12 AM is hour 0, 12 PM is 12 and 3 PM is 15.
  clock->hour = clock->hour % 12 + (afternoon ? 12 : 0);
  return MakeLocal(*year, *first, *second, *clock);
}

}  // namespace

LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point moment) {
  const time_t unixTime = std::chrono::system_clock::to_time_t(moment);
  tm local{};
  localtime_r(&unixTime, &local);
  // tm counts years from 1900 and months from 0, while chrono takes the calendar numbers.
  return {std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                      std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                      std::chrono::day{static_cast<unsigned>(local.tm_mday)}},
          seconds{local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec}};
}

std::string FormatMidnightText(std::chrono::year_month_day day) {
  return fmt::format("{:04}-{:02}-{:02} 00:00:00", static_cast<int>(day.year()),
                     static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
  const std::string_view trimmed = Trimmed(text);
  // The order does not affect the result: ParseGeneral reads at most two digits before its first
  // separator, so a text with a four-digit year in front fails there.
  if (std::optional<LocalDateTime> iso = ParseIso(trimmed)) return iso;
  return ParseGeneral(trimmed);
}

std::int64_t WholeDaysBetween(const LocalDateTime& from, const LocalDateTime& to) {
  // Counting on the calendar rather than the clock keeps a day a day across daylight-saving changes.
  const auto onCalendar = [](const LocalDateTime& moment) {
    return std::chrono::sys_days(moment.date).time_since_epoch() + moment.sinceMidnight;
  };
  // Clock times count: 23:00 to 01:00 the next day is two hours and gives 0, while midnight to the
  // next midnight gives 1.
  return std::chrono::duration_cast<std::chrono::days>(onCalendar(to) - onCalendar(from)).count();
}

}  // namespace dm
