/*
 * Checks the calendar arithmetic, the two date parsers and the host clock against tables of known
 * values. Each table holds plain cases beside the edges where the arithmetic changes course: leap
 * days, century years, year ends, days before 1970 and the first and last year allowed. The loops
 * name their case with SCOPED_TRACE, so a failure tells which row broke. The clock test runs on a
 * fake environment and a calendar that counts its calls, so no result depends on the day the tests
 * run.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// January and February rows go through the step that counts them to the year before; the 2000 and
// 2100 rows need the century terms of the formula.
TEST(DayOfWeekOf, KnownDates) {
  const struct {
    int year, month, day;
    uint16_t dow;
  } cases[] = {
      {1980, 1, 1, 2},   // a Tuesday
      {2000, 2, 29, 2},  // leap day of a century leap year
      {2000, 3, 1, 3},   {1999, 12, 31, 5}, {2024, 2, 29, 4},
      {2026, 12, 23, 3}, {2099, 12, 31, 4}, {2100, 3, 1, 1},  // 2100 is no leap year
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    EXPECT_EQ(DayOfWeekOf(c.year, c.month, c.day), c.dow);
  }
}

// Both directions are checked from one table, so an error made alike in the two conversions still
// shows against the known day numbers.
TEST(DaysFromCivil, KnownDaysAndBack) {
  const struct {
    int year, month, day;
    int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},       {1969, 12, 31, -1},  {2000, 2, 29, 11016},  {2000, 3, 1, 11017},
      {2026, 12, 23, 20810}, {2100, 3, 1, 47541}, {2024, 12, 31, 20088},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days);
    const Date back = CivilFromDays(c.days);
    EXPECT_EQ(back.Year, c.year);
    EXPECT_EQ(back.Month, c.month);
    EXPECT_EQ(back.Day, c.day);
    // CivilFromDays takes the weekday from the day count and DayOfWeekOf from the date, so two
    // separate formulas have to agree. Day -1 covers the negative remainder.
    EXPECT_EQ(back.DayOfWeek, DayOfWeekOf(c.year, c.month, c.day));
  }
}

// 1900 and 2000 tell the century rule from the 400-year rule, and month 13 has to give 0 rather
// than read past the table.
TEST(DaysInMonth, LeapYearsAndMonths) {
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_TRUE(IsLeapYear(2096));
}

// Each refused text breaks one rule. "+023-01-05" has the right length and dashes, so the digit
// check has to catch the sign; "2023-02-29" passes every check but the length of its month.
TEST(ParseIsoDate, Cases) {
  const struct {
    const char* text;
    std::optional<Date> date;
  } cases[] = {
      {"2026-12-23", Date{2026, 12, 23, 3}},
      {"1980-01-01", Date{1980, 1, 1, 2}},
      {"2099-12-31", Date{2099, 12, 31, 4}},
      {"2024-02-29", Date{2024, 2, 29, 4}},
      {"2023-02-29", std::nullopt},
      {"2023-04-31", std::nullopt},
      {"1979-12-31", std::nullopt},
      {"2100-01-01", std::nullopt},
      {"2023-00-10", std::nullopt},
      {"2023-13-10", std::nullopt},
      {"2023-01-00", std::nullopt},
      {"2023-1-05", std::nullopt},
      {"2023-01-5", std::nullopt},
      {"2023/01/05", std::nullopt},
      {"2023-01-05 ", std::nullopt},
      {" 2023-01-05", std::nullopt},
      {"2023-0a-05", std::nullopt},
      {"+023-01-05", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseIsoDate(c.text), c.date);
  }
}

// The last row borrows thirteen months: 1 - 366 = -365, plus 394 days from February 2025 back to
// February 2024, gives day 29. Comparing whole dates checks the weekday too.
TEST(DaysBefore, CrossesMonthsYearsAndLeapDays) {
  const struct {
    Date from;
    int days;
    Date before;
  } cases[] = {
      {Date{2026, 12, 23, 3}, 0, Date{2026, 12, 23, 3}},
      {Date{2026, 12, 23, 3}, 1, Date{2026, 12, 22, 2}},
      {Date{2027, 1, 1, 5}, 1, Date{2026, 12, 31, 4}},
      {Date{2024, 3, 1, 5}, 1, Date{2024, 2, 29, 4}},
      {Date{2023, 3, 1, 3}, 1, Date{2023, 2, 28, 2}},
      {Date{2026, 3, 31, 2}, 31, Date{2026, 2, 28, 6}},
      {Date{2026, 12, 23, 3}, 365, Date{2025, 12, 23, 2}},
      {Date{2025, 3, 1, 6}, 366, Date{2024, 2, 29, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DateText(c.from) + " - " + std::to_string(c.days));
    EXPECT_EQ(DaysBefore(c.from, c.days), c.before);
  }
}

// "-9999" and "-10000" stand on either side of the length limit. "-0" has to equal "today", since
// both mean no fixed date and 0 days back.
TEST(ParseRunDate, NamesOfDaysCountsBackAndDates) {
  const struct {
    const char* text;
    std::optional<RunDate> date;
  } cases[] = {
      {"today", RunDate{}},
      {"yesterday", RunDate{std::nullopt, 1}},
      {"-1", RunDate{std::nullopt, 1}},
      {"-0", RunDate{}},
      {"-30", RunDate{std::nullopt, 30}},
      {"-9999", RunDate{std::nullopt, 9999}},
      {"2026-12-22", RunDate{Date{2026, 12, 22, 2}, 0}},
      {"-10000", std::nullopt},
      {"-", std::nullopt},
      {"--1", std::nullopt},
      {"-1d", std::nullopt},
      {"1", std::nullopt},
      {"+1", std::nullopt},
      {"Yesterday", std::nullopt},
      {"tomorrow", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRunDate(c.text), c.date);
  }
}

// An invalid value has to give nullopt and leave the calendar unasked, so that a mistyped date
// cannot turn into a run for today.
TEST(HostClock, TheDateVariableOfTheEnvironmentFixesTheDay) {
  const Date calendar{2026, 12, 23, 3};
  const struct {
    const char* value;  // nullptr: not set
    std::optional<Date> today;
  } cases[] = {
      {nullptr, calendar},
      {"", calendar},  // cleared
      {"2024-02-29", Date{2024, 2, 29, 4}},
      {"2023-02-29", std::nullopt},
      {"2024-02-29 ", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    FakeProcesses environment;
    // The variable stays out of the fake environment for nullptr, which keeps "not set" and "set
    // but empty" two separate cases.
    if (c.value) environment.env[kDateVariable] = c.value;
    int asked = 0;
    HostClock clock(environment, [&] {
      ++asked;
      return std::optional<Date>(calendar);
    });
    EXPECT_EQ(clock.Today(), c.today);
    // The calendar is asked only when the variable fixes nothing.
    EXPECT_EQ(asked, c.value == nullptr || *c.value == '\0' ? 1 : 0);
  }
}

}  // namespace
}  // namespace qv
