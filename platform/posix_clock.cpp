// The system date of a POSIX host, or the date that QUORVIK_DATE fixes.
#include <time.h>

#include <cstdlib>

#include "platform/host.h"

namespace qv {

namespace {

class PosixClock : public Clock {
 public:
  std::optional<Date> Today() override {
    // An empty value counts as unset, so the variable can be cleared in a
    // shell that cannot unset it.
    const char* fixed = std::getenv(kDateVariable);
    if (fixed != nullptr && *fixed != '\0') return ParseIsoDate(fixed);
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) == nullptr) return std::nullopt;
    Date date;
    date.Year = static_cast<uint16_t>(local.tm_year + 1900);
    date.Month = static_cast<uint16_t>(local.tm_mon + 1);
    date.Day = static_cast<uint16_t>(local.tm_mday);
    date.DayOfWeek = static_cast<uint16_t>(local.tm_wday);
    return date;
  }
};

}  // namespace

std::unique_ptr<Clock> MakeHostClock() { return std::make_unique<PosixClock>(); }

}  // namespace qv
