// Calendar arithmetic, the date form of QUORVIK_DATE and the host's clock.
#include "platform/clock.h"

#include <string>

namespace qv {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 has 0 days, which also keeps the index into kDays within the table.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// For 2026-12-23 the sum is 2026 + 506 - 20 + 5 + 4 + 23 = 2544, and 2544 % 7 = 3, a Wednesday. A
// month outside 1 to 12 gives 0, the same value as a Sunday, so the month has to be checked before
// the call.
uint16_t DayOfWeekOf(int year, int month, int day) {
  // Sakamoto's method: January and February count as months of the year before.
  static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return 0;
  if (month < 3) --year;
  const int dow = (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
  return static_cast<uint16_t>(dow);
}

// Howard Hinnant's days_from_civil and civil_from_days: eras of 400 years
// from March, so that the leap day ends a year.
int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  // Integer division rounds towards zero, so a negative year is shifted first to land in the era
  // below: y = -1 gives era -1 and year_of_era 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 31
  // for April, 275 for December. December 23 is thus day 297.
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 2026-12-23: 5 * 146097 + 9793 - 719468 = 20810.
  return era * 146097 + day_of_era - 719468;
}

Date CivilFromDays(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t day_of_era = z - era * 146097;
  // Leap days are taken out before dividing by 365. The last term counts on the final day of an
  // era alone: 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t mp = (5 * day_of_year + 2) / 153;
  const int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  Date date;
  date.Year = static_cast<uint16_t>(year);
  date.Month = static_cast<uint16_t>(month);
  date.Day = static_cast<uint16_t>(day);
  // The remainder lies between -6 and 6, so adding 11 (Thursday's 4 plus 7) keeps it positive: day
  // -1 gives 10 % 7 = 3, a Wednesday.
  date.DayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return date;
}

std::string DateText(const Date& date) {
  return std::to_string(date.Day) + "/" + std::to_string(date.Month) + "/" +
         std::to_string(date.Year);
}

std::optional<Date> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // A character that is no digit gives -1, which the range checks below refuse like any number too
  // small.
  auto number = [&](size_t from, size_t count) -> int {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  if (year < kFirstYear || year > kLastYear) return std::nullopt;
  if (month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  Date date;
  date.Year = static_cast<uint16_t>(year);
  date.Month = static_cast<uint16_t>(month);
  date.Day = static_cast<uint16_t>(day);
  date.DayOfWeek = DayOfWeekOf(year, month, day);
  return date;
}

Date DaysBefore(const Date& date, int days) {
  int year = date.Year;
  int month = date.Month;
  // The day may drop to 0 or below; each turn of the loop then borrows the length of the month
  // before. 2026-03-31 less 31 days is day 0 of March, and February's 28 make it 2026-02-28.
  int day = date.Day - days;
  while (day < 1) {
    if (--month < 1) {
      month = 12;
      --year;
    }
    day += DaysInMonth(year, month);
  }
  Date before;
  before.Year = static_cast<uint16_t>(year);
  before.Month = static_cast<uint16_t>(month);
  before.Day = static_cast<uint16_t>(day);
  before.DayOfWeek = DayOfWeekOf(year, month, day);
  return before;
}

std::optional<RunDate> ParseRunDate(std::string_view text) {
  if (text == "today") return RunDate{};
  if (text == "yesterday") return RunDate{std::nullopt, 1};
  // Two to five characters mean one to four digits, so the count cannot pass 9999. "-10000" falls
  // through to ParseIsoDate, which refuses its length.
  if (text.size() >= 2 && text.size() <= 5 && text[0] == '-') {
    int days = 0;
    for (const char c : text.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      days = days * 10 + (c - '0');
    }
    return RunDate{std::nullopt, days};
  }
  if (const std::optional<Date> date = ParseIsoDate(text)) return RunDate{date, 0};
  return std::nullopt;
}

std::optional<Date> HostClock::Today() {
  const std::optional<std::string> fixed = environment_.GetEnv(kDateVariable);
  // A value that is set but no valid date gives nullopt; the calendar does not step in for it.
  if (fixed && !fixed->empty()) return ParseIsoDate(*fixed);
  return calendar_();
}

}  // namespace qv
