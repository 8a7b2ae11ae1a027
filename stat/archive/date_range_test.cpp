/*
 * Checks DateRange::Holds at both ends, one day beyond each, in another year and with no ends set.
 */
#include "stat/archive/date_range.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

Date Day(int day, int month = 12, int year = 2026) {
  Date d;
  d.Year = static_cast<uint16_t>(year);
  d.Month = static_cast<uint16_t>(month);
  d.Day = static_cast<uint16_t>(day);
  d.DayOfWeek = DayOfWeekOf(year, month, day);
  return d;
}

TEST(DateRange, BothEndsAreIncluded) {
  const DateRange range{Day(10), Day(20)};
  EXPECT_FALSE(range.Holds(Day(9)));
  EXPECT_TRUE(range.Holds(Day(10)));
  EXPECT_TRUE(range.Holds(Day(20)));
  EXPECT_FALSE(range.Holds(Day(21)));
  // Key 20251215 lies below 20261210, though day 15 alone would fall between 10 and 20.
  EXPECT_FALSE(range.Holds(Day(15, 12, 2025)));
  EXPECT_TRUE(DateRange{}.Holds(Day(1, 1, 1990)));
}

}  // namespace
}  // namespace qv
