// The date of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/processes.h"

namespace qv {

struct Date {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t DayOfWeek = 0;  // 0 = Sunday
  bool operator==(const Date&) const = default;
};

// Day of the week (0 = Sunday) of a Gregorian date.
uint16_t DayOfWeekOf(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Parses "YYYY-MM-DD" (a real calendar date, years 1980 to 2099).
std::optional<Date> ParseIsoDate(std::string_view text);
// The date `days` calendar days before `date` (0: the date itself).
Date DaysBefore(const Date& date, int days);

// The date a run is asked for: a fixed day, or a count of days back from the
// clock's today (0 is today), as a cron line says "yesterday".
struct RunDate {
  std::optional<Date> fixed;
  int days_back = 0;
  bool operator==(const RunDate&) const = default;
};
// "YYYY-MM-DD", "today", "yesterday" or "-N" (N days back, at most 9999).
std::optional<RunDate> ParseRunDate(std::string_view text);

// "D/M/YYYY", as the archive, notify.log and the reports write a date.
std::string DateText(const Date& date);

class Clock {
 public:
  virtual ~Clock() = default;
  // nullopt only when QUORVIK_DATE is set and is not a valid date.
  virtual std::optional<Date> Today() = 0;
};

// The name of the environment variable that fixes the date of a run.
inline constexpr const char* kDateVariable = "QUORVIK_DATE";

// The clock of a run on a host: the date that QUORVIK_DATE fixes in the
// environment, else the day the host's calendar gives. An empty value counts
// as unset, so that a shell that cannot unset the variable can clear it.
class HostClock : public Clock {
 public:
  // Today by the host's calendar; nullopt where the host cannot tell.
  using Calendar = std::function<std::optional<Date>()>;
  HostClock(Processes& environment, Calendar calendar)
      : environment_(environment), calendar_(std::move(calendar)) {}
  std::optional<Date> Today() override;

 private:
  Processes& environment_;
  Calendar calendar_;
};

}  // namespace qv
