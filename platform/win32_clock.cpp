// The calendar day of a Windows host.
#include <windows.h>

#include "platform/host.h"

namespace qv {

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

}  // namespace qv
