// Which lines of a mailer log open the working day of a run. The rule reads
// only a line's day, month and hour, so every log's day search shares it and
// reads those three from its own columns.
#pragma once

#include "platform/clock.h"

namespace qv {

// The working day of `today` for a station whose working time starts at
// `start_hour`: it opens with the day before's lines from that hour (or from
// 20:00), or, when the day before has none, with today's first line.
class WorkingDay {
 public:
  WorkingDay(const Date& today, int start_hour);

  // Whether a line of that day of the month can open the day at all, so
  // that a search reads the other columns of those lines only.
  bool MayOpen(int line_day) const { return line_day == day_ || line_day == prev_day_; }
  // Whether a line of that day of the month, month and hour opens the day.
  bool Opens(int line_day, int line_month, int line_hour) const;

  // The earliest hour of the day before whose lines open the working day:
  // where the day's own time begins, for ordering sessions without a date.
  int FirstHour() const;

 private:
  int day_;
  int month_;
  int prev_day_;
  int prev_month_;
  int start_hour_;
};

// WorkingDay(today, start_hour).Opens(line_day, line_month, line_hour).
bool OpensWorkingDay(int line_day, int line_month, int line_hour, const Date& today,
                     int start_hour);

}  // namespace qv
