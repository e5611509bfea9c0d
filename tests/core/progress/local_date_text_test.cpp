/*
 * Tests the conversions between stored date texts, local calendar times and clock readings.
 * Parsing accepts several layouts, writing produces just one, and that one must parse back to the
 * same day. Day counting works on the parsed values, so the daily bonus depends on both halves.
 */
#include "core/progress/local_date_text.h"

#include <gtest/gtest.h>
#include <time.h>

namespace dm {
namespace {

using namespace std::chrono_literals;
using std::chrono::year_month_day;

// The time of day is held as seconds since midnight, so 17:05:09 becomes 61200 + 300 + 9 = 61509.
LocalDateTime At(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
  return {year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}},
          std::chrono::seconds{hour * 3600 + minute * 60 + second}};
}

// For dates that do not start with the year, the clock style settles the field order: with AM or
// PM 3/4/2024 is 4 March, without it 3 April.
TEST(LocalDateText, ReadsOurFormAndTheCommonGeneralForms) {
  const struct {
    std::string_view text;
    LocalDateTime expected;
  } cases[] = {
      {"2024-03-04 00:00:00", At(2024, 3, 4)},
      {"2024-3-4T17:05:09", At(2024, 3, 4, 17, 5, 9)},
      {"  2024-12-31 23:59:59\n", At(2024, 12, 31, 23, 59, 59)},
      {"3/4/2024 12:00:00 AM", At(2024, 3, 4, 0)},  // 12-hour clock: month first
      {"3/4/2024 12:30:00 PM", At(2024, 3, 4, 12, 30)},
      {"12/25/2023 1:02:03 pm", At(2023, 12, 25, 13, 2, 3)},
      {"3/4/2024 00:00:00", At(2024, 4, 3)},  // 24-hour clock: day first
      {"25.12.2023 18:45:00", At(2023, 12, 25, 18, 45)},
      {"04-03-2024 07:00:00", At(2024, 3, 4, 7)},
      {"29/02/2024 00:00:00", At(2024, 2, 29)},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(std::string(text));
    const std::optional<LocalDateTime> parsed = ParseLocalDateTime(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, expected);
  }
}

// Beyond malformed text, these cases cover impossible dates such as 29 February 2023, hours
// outside the clock in use, mixed separators and two-digit years. 25/12/2023 with AM fails because
// the 12-hour form puts the month first, and there is no month 25.
TEST(LocalDateText, RefusesEverythingElse) {
  for (const std::string_view text :
       {"", "garbage", "2024-03-04", "2024-03-04 00:00", "2024-13-01 00:00:00", "2023-02-29 00:00:00",
        "2024-03-04 24:00:00", "2024-03-04 10:60:00", "2024-03-04 00:00:00 extra", "12/25/2023 13:00:00 PM",
        "12/25/2023 0:00:00 AM", "25/12/2023 10:00:00 AM", "3/4-2024 00:00:00", "3/4/24 00:00:00",
        "3/4/2024 00:00:00 XM", "lundi 4 mars 2024 00:00:00"}) {
    EXPECT_EQ(ParseLocalDateTime(text), std::nullopt) << text;
  }
}

TEST(LocalDateText, WritesMidnightTheSameWayInEveryLocale) {
  EXPECT_EQ(
      FormatMidnightText(year_month_day{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{4}}),
      "2024-03-04 00:00:00");
  // The year is padded to four digits, so 987 is written as 0987.
  EXPECT_EQ(FormatMidnightText(
                year_month_day{std::chrono::year{987}, std::chrono::month{12}, std::chrono::day{31}}),
            "0987-12-31 00:00:00");
  const year_month_day day{std::chrono::year{2031}, std::chrono::month{7}, std::chrono::day{9}};
  EXPECT_EQ(ParseLocalDateTime(FormatMidnightText(day)), (LocalDateTime{day, {}}));
}

// Elapsed time is divided into 24-hour days and the fraction dropped toward zero. From noon back
// to midnight is minus half a day and counts as 0, where rounding down would give -1.
TEST(LocalDateText, CountsWholeCalendarDaysTowardZero) {
  const struct {
    LocalDateTime from;
    LocalDateTime to;
    std::int64_t days;
  } cases[] = {
      {At(2024, 3, 4), At(2024, 3, 4), 0},
      {At(2024, 3, 3), At(2024, 3, 4), 1},
      {At(2024, 3, 3, 0, 0, 1), At(2024, 3, 4), 0},  // a second short of a day
      {At(2024, 3, 3, 23, 59, 59), At(2024, 3, 4), 0},
      {At(2024, 2, 28), At(2024, 3, 1), 2},  // leap year
      {At(2023, 12, 31), At(2024, 1, 1), 1},
      {At(2024, 3, 4, 12), At(2024, 3, 4), 0},  // later today: a fraction, truncated to zero
      {At(2024, 3, 5), At(2024, 3, 4), -1},     // clock moved back
  };
  for (const auto& [from, to, days] : cases) {
    EXPECT_EQ(WholeDaysBetween(from, to), days);
  }
}

TEST(LocalDateText, ConvertsClockReadingsToTheLocalCalendar) {
  tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 15;
  local.tm_min = 20;
  local.tm_sec = 7;
  // A negative value makes mktime work out whether daylight saving applies, so the test holds in
  // whichever time zone the machine uses.
  local.tm_isdst = -1;
  const auto moment = std::chrono::system_clock::from_time_t(mktime(&local));
  EXPECT_EQ(ToLocalDateTime(moment), At(2024, 3, 4, 15, 20, 7));
  // Nine hours after 15:20:07 is 00:20:07 on the next local day. Only the date is compared.
  EXPECT_EQ(ToLocalDateTime(moment + 9h).date, (At(2024, 3, 5).date));
}

}  // namespace
}  // namespace dm
