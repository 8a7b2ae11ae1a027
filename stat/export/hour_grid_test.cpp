#include "stat/export/hour_grid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace qv {
namespace {

constexpr const char* kArchive = "archive.log";
constexpr size_t kMonday = 0;
constexpr size_t kTuesday = 1;
constexpr size_t kSunday = 6;

struct Rec {
  std::string start;
  std::string received = "100";
  std::string sent = "20";
};

std::string Block(const std::string& date, const std::vector<Rec>& records) {
  std::string text = "= Sessions archive_v3 : " + date + "\r\n";
  for (const Rec& r : records) {
    text += "2:5020/1.0\r\nTCP\r\n" + r.received + "\r\n" + r.sent + "\r\n" + r.start +
            "\r\n0:01:00\r\nFALSE\r\nFALSE\r\n";
  }
  return text + "= Analyze archive : " + date + "\r\n2\r\n1.00\r\n2.00\r\n3.00\r\n4\r\n5\r\n6\r\n";
}

struct Days : HistoryVisitor {
  std::vector<Date> days;
  void Day(const ArchivedDay& day) override { days.push_back(day.Day); }
  void Problem(int64_t /*line*/, std::string_view /*what*/) override {}
};

HourGrid Read(const std::string& archive, const DateRange& range = {}, int start_hour = 20) {
  FakeFileSystem files;
  files.Put(kArchive, archive);
  Days days;
  HourGrid grid(range);
  CountedDays counted(days, grid);
  HistoryOptions options;
  options.WorkStartHour = start_hour;
  SummarizeArchiveSessions(files, kArchive, counted, grid, options);
  return grid;
}

Date On(int year, int month, int day) {
  return Date{static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day),
              DayOfWeekOf(year, month, day)};
}

// The working day of Monday 21 December 2026 takes in the Sunday evening
// before: its sessions lie on the row of the calendar day they started, by
// the hour they started in.
TEST(HourGrid, ASessionLiesOnItsCalendarDayAndStartHour) {
  const HourGrid grid = Read(Block("21/12/2026", {{"23:59:59"}, {"00:00:00"}, {"09:59:59"}}) +
                             Block("22/12/2026", {{"21:30:00", "1000", "?"}, {"08:00:00"}}));
  const struct {
    const char* name;
    size_t row;
    size_t hour;
    HourCell cell;
  } cases[] = {
      {"Sunday 23:59, the evening before Monday", kSunday, 23, {1, 120}},
      {"Monday 00:00", kMonday, 0, {1, 120}},
      {"Monday 09:59", kMonday, 9, {1, 120}},
      {"Monday 21:30, the evening before Tuesday; a count not told adds nothing",
       kMonday,
       21,
       {1, 1000}},
      {"Tuesday 08:00", kTuesday, 8, {1, 120}},
  };
  HourCell placed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grid.At(c.row, c.hour), c.cell);
    placed.Sessions += c.cell.Sessions;
    placed.Bytes += c.cell.Bytes;
  }
  EXPECT_EQ(grid.Total(), placed);  // and nothing anywhere else
  EXPECT_EQ(WeekRow(On(2026, 12, 20)), kSunday);
  EXPECT_EQ(WeekRowName(kMonday), "Monday");
  EXPECT_EQ(WeekRowName(kSunday), "Sunday");
}

