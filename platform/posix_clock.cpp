// The calendar day of a POSIX host.
#include <time.h>

#include "platform/host.h"

namespace qv {

// Asks the host for local time: one function gives today's date, the other shifts UTC seconds to
// local wall-clock seconds, and both rest on localtime_r.
std::optional<Date> HostCalendarDate() {
  const time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return std::nullopt;
  Date date;
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 become 2026 and 1.
  date.Year = static_cast<uint16_t>(local.tm_year + 1900);
  date.Month = static_cast<uint16_t>(local.tm_mon + 1);
  date.Day = static_cast<uint16_t>(local.tm_mday);
  date.DayOfWeek = static_cast<uint16_t>(local.tm_wday);
  return date;
}

int64_t HostLocalSeconds(int64_t utc_seconds) {
  const auto moment = static_cast<time_t>(utc_seconds);
  struct tm local;
  if (localtime_r(&moment, &local) == nullptr) return utc_seconds;
  return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 86400 +
         local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace qv
