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

// Days since 1970-01-01 of a Gregorian date, and back.
int64_t DaysFromCivil(int year, int month, int day);
Date CivilFromDays(int64_t days);

// The years a run's date may fall in: from the first of the DOS calendar,
// which the archive's dates come from.
inline constexpr int kFirstYear = 1980;
inline constexpr int kLastYear = 2099;

// Parses "YYYY-MM-DD" (a real calendar date, years kFirstYear to kLastYear).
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
  // The station's local time of a moment given in seconds since 1970 UTC,
  // as seconds since 1970 read as if local were UTC. A clock that knows no
  // time zone (a test's fixed one) keeps UTC.
  virtual int64_t LocalSeconds(int64_t utc_seconds) { return utc_seconds; }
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
  // The host's local time of a UTC moment (LocalSeconds); null keeps UTC.
  using Zone = std::function<int64_t(int64_t)>;
  HostClock(Processes& environment, Calendar calendar, Zone zone = nullptr)
      : environment_(environment), calendar_(std::move(calendar)), zone_(std::move(zone)) {}
  std::optional<Date> Today() override;
  int64_t LocalSeconds(int64_t utc_seconds) override {
    return zone_ ? zone_(utc_seconds) : utc_seconds;
  }

 private:
  Processes& environment_;
  Calendar calendar_;
  Zone zone_;
};

}  // namespace qv