// The range chooses working days: the evening before the first day of the
// range is in, the evening before the day after its last is not.
TEST(HourGrid, TheRangeTakesWholeWorkingDays) {
  const std::string archive = Block("20/12/2026", {{"12:00:00"}}) +
                              Block("21/12/2026", {{"22:00:00"}, {"10:00:00"}}) +
                              Block("22/12/2026", {{"22:00:00"}, {"10:00:00"}});
  const HourGrid grid = Read(archive, DateRange{On(2026, 12, 21), On(2026, 12, 21)});
  EXPECT_EQ(grid.At(kSunday, 22).Sessions, 1);  // the evening before the 21st
  EXPECT_EQ(grid.At(kMonday, 10).Sessions, 1);
  EXPECT_EQ(grid.At(kMonday, 22).Sessions, 0);  // the 22nd's evening before
  EXPECT_EQ(grid.At(kSunday, 12).Sessions, 0);  // the 20th
  EXPECT_EQ(grid.Total().Sessions, 2);
  EXPECT_EQ(grid.Days, 1);
  EXPECT_EQ(grid.First, On(2026, 12, 21));
  EXPECT_EQ(grid.Last, On(2026, 12, 21));
  const HourGrid whole = Read(archive);
  EXPECT_EQ(whole.Total().Sessions, 5);
  EXPECT_EQ(whole.Days, 3);
  EXPECT_EQ(whole.First, On(2026, 12, 20));
  EXPECT_EQ(whole.Last, On(2026, 12, 22));
}

TEST(HourGrid, ARangeWithoutArchivedDaysOrAnEmptyArchiveCountsNothing) {
  const std::string archive = Block("21/12/2026", {{"10:00:00"}});
  const struct {
    const char* name;
    std::string archive;
    DateRange range;
    int64_t days;
  } cases[] = {
      {"after the archive", archive, {On(2027, 1, 1), std::nullopt}, 0},
      {"before the archive", archive, {std::nullopt, On(2026, 12, 20)}, 0},
      {"an empty archive", "", {}, 0},
      {"a day without sessions", Block("21/12/2026", {}), {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HourGrid grid = Read(c.archive, c.range);
    EXPECT_EQ(grid.Total(), HourCell{});
    EXPECT_EQ(grid.Days, c.days);
  }
}

// The traffic of many days is summed in 64 bits, as the stations' is: a
// count the log did not tell adds nothing, a big one adds in full.
TEST(HourGrid, TrafficSumsEveryCountTold) {
  const HourGrid grid = Read(Block("21/12/2026", {{"10:00:00", "2147483647", "0"},
                                                  {"10:30:00", "2147483648", "9999999999"},
                                                  {"11:00:00", "?", "?"}}));
  EXPECT_EQ(grid.At(kMonday, 10).Bytes, int64_t{2147483647} + 2147483648 + 9999999999);
  EXPECT_EQ(grid.At(kMonday, 11), (HourCell{1, 0}));
}

// An archive of some megabytes is read in parts on several processors;
// the parts' grids join to what one ordered read counts.
TEST(HourGrid, ReadInPartsItCountsWhatOneOrderedReadCounts) {
  std::string archive;
  for (int k = 0; archive.size() < (size_t{3} << 20); ++k) {
    std::vector<Rec> records;
    for (int s = 0; s < 40; ++s) {
      char start[16];
      std::snprintf(start, sizeof start, "%02d:%02d:00", (20 + s * 7 + k) % 24, (s * 13) % 60);
      records.push_back({start, std::to_string(k + s), "1"});
    }
    archive += Block(std::to_string(k % 28 + 1) + "/" + std::to_string(k / 28 % 12 + 1) + "/" +
                         std::to_string(2000 + k / 336),
                     records);
  }
  struct Ordered : HistoryVisitor {
    HourGrid grid;
    void Day(const ArchivedDay& /*day*/) override {}
    void Session(const ArchivedDay& day, const ArchivedSession& s) override { grid.Add(day, s); }
    void Problem(int64_t /*line*/, std::string_view /*what*/) override {}
  } ordered;
  FakeFileSystem files;
  files.Put(kArchive, archive);
  HistoryOptions options;
  options.Sessions = true;
  ReadArchiveHistory(files, kArchive, ordered, options);
  const HourGrid grid = Read(archive);
  ASSERT_GT(grid.Total().Sessions, 10000);
  for (size_t row = 0; row < HourGrid::kRows; ++row) {
    for (size_t hour = 0; hour < HourGrid::kHours; ++hour) {
      EXPECT_EQ(grid.At(row, hour), ordered.grid.At(row, hour)) << row << " " << hour;
    }
  }
}

}  // namespace
}  // namespace qv
