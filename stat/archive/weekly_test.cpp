/*
 * Checks LoadWeeklyTotals against archives built in the fake files: where the seven-day window
 * starts, what counts as a day, and what happens when the archive is missing, unreadable or edited
 * by hand. The blocks are numbered so that each day has its own traffic, and a window that is off
 * by one block shows as a wrong sum.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stat/archive/archive_test_support.h"
#include "stat/archive/statistics.h"

namespace qv {
namespace {

using testing::ArchivedSession;
using testing::DayBlock;
using testing::kArchive;
using testing::Lines;
using testing::RunOnFakes;
using testing::Station;

// Figures far above any session's bytes, so that reading one as traffic shows.
const std::array<std::string, 7> kFigures = {"2",   "99999.00", "99.00", "99.00",
                                             "999", "999",      "888888"};

// Block k holds two sessions: k*100 + k bytes in, k bytes out.
std::string NumberedBlock(int k) {
  const std::string date = std::to_string(k) + "/12/2026";
  return DayBlock(date,
                  {{"2:5020/1.0", std::to_string(k * 100), "0"},
                   {"2:5020/2.0", std::to_string(k), std::to_string(k)}},
                  kFigures);
}

// The block counts lie on both sides of the limit of seven: 7 is the last that fits whole, 8 drops
// one block and 10 drops three.
TEST(LoadWeeklyTotals, TheWindowIsTheLastSevenDayBlocks) {
  for (int blocks : {1, 3, 7, 8, 10}) {
    SCOPED_TRACE(std::to_string(blocks) + " blocks");
    Station station;
    std::string archive;
    for (int k = 1; k <= blocks; ++k) archive += NumberedBlock(k);
    station.fake.files.Put(kArchive, archive);

    station.LoadWeek();

    const WeeklyTotals& week = station.week;
    // With 10 blocks the window starts at block 4, so the first day's traffic is 102 * 4 = 408.
    // With 3 it starts at block 1, and the last four days stay 0.
    const int first = blocks > 7 ? blocks - 6 : 1;
    const int days = blocks - first + 1;
    EXPECT_EQ(week.WeekDays, days);
    int received = 0;
    int sent = 0;
    for (int d = 0; d < 7; ++d) {
      const int k = first + d;
      EXPECT_EQ(week.DayTraffic[static_cast<size_t>(d)], d < days ? 102 * k : 0) << "day " << d;
      if (d < days) {
        received += 101 * k;
        sent += k;
      }
    }
    EXPECT_EQ(week.TotalWeeklySessions, 2 * days);
    EXPECT_EQ(week.TotalWeeklyBytesReceived, received);
    EXPECT_EQ(week.TotalWeeklyBytesSent, sent);
  }
}

// The middle day keeps its place in the week although its traffic is 0; leaving it out would move
// block 3 one day forward.
TEST_F(RunOnFakes, UnknownTrafficCountsItsSessionsButNoBytes) {
  fake.files.Put(
      kArchive,
      NumberedBlock(1) +
          DayBlock("2/12/2026", {{"2:5020/1.0", "?", "?"}, {"2:5020/3.0", "?", "?"}}, kFigures) +
          NumberedBlock(3));
  LoadWeek();
  EXPECT_EQ(week.WeekDays, 3);
  EXPECT_EQ(week.TotalWeeklySessions, 6);
  EXPECT_EQ(week.DayTraffic[1], 0);
  EXPECT_EQ(week.TotalWeeklyBytesReceived, 101 + 303);
  EXPECT_EQ(week.TotalWeeklyBytesSent, 1 + 3);
}

TEST_F(RunOnFakes, TheTailOfACutBlockIsNotADay) {
  const std::string tail =
      Lines({"28800", "5000", "5000", "10:00:00", "0:01:00", "TRUE", "FALSE",
             "= Analyze archive : 30/11/2026", "1", "1.00", "1.00", "0.00", "1", "1", "0"});
  // The tail has an analyse line but no header. If reading began at the top, it would take the
  // first day and move the two real ones back.
  fake.files.Put(kArchive, tail + NumberedBlock(1) + NumberedBlock(2));
  LoadWeek();
  EXPECT_EQ(week.WeekDays, 2);
  EXPECT_EQ(week.DayTraffic[0], 102);
  EXPECT_EQ(week.DayTraffic[1], 204);
  EXPECT_EQ(week.TotalWeeklySessions, 4);
}

TEST_F(RunOnFakes, NoArchiveGivesAnEmptyWeek) {
  // A leftover value, so that the comparison fails unless the whole result is replaced.
  week.WeekDays = 5;
  LoadWeek();
  EXPECT_EQ(week, WeeklyTotals{});
}

TEST(LoadWeeklyTotals, AnArchiveThatCannotBeReadIsNoEmptyWeek) {
  // Read as an empty week, both reports would post a week without traffic.
  for (const char* operation : {"open", "read"}) {
    SCOPED_TRACE(operation);
    testing::Station station;
    station.fake.files.Put(testing::kArchive, NumberedBlock(1) + NumberedBlock(2));
    // With mapping off, the content has to come through the read operation that the second case
    // makes fail.
    station.fake.files.SetMappable(false);
    station.fake.files.FailOn(operation, 1, EIO);
    EXPECT_THROW(station.LoadWeek(), IoFailure);
    // The fault was really used up, so the exception came from this operation.
    EXPECT_FALSE(station.fake.files.FaultPending(operation));
  }
}

// Each "(a day)" line takes a header's place, so the eight lines skipped behind an analyse line
// still end at the next address. Days 8 and 9 add to the week's totals, 1 + 2 + ... + 9 = 45, but
// have no place in DayTraffic, and the day count is held at 7.
TEST_F(RunOnFakes, MoreAnalyseBlocksThanDayHeadersStayWithinTheWeek) {
  // Edited by hand: one header, then nine days whose headers were replaced.
  std::string archive = Lines({"= Sessions archive_v3 : 1/12/2026"});
  for (int k = 1; k <= 9; ++k) {
    archive += Lines({"2:5020/1.0", "28800", std::to_string(k), "0", "10:00:00", "0:01:00", "TRUE",
                      "FALSE", "= Analyze archive : x", "1", "1.00", "1.00", "0.00", "1", "1", "0",
                      "(a day)"});
  }
  fake.files.Put(kArchive, archive);
  LoadWeek();
  EXPECT_EQ(week.WeekDays, 7);
  EXPECT_EQ(week.TotalWeeklySessions, 9);
  EXPECT_EQ(week.TotalWeeklyBytesReceived, 45);
  for (int d = 0; d < 7; ++d) EXPECT_EQ(week.DayTraffic[static_cast<size_t>(d)], d + 1);
}

}  // namespace
}  // namespace qv
