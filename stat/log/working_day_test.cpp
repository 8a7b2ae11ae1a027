/*
 * Checks the rule for which log lines open a working day, once against a fixed table and once
 * against itself. The table gives a run date, a start hour and a line's day, month and hour, and
 * puts the same question to the class and to the free function. The second test asks Opens about
 * each hour of yesterday and expects FirstHour to name the lowest one accepted, so a change to one
 * method without the other shows up here.
 */
#include "stat/log/working_day.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(WorkingDay, WhichLinesOpenIt) {
  // clang-format off
  const struct {
    // Shown by SCOPED_TRACE when a row fails, since both expectations sit in one loop.
    const char* name;
    Date today;
    // May lie outside 0 to 23: with 25 no hour reaches the start, so just the evening from 20:00
    // is left, while with -3 even hour 0 passes.
    int start_hour;
    int day, month, hour;
    bool opens;
  } cases[] = {
      {"yesterday before the start hour", {2026, 3, 15, 0}, 9, 14, 3, 8, false},
      {"yesterday from the start hour", {2026, 3, 15, 0}, 9, 14, 3, 9, true},
      {"yesterday's evening", {2026, 3, 15, 0}, 23, 14, 3, 20, true},
      {"yesterday before the evening, late start hour", {2026, 3, 15, 0}, 23, 14, 3, 19, false},
      {"a start hour past the day still has the evening", {2026, 3, 15, 0}, 25, 14, 3, 21, true},
      {"a negative start hour opens all of yesterday", {2026, 3, 15, 0}, -3, 14, 3, 0, true},
      {"today at midnight", {2026, 3, 15, 0}, 9, 15, 3, 0, true},
      {"today late", {2026, 3, 15, 0}, 9, 15, 3, 23, true},
      {"the day before yesterday", {2026, 3, 15, 0}, 0, 13, 3, 22, false},
      {"an evening of an earlier month", {2026, 3, 15, 0}, 9, 14, 2, 21, false},
      {"yesterday's day number in a later month", {2026, 3, 15, 0}, 9, 14, 4, 10, false},
      {"today's day number in another month", {2026, 3, 15, 0}, 9, 15, 2, 10, false},
      {"first of March: 28 February's evening", {2026, 3, 1, 0}, 8, 28, 2, 21, true},
      {"first of March: 28 February before 20:00", {2026, 3, 1, 0}, 8, 28, 2, 19, false},
      {"first of March, common year: no 29 February", {2026, 3, 1, 0}, 8, 29, 2, 21, false},
      {"first of March, leap year: 29 February's evening", {2028, 3, 1, 0}, 8, 29, 2, 20, true},
      {"first of March, leap year: 28 February is two days back", {2028, 3, 1, 0}, 8, 28, 2, 21, false},
      // The working hours compare today's month: on the first, a line numbered
      // like yesterday in today's month opens the day, as the mailer search did.
      {"first of March: the 28th of March in working hours", {2026, 3, 1, 0}, 8, 28, 3, 10, true},
      {"first of May: 30 April's morning", {2026, 5, 1, 0}, 8, 30, 4, 10, false},
      {"first of May: 30 April's evening", {2026, 5, 1, 0}, 8, 30, 4, 22, true},
      {"first of January: 31 December's evening", {2027, 1, 1, 0}, 8, 31, 12, 20, true},
      {"first of January: 31 December before 20:00", {2027, 1, 1, 0}, 8, 31, 12, 19, false},
      {"first of January at midnight", {2027, 1, 1, 0}, 8, 1, 1, 0, true},
      {"a line without a date", {2026, 3, 15, 0}, 0, 0, 0, 0, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WorkingDay(c.today, c.start_hour).Opens(c.day, c.month, c.hour), c.opens);
    // The free function takes the line's values before the date and start hour, the reverse of the
    // class, so a swapped argument would fail here.
    EXPECT_EQ(OpensWorkingDay(c.day, c.month, c.hour, c.today, c.start_hour), c.opens);
  }
}

TEST(WorkingDay, FirstHourIsTheEarliestHourOfYesterdayThatOpensIt) {
  // Three of these are the first of a month, where FirstHour gives 20 whatever the start hour; on
  // the others the start hour counts.
  const Date dates[] = {{2026, 3, 15, 0}, {2026, 3, 1, 0}, {2028, 3, 1, 0},
                        {2027, 1, 1, 0},  {2026, 5, 2, 0}, {2026, 12, 31, 0}};
  for (const Date& today : dates) {
    // Yesterday as the calendar has it.
    const int month = today.Day > 1 ? today.Month : (today.Month == 1 ? 12 : today.Month - 1);
    const int day = today.Day > 1
                        ? today.Day - 1
                        : DaysInMonth(today.Month == 1 ? today.Year - 1 : today.Year, month);
    // Values on both sides of 0 and 20, the limits FirstHour clamps to: for 15 March, -5 gives 0,
    // 19 stays 19 and 99 gives 20.
    for (const int start_hour : {-5, 0, 1, 8, 19, 20, 21, 23, 24, 99}) {
      SCOPED_TRACE(::testing::Message() << today.Year << "-" << today.Month << "-" << today.Day
                                        << " start " << start_hour);
      const WorkingDay working(today, start_hour);
      // Stays -1 if no hour opens the day, which FirstHour can't return, so the comparison then
      // fails.
      int earliest = -1;
      // Runs downwards so that the last hour stored is the lowest one that opens the day.
      for (int hour = 23; hour >= 0; --hour) {
        if (working.Opens(day, month, hour)) earliest = hour;
      }
      EXPECT_EQ(working.FirstHour(), earliest);
    }
  }
}

}  // namespace
}  // namespace qv
