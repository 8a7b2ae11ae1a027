/*
 * Runs WeeklyOutcomeBand on hand-made weeks and compares what it writes with text built here. Week
 * fills the BandRun, draws the band and returns the report, while Line builds one expected line.
 * The last test checks only the length of the first line.
 */
#include <gtest/gtest.h>

#include "stat/bands/band_test_support.h"
#include "stat/bands/bands.h"

namespace qv {
namespace {

// One line: the weekday's name in 12 columns, the bar of `cells` squares.
std::string Line(const std::string& name, const std::string& padding, int cells) {
  // The caller spells out the padding: a Cyrillic letter takes two bytes in UTF-8, so name.size()
  // would not give the columns.
  std::string bar;
  for (int i = 0; i < cells; ++i) bar += "■";
  return Cp(name) + padding + "|" + Cp(bar) + "\r\n";
}

std::string Week(BandRun& t, uint16_t day_of_week, int32_t days, std::array<int32_t, 7> traffic,
                 int32_t received, int32_t sent, BandLanguage language = BandLanguage::kRussian) {
  // The band reads only DayOfWeek, so the fixed date need not agree with the weekday passed in.
  t.today = Date{2026, 12, 23, day_of_week};
  t.week.WeekDays = days;
  t.week.DayTraffic = traffic;
  t.week.TotalWeeklyBytesReceived = received;
  t.week.TotalWeeklyBytesSent = sent;
  WeeklyOutcomeBand(t.week, t.today, TextsOf(language), t.report);
  return t.Report();
}

TEST(WeeklyOutcomeBand, AFullWeekEndsWithToday) {
  BandRun t;
  // The total is 1000, so 100 bytes make 100 * 50 / 1000 = 5 cells. The halves show the rounding
  // to even: 50 gives 2.5 and draws 2, 250 gives 12.5 and draws 12.
  EXPECT_EQ(Week(t, 3, 7, {100, 200, 0, 300, 50, 250, 100}, 600, 400),
            Line("Четверг", "     ", 5) + Line("Пятница", "     ", 10) +
                Line("Суббота", "     ", 0) + Line("Воскресенье", " ", 15) +
                Line("Понедельник", " ", 2) + Line("Вторник", "     ", 12) +
                Line("Среда", "       ", 5));
}

TEST(WeeklyOutcomeBand, ThreeDaysOnAMonday) {
  BandRun t;
  // Three days ending on Monday start on Saturday. All seven lines are written even so, the days
  // after today with empty bars. Of a total of 40, 10 gives 12.5 cells, drawn as 12.
  EXPECT_EQ(Week(t, 1, 3, {10, 10, 20, 0, 0, 0, 0}, 30, 10),
            Line("Суббота", "     ", 12) + Line("Воскресенье", " ", 12) +
                Line("Понедельник", " ", 25) + Line("Вторник", "     ", 0) +
                Line("Среда", "       ", 0) + Line("Четверг", "     ", 0) +
                Line("Пятница", "     ", 0));
}

TEST(WeeklyOutcomeBand, AWeekWithoutTrafficDrawsEmptyBars) {
  BandRun t;
  EXPECT_EQ(Week(t, 6, 7, {0, 0, 0, 0, 0, 0, 0}, 0, 0),
            Line("Воскресенье", " ", 0) + Line("Понедельник", " ", 0) +
                Line("Вторник", "     ", 0) + Line("Среда", "       ", 0) +
                Line("Четверг", "     ", 0) + Line("Пятница", "     ", 0) +
                Line("Суббота", "     ", 0));
}

TEST(WeeklyOutcomeBand, EnglishNamesInTheSameColumns) {
  BandRun t;
  // A Wednesday: the week runs Thursday to Wednesday, the longest name
  // (9 letters) still padded to the 12 columns.
  EXPECT_EQ(Week(t, 3, 7, {100, 200, 0, 300, 50, 250, 100}, 600, 400, BandLanguage::kEnglish),
            Line("Thursday", "    ", 5) + Line("Friday", "      ", 10) +
                Line("Saturday", "    ", 0) + Line("Sunday", "      ", 15) +
                Line("Monday", "      ", 2) + Line("Tuesday", "     ", 12) +
                Line("Wednesday", "   ", 5));
}

TEST(WeeklyOutcomeBand, ABarNeverOutgrowsAReportLine) {
  BandRun t;
  // Totals that wrapped past the 32-bit range leave a tiny week total.
  const std::string report = Week(t, 0, 1, {2000000000, 0, 0, 0, 0, 0, 0}, 1, 0);
  const std::string first = report.substr(0, report.find("\r\n"));
  // 12 columns of name, the '|' and at most 242 cells make 255.
  EXPECT_EQ(first.size(), 255u);
}

}  // namespace
}  // namespace qv
