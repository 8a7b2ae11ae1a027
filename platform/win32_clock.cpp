// The calendar day of a Windows host.
#include <time.h>
#include <windows.h>

#include "platform/host.h"

namespace qv {

// GetLocalTime reports no failure, so the optional returned here always holds a date.
std::optional<Date> HostCalendarDate() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  Date date;
  date.Year = local.wYear;
  date.Month = local.wMonth;
  date.Day = local.wDay;
  date.DayOfWeek = local.wDayOfWeek;  // 0 = Sunday, as DOS counted
  return date;
}

int64_t HostLocalSeconds(int64_t utc_seconds) {
  const auto moment = static_cast<__time64_t>(utc_seconds);
  struct tm local;
  if (_localtime64_s(&local, &moment) != 0) return utc_seconds;
  // The local fields are counted as if they were UTC, which adds the zone's offset: with TZ at
  // MSK-3, 21:30 UTC becomes 00:30 of the next day, 10800 seconds more.
  return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 86400 +
         local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace qv
