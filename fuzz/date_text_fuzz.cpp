// The stored daily-claim date text, in any of the forms a device may have written.
#include <chrono>

#include "core/progress/local_date_text.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<dm::LocalDateTime> moment = dm::ParseLocalDateTime(dm::fuzz::AsText(data, size));
  if (!moment) return 0;
  dm::fuzz::Require(moment->date.ok());
  const dm::LocalDateTime today{std::chrono::year{2024} / 3 / 4, std::chrono::hours{15}};
  (void)dm::WholeDaysBetween(*moment, today);
  (void)dm::WholeDaysBetween(today, *moment);
  const std::optional<dm::LocalDateTime> midnight =
      dm::ParseLocalDateTime(dm::FormatMidnightText(moment->date));
  dm::fuzz::Require(midnight && midnight->date == moment->date);
  return 0;
}
