// The calendar day of a POSIX host.
#include <time.h>

#include "platform/host.h"

namespace qv {

std::optional<Date> HostCalendarDate() {
  const time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return std::nullopt;
  Date date;
  // struct tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2. Its
  // weekday, 0 for Sunday, is passed on unshifted.
  date.Year = static_cast<uint16_t>(local.tm_year + 1900);
  date.Month = static_cast<uint16_t>(local.tm_mon + 1);
  date.Day = static_cast<uint16_t>(local.tm_mday);
  date.DayOfWeek = static_cast<uint16_t>(local.tm_wday);
  return date;
}

}  // namespace qv
