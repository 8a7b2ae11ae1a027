#include "stat/log/working_day.h"

#include <algorithm>

namespace qv {

namespace {

constexpr int kEveningHour = 20;

}  // namespace

WorkingDay::WorkingDay(const Date& today, int start_hour)
    : day_(today.Day), month_(today.Month), start_hour_(start_hour) {
  // On the first of a month the day before is the last of the month before,
  // with the leap day of today's year for February (in January, December).
  prev_day_ = day_ > 1 ? day_ - 1 : (month_ == 1 ? 31 : DaysInMonth(today.Year, month_ - 1));
  prev_month_ = day_ > 1 ? month_ : (month_ == 1 ? 12 : month_ - 1);
}

bool WorkingDay::Opens(int line_day, int line_month, int line_hour) const {
  if (line_day != day_ && line_day != prev_day_) return false;
  // The day before's evening counts only in the day before's month: without
  // the month an evening weeks back would open the day.
  const bool evening =
      line_day == prev_day_ && line_hour >= kEveningHour && line_month == prev_month_;
  const bool today = line_day == day_ && line_month == month_;
  // The working hours of the day before are compared with today's month, so
  // on the first of a month only the evening before opens the day.
  const bool working = line_day == prev_day_ && line_hour >= start_hour_ && line_month == month_;
  return evening || today || working;
}

int WorkingDay::FirstHour() const {
  if (day_ == 1) return kEveningHour;
  return std::clamp(start_hour_, 0, kEveningHour);
}

bool OpensWorkingDay(int line_day, int line_month, int line_hour, const Date& today,
                     int start_hour) {
  return WorkingDay(today, start_hour).Opens(line_day, line_month, line_hour);
}

}  // namespace qv
