// The system date of a Windows host, or the date that QUORVIK_DATE fixes.
#include <windows.h>

#include "platform/host.h"
#include "platform/win32_host.h"

namespace qv {

namespace {

class Win32Clock : public Clock {
 public:
  std::optional<Date> Today() override {
    // An empty value counts as unset, as on every host.
    wchar_t fixed[64];
    const DWORD n = GetEnvironmentVariableW(L"QUORVIK_DATE", fixed, 64);
    if (n >= 64) return std::nullopt;  // far too long to be a date
    if (n > 0) return ParseIsoDate(NarrowToCp866(std::wstring_view(fixed, n)));
    SYSTEMTIME local;
    GetLocalTime(&local);
    Date date;
    date.Year = local.wYear;
    date.Month = local.wMonth;
    date.Day = local.wDay;
    date.DayOfWeek = local.wDayOfWeek;  // 0 = Sunday, as DOS counted
    return date;
  }
};

}  // namespace

std::unique_ptr<Clock> MakeHostClock() { return std::make_unique<Win32Clock>(); }

}  // namespace qv
