/*
 * Checks the archive reader against archives held in memory, built block by block with the test
 * support helpers. A test puts such a text into a fake file system, runs a read on it and lets a
 * recording visitor keep what arrives. That record is then compared with hand-counted lines, sums
 * and dates, or with the record of a second read of the same bytes. The expected line numbers rest
 * on the block layout: one header, eight lines a session record, one analyse header and seven
 * figures. A change to that layout moves nearly all of them.
 */
#include "stat/archive/archive_history.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "common/ftn_address_test_support.h"
#include "platform/fake_platform.h"
#include "stat/archive/archive_blocks_test_support.h"

namespace qv {
namespace {

constexpr const char* kArchive = "archive.log";

using testing::Block;
using testing::BlockLines;
using testing::Figures;
using testing::kFigures;
using testing::Lines;
using testing::Rec;

// A plain day of two sessions.
std::string Plain(const std::string& date) {
  return Block(date, {{"2:5020/1.0", "100", "10"}, {"2:5020/2.0", "200", "20"}});
}

// Keeps copies of what the reader hands over, so the tests can look at it after the read has
// returned. The lists serve checks of single values; the trace also holds the order between days,
// sessions and problems, which separate lists would lose.
struct Recorder : HistoryVisitor {
  std::vector<ArchivedDay> days;
  std::vector<std::pair<std::string, ArchivedSession>> sessions;  // with the day's D/M
  std::vector<std::pair<int64_t, std::string>> problems;
  // Every call in order, as one text, to compare two reads.
  std::string trace;

  // The trace takes only some of the day's fields: date, line, offset, session count, bytes
  // received and stations. Two equal traces therefore say nothing about the seven figures or the
  // bytes sent.
  void Day(const ArchivedDay& day) override {
    days.push_back(day);
    trace += "day " + Name(day) + " line " + std::to_string(day.Line) + " at " +
             std::to_string(day.Offset) + " " + std::to_string(day.Sessions) + "/" +
             std::to_string(day.BytesReceived) + "/" + std::to_string(day.Stations) + "\n";
  }
  // The address text is asked for only when the address is a connected one. A failed connect
  // leaves "session " with nothing behind it, and the expected traces have to carry that trailing
  // blank.
  void Session(const ArchivedDay& day, const ArchivedSession& session) override {
    sessions.emplace_back(Name(day), session);
    trace += "session " + (session.Address.Connected() ? session.Address.Text() : "") + "\n";
  }
  // The text is copied into a string because the view is only sure to hold during the call.
  void Problem(int64_t line, std::string_view what) override {
    problems.emplace_back(line, std::string(what));
    trace += "problem " + std::to_string(line) + ": " + std::string(what) + "\n";
  }
  // Leaves out the year, so two days a year apart would get the same name. Tests that care about
  // the year look at the Date itself.
  static std::string Name(const ArchivedDay& day) {
    return std::to_string(day.Day.Day) + "/" + std::to_string(day.Day.Month);
  }
  std::vector<std::string> Dates() const {
    std::vector<std::string> dates;
    for (const ArchivedDay& day : days) dates.push_back(Name(day));
    return dates;
  }
};

// Builds a new file system for each read, so no state passes from one read to the next. With the
// default options no sessions are asked for, and a test that wants them has to set Sessions
// itself.
Recorder Read(const std::string& archive, HistoryOptions options = {}) {
  FakeFileSystem files;
  files.Put(kArchive, archive);
  Recorder recorder;
  ReadArchiveHistory(files, kArchive, recorder, options);
  return recorder;
}

// The five records differ so that each count gets its own mix: an address that comes twice,
// unknown byte counts, a failure after connecting, a failed connect and an incoming call.
TEST(ReadArchiveHistory, AWholeBlockGivesItsFiguresAndWhatItsSessionsAddUpTo) {
  const std::string first =
      Block("16/12/2026",
            {{"2:5020/100.0", "79088", "51750", "09:52:34", "0:01:04", true},
             {"2:5020/100.0", "266042", "28140", "09:27:26", "0:00:53", true},
             {"2:5030/15.0", "?", "?", "10:00:00", "0:00:00", false, true},
             {"- Connect failed -", "0", "0", "11:00:00", "0:00:00", true, true},
             {"2:5020/200.1", "5", "7", "21:36:07", "0:01:15", false}},
            {"5", "4933.97", "2.39", "22.84", "673", "132", "-12"});
  const std::string cut_head = Lines({"FALSE", "= Analyze archive : 15/12/2026", "1"});
  const Recorder r = Read(cut_head + first + Plain("17/12/2026"));

  // An assertion that ends the test, because days[0] and days[1] are read below and would be out
  // of range if a day were lost.
  ASSERT_EQ(r.Dates(), (std::vector<std::string>{"16/12", "17/12"}));
  EXPECT_TRUE(r.problems.empty());
  const ArchivedDay& d = r.days[0];
  EXPECT_EQ(d.Line, 4);  // the lines before are the tail of a cut block, passed over
  EXPECT_EQ(d.Offset, static_cast<int64_t>(cut_head.size()));
  EXPECT_EQ(d.Day.Year, 2026);
  EXPECT_EQ(d.Day.DayOfWeek, 3);  // a Wednesday
  EXPECT_EQ(d.Sessions, 5);
  EXPECT_EQ(d.Outgoing, 3);
  // The incoming ones are 2:5030/15.0 and 2:5020/200.1. Of the two failed records only 2:5030/15.0
  // had connected, so it alone makes up the aborted count.
  EXPECT_EQ(d.Incoming, 2);
  EXPECT_EQ(d.Aborted, 1);                         // a failed connect is no aborted session
  EXPECT_EQ(d.SessionsFailed, 2);                  // but is marked failed
  EXPECT_EQ(d.BytesReceived, 79088 + 266042 + 5);  // "?" adds nothing
  EXPECT_EQ(d.BytesSent, 51750 + 28140 + 7);
  // 2:5020/100.0 counts once for its two sessions; with 2:5030/15.0, 2:5020/200.1 and the failed
  // connect that makes four.
  EXPECT_EQ(d.Stations, 4);         // a failed connect counts as a station, as in the report
  EXPECT_EQ(d.StationsReached, 3);  // but names none that was reached
  EXPECT_EQ(d.SessionCount, 5);
  EXPECT_DOUBLE_EQ(d.MaxKBytes, 4933.97);
  EXPECT_DOUBLE_EQ(d.AbsoluteStationLoad, 2.39);
  EXPECT_DOUBLE_EQ(d.FailedSessionsPercent, 22.84);
  EXPECT_EQ(d.MaxSessions, 673);
  EXPECT_EQ(d.MaxNodes, 132);
  EXPECT_EQ(d.OutboundSize, -12);
  EXPECT_EQ(r.days[1].Line, 4 + 1 + 5 * 8 + 8);
}

TEST(ReadArchiveHistory, SessionsComeAfterTheirDayAsArchived) {
  const std::string archive =
      Block("1/3/2026", {{"2:5020/1.0", "12", "?", "23:59:59", "12:00:01", true, false, "33600"},
                         {"- Connect failed -", "0", "0", "08:00:00", "0:00:00", true, true}}) +
      Plain("2/3/2026");
  // The same bytes are read both ways a file can be delivered, since the way the reader gets its
  // text must not show in the calls it makes.
  for (const bool mappable : {true, false}) {
    SCOPED_TRACE(mappable ? "mapped" : "read in blocks");
    FakeFileSystem files;
    files.SetMappable(mappable);
    files.Put(kArchive, archive);
    Recorder r;
    HistoryOptions options;
    options.Sessions = true;
    ReadArchiveHistory(files, kArchive, r, options);

    // Each day comes before its own sessions and the next day after them. The unknown sent count
    // and the failed connect leave the first day at 2 sessions, 12 bytes and 2 stations.
    EXPECT_EQ(r.trace,
              "day 1/3 line 1 at 0 2/12/2\nsession 2:5020/1.0\nsession \n"
              "day 2/3 line 26 at " +
                  std::to_string(archive.size() - Plain("2/3/2026").size()) +
                  " 2/300/2\nsession 2:5020/1.0\nsession 2:5020/2.0\n");
    ASSERT_EQ(r.sessions.size(), 4u);
    const ArchivedSession& s = r.sessions[0].second;
    EXPECT_EQ(s.Speed, "33600");
    EXPECT_EQ(s.BytesReceived, 12);
    EXPECT_EQ(s.BytesSent, std::nullopt);
    EXPECT_EQ(s.StartTime, "23:59:59");
    EXPECT_EQ(s.StartSeconds, 86399);
    EXPECT_EQ(s.Duration, "12:00:01");
    EXPECT_EQ(s.DurationSeconds, 43201);
    EXPECT_TRUE(s.Outgoing);
    EXPECT_FALSE(s.Failed);
    const ArchivedSession& failed = r.sessions[1].second;
    EXPECT_EQ(failed.Address, FtnAddress::ConnectFailed());
    EXPECT_TRUE(failed.Failed);
    // The time went back: the first session was of the evening before, the
    // last of February.
    EXPECT_EQ(s.Day, (Date{2026, 2, 28, 6}));
    // The start falls from 23:59:59 to 08:00:00, so midnight lies between the two records and this
    // one stays on the block's day, a Sunday (0). The one before it starts after the default hour
    // of 20 and goes to the Saturday (6).
    EXPECT_EQ(failed.Day, (Date{2026, 3, 1, 0}));
  }
}

// A working day spans at most from the evening before to the block's day: a
// session is of the day before when it comes before the block's first
// midnight (the first start more than a minute behind the one before) and
// starts at or after the working day's first hour; every other session is of
// the block's day, never of two days back.
TEST(ReadArchiveHistory, ASessionCarriesTheCalendarDayItStarted) {
  // With a start hour of 8, the starts 07:59:59, 08:00:00, 17:00:00 and 01:00:00 place midnight
  // before the last. Of the three ahead of it, 07:59:59 is too early for the day before, while
  // 08:00:00 just reaches it. On 1/12/2026 the same start hour leaves 19:00:00 on the block's day
  // and moves only 20:00:00 to 30/11.
  const struct {
    const char* name;
    std::string block_day;
    int start_hour;  // Work_Time's
    std::vector<std::string> starts;
    std::vector<std::string> days;  // D/M/YYYY of each session
  } cases[] = {
      {"all of the day", "22/12/2026", 8, {"08:00:00", "09:00:00"}, {"22/12/2026", "22/12/2026"}},
      {"the evening before",
       "22/12/2026",
       8,
       {"20:15:02", "21:30:00", "08:00:00"},
       {"21/12/2026", "21/12/2026", "22/12/2026"}},
      {"the working hours of the day before",
       "22/12/2026",
       8,
       {"07:59:59", "08:00:00", "17:00:00", "01:00:00"},
       {"22/12/2026", "21/12/2026", "21/12/2026", "22/12/2026"}},
      {"out of order by seconds",
       "22/12/2026",
       8,
       {"10:00:30", "10:00:00"},
       {"22/12/2026", "22/12/2026"}},
      {"back by more than a minute in the day's own hours",
       "22/12/2026",
       20,
       {"10:02:00", "10:00:00"},
       {"22/12/2026", "22/12/2026"}},
      // The example station's 16/12: written out of order, the times go
      // back twice; only the first counts, so the first session is of the
      // working hours of the day before, not of two days back.
      {"out of order as the example archive",
       "16/12/2026",
       8,
       {"09:52:34", "09:27:26", "21:36:07", "08:14:02"},
       {"15/12/2026", "16/12/2026", "16/12/2026", "16/12/2026"}},
      {"out of order, before the working hours",
       "16/12/2026",
       10,
       {"09:52:34", "09:27:26", "21:36:07", "08:14:02"},
       {"16/12/2026", "16/12/2026", "16/12/2026", "16/12/2026"}},
      {"the evening before, then out of order",
       "16/12/2026",
       8,
       {"22:00:00", "09:00:00", "23:00:00", "07:00:00"},
       {"15/12/2026", "16/12/2026", "16/12/2026", "16/12/2026"}},
      {"a block that starts at the first hour",
       "22/12/2026",
       20,
       {"20:00:00", "23:59:00", "00:30:00"},
       {"21/12/2026", "21/12/2026", "22/12/2026"}},
      {"no midnight: the day's own evening",
       "22/12/2026",
       8,
       {"20:15:02", "21:30:00"},
       {"22/12/2026", "22/12/2026"}},
      // On the first of a month only the evening before opens the day.
      {"the first of a month",
       "1/12/2026",
       8,
       {"19:00:00", "20:00:00", "06:00:00"},
       {"1/12/2026", "30/11/2026", "1/12/2026"}},
      {"across the year", "1/1/2027", 8, {"23:00:00", "00:10:00"}, {"31/12/2026", "1/1/2027"}},
      {"across a leap day", "1/3/2028", 8, {"22:00:00", "01:00:00"}, {"29/2/2028", "1/3/2028"}},
      {"Work_Time CM: the whole day before",
       "22/12/2026",
       0,
       {"00:00:00", "12:00:00", "02:00:00", "13:00:00"},
       {"21/12/2026", "21/12/2026", "22/12/2026", "22/12/2026"}},
  };
  // Only the start times differ between the records, so the dates can come from nothing but the
  // order of the starts, the block's day and the start hour.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rec> records;
    for (const std::string& start : c.starts) records.push_back({"2:5020/1.0", "1", "1", start});
    const std::string archive = Block(c.block_day, records);
    HistoryOptions options;
    options.Sessions = true;
    options.WorkStartHour = c.start_hour;
    const Recorder r = Read(archive, options);
    ASSERT_EQ(r.sessions.size(), c.days.size());
    // The page reads the latest block alone, and dates it the same way.
    FakeFileSystem files;
    files.Put(kArchive, archive);
    Recorder one;
    // The start hour is passed again because the ArchivedDay taken from the first read does not
    // hold it. With another hour the two reads could date the same session differently.
    ReadArchivedBlock(files, kArchive, r.days.at(0), c.start_hour, one);
    ASSERT_EQ(one.sessions.size(), c.days.size());
    for (size_t i = 0; i < c.days.size(); ++i) {
      const Date& day = r.sessions[i].second.Day;
      EXPECT_EQ(DateText(day), c.days[i]) << i;
      // Stepping back over a day, month or year must also renew the weekday; the date text
      // compared above does not show it.
      EXPECT_EQ(day.DayOfWeek, DayOfWeekOf(day.Year, day.Month, day.Day)) << i;
      EXPECT_EQ(one.sessions[i].second.Day, day) << i;
    }
  }
}

// Each case spoils the middle one of three days; the other two must come
// through whole, the spoilt one be named at its line and left out.
TEST(ReadArchiveHistory, ABlockThatIsNotWholeOrDoesNotReadIsNamedAndLeftOut) {
  const std::string before = Plain("1/3/2026");  // lines 1 to 25
  const std::string after = Plain("3/3/2026");
  const std::vector<std::string> good =
      BlockLines("2/3/2026", {{"2:5020/1.0", "100", "10"}, {"2:5020/2.0", "200", "20"}});
  // good[0] is line 26; the records are lines 27 to 42, the analyse header 43.
  const auto spoilt = [&](size_t index, const std::string& line) {
    std::vector<std::string> lines = good;
    lines[index] = line;
    return Lines(lines);
  };
  const auto cut = [&](size_t keep) {
    return Lines(std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(keep)));
  };
  const struct {
    const char* name;
    std::string middle;
    int64_t line;
    const char* says;
  } cases[] = {
      {"killed in a record", cut(5), 26, "the day block of 2/3/2026 is not whole"},
      {"killed after the records", cut(17), 26, "is not whole"},
      {"killed in the figures", cut(21), 26, "is not whole"},
      {"a byte count by hand", spoilt(3, "12a4"), 29, "\"12a4\" is not a number of bytes"},
      {"an address without its point", spoilt(1, "2:5020/1"), 27, "\"2:5020/1\" is not an address"},
      {"an address by hand", spoilt(9, "2:5020/1,x"), 35, "is not an address"},
      {"a negative byte count", spoilt(4, "-5"), 30, "is not a number of bytes"},
      {"a figure with a comma", spoilt(19, "4933,97"), 45,
       "\"4933,97\" is not a number (MaxKBytes): the day block of 2/3/2026 is left out"},
      {"an empty figure", spoilt(24, ""), 50, "\"\" is not a whole number (OutboundSize)"},
      {"a count of sessions in words", spoilt(18, "two"), 44, "is not a session count"},
      {"a flag", spoilt(7, "YES"), 33, "\"YES\" is not TRUE or FALSE"},
      {"a start hour of 25", spoilt(5, "25:00:00"), 31, "is not a time of day"},
      {"a duration without seconds", spoilt(6, "0:01"), 32, "is not a duration"},
      {"another day's analyse header", spoilt(17, "= Analyze archive : 9/3/2026"), 43,
       "does not close the day block of 2/3/2026"},
      {"a record line deleted", Lines([&] {
         std::vector<std::string> lines = good;
         lines.erase(lines.begin() + 15);
         return lines;
       }()),
       42, "a session record of fewer than eight lines"},
      {"no day in the header", spoilt(0, "= Sessions archive_v3 : 30/2/2026"), 26, "names no day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Parts of 200 bytes let even this small archive be split for three workers, so the line of a
    // problem must come out right when the lines before it were counted in other parts.
    for (const unsigned workers : {1u, 3u}) {
      HistoryOptions options;
      options.Workers = workers;
      options.PartBytes = 200;
      const Recorder r = Read(before + c.middle + after, options);
      EXPECT_EQ(r.Dates(), (std::vector<std::string>{"1/3", "3/3"}));
      // Exactly one problem: a spoilt block must not also have its remaining lines reported as
      // standing outside the blocks.
      ASSERT_EQ(r.problems.size(), 1u) << r.trace;
      EXPECT_EQ(r.problems[0].first, c.line);
      EXPECT_NE(r.problems[0].second.find(c.says), std::string::npos) << r.problems[0].second;
    }
  }
}

// Here no later header shows that the block was broken off; the end of the file has to. Even the
// last figure needs its full line end, since without it a number cut short would look like a whole
// one.
TEST(ReadArchiveHistory, TheEndOfAKilledRunIsFoundAtTheEndOfTheFileToo) {
  const std::string whole = Plain("1/3/2026");
  std::string last = Plain("2/3/2026");
  const struct {
    const char* name;
    std::string tail;
    size_t days;
  } cases[] = {
      {"no analyse part", Lines({"= Sessions archive_v3 : 2/3/2026", "2:5020/1.0", "TCP"}), 1},
      {"the last figure without its line end", last.substr(0, last.size() - 2), 1},
      {"the last line end cut to its CR", last.substr(0, last.size() - 1), 1},
      {"whole, with a ^Z behind", last + "\x1a", 2},
      {"whole, LF line ends",
       [&] {
         std::string lf;
         for (const char c : last) {
           if (c != '\r') lf += c;
         }
         return lf;
       }(),
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Recorder r = Read(whole + c.tail);
    EXPECT_EQ(r.days.size(), c.days);
    EXPECT_EQ(r.problems.size(), c.days == 2 ? 0u : 1u) << r.trace;
    if (c.days == 1 && !r.problems.empty()) {
      EXPECT_EQ(r.problems[0].first, 26);
      EXPECT_NE(r.problems[0].second.find("is not whole"), std::string::npos);
    }
  }
}

TEST(ReadArchiveHistory, LinesOutsideTheBlocksAreNamedOncePerStretch) {
  const Recorder r =
      Read(Plain("1/3/2026") + Lines({"", "stray", "more"}) + Plain("2/3/2026") + Lines({"tail"}));
  EXPECT_EQ(r.Dates(), (std::vector<std::string>{"1/3", "2/3"}));
  ASSERT_EQ(r.problems.size(), 2u) << r.trace;
  EXPECT_EQ(r.problems[0].first, 27);
  EXPECT_NE(r.problems[0].second.find("\"stray\" stands outside the day blocks"),
            std::string::npos);
  EXPECT_EQ(r.problems[1].first, 54);
}

// The parts are cut at day headers; whatever their size, the calls are the
// ones of a read on one thread, line numbers included.
TEST(ReadArchiveHistory, ReadInPartsItGivesWhatOneReadGives) {
  // Opens with lines that have no header of their own, so the first part does not begin at a block
  // either.
  std::string archive = "tail of a cut block\r\nFALSE\r\n";
  for (int k = 0; k < 120; ++k) {
    const std::string date =
        std::to_string(k % 28 + 1) + "/" + std::to_string(k / 28 + 1) + "/2026";
    std::vector<Rec> records;
    // Gives one to five records a block. The address repeats after three, so blocks of four or
    // five records hold stations that must be counted once.
    for (int s = 0; s <= k % 5; ++s) {
      records.push_back({"2:50" + std::to_string(s % 3) + "/1.0", std::to_string(k * 10 + s), "1"});
    }
    std::string block = Block(date, records);
    // The half is measured in bytes and can end inside a line; the following header is then joined
    // to that line. At k = 71 a stray line comes behind the half block as well, so two kinds of
    // damage meet.
    if (k % 17 == 3) block = block.substr(0, block.size() / 2);       // killed
    if (k % 23 == 5) block.replace(block.find("TCP"), 3, "\r\n");     // a line too many
    if (k % 29 == 7) block.replace(block.rfind("2.39"), 4, "2.3.9");  // a spoilt figure
    if (k % 31 == 9) block += "stray line\r\n";
    archive += block;
  }
  // One worker gives the reference that the split reads are held against. The two counts below
  // make sure it holds both many good days and many problems, as equal traces would prove little
  // otherwise.
  const Recorder one = Read(archive, HistoryOptions{false, 1, 0});
  EXPECT_GT(one.days.size(), 100u);
  EXPECT_GT(one.problems.size(), 10u);
  // A part of 13 bytes is shorter than a header line, so cuts fall inside headers, records and
  // figures. Larger parts take in several blocks.
  for (const int64_t part : {13, 97, 1000, 5000, 100000}) {
    for (const unsigned workers : {2u, 5u}) {
      SCOPED_TRACE(std::to_string(part) + " bytes a part, " + std::to_string(workers) + " workers");
      EXPECT_EQ(Read(archive, HistoryOptions{false, workers, part}).trace, one.trace);
    }
  }
}

TEST(ReadArchiveHistory, AnArchiveThatCannotBeOpenedIsAFailure) {
  FakeFileSystem files;
  Recorder r;
  // Caught by hand because the error number and the path are checked too, which EXPECT_THROW does
  // not allow. FAIL covers a read that returns without throwing.
  try {
    ReadArchiveHistory(files, kArchive, r);
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, ENOENT);
    EXPECT_EQ(failure.path, kArchive);
  }
  // Now the file exists and opens, so the failure comes from reading it and must reach the caller
  // in the same type.
  files.Put(kArchive, Plain("1/3/2026"));
  files.FailOn("read", 1, EIO);
  EXPECT_THROW(ReadArchiveHistory(files, kArchive, r), IoFailure);
}

TEST(ReadArchivedBlock, GivesTheOneBlockWithItsSessions) {
  const std::string archive = Plain("1/3/2026") + Plain("2/3/2026") + Plain("3/3/2026");
  FakeFileSystem files;
  files.Put(kArchive, archive);
  Recorder all;
  ReadArchiveHistory(files, kArchive, all);
  ASSERT_EQ(all.days.size(), 3u);

  Recorder one;
  ReadArchivedBlock(files, kArchive, all.days[1], 8, one);
  // The line and offset are those of the whole archive, not counted from the block, so a caller
  // can match this day with the one it got from the full read.
  EXPECT_EQ(one.trace, "day 2/3 line 26 at " + std::to_string(all.days[1].Offset) +
                           " 2/300/2\nsession 2:5020/1.0\nsession 2:5020/2.0\n");

  // Nine bytes in front shift every block, so the remembered offset now points into the last lines
  // of the day before. The read must notice that no header of 2/3/2026 stands there and report it,
  // without giving a day.
  files.Put(kArchive, "changed\r\n" + archive);
  Recorder changed;
  ReadArchivedBlock(files, kArchive, all.days[1], 8, changed);
  EXPECT_TRUE(changed.days.empty());
  ASSERT_EQ(changed.problems.size(), 1u);
  EXPECT_NE(changed.problems[0].second.find("changed while it was read"), std::string::npos);
}

// Leading zeros are taken, but a blank behind the year, a two-digit year and a three-digit day are
// not. The day is checked against the calendar: 29/2 passes in 2024 and fails in 2026.
TEST(ParseArchiveDate, Cases) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"1/3/2026", true},   {"29/2/2024", true},  {"31/12/1999", true}, {"29/2/2026", false},
      {"0/3/2026", false},  {"1/13/2026", false}, {"1/3/26", false},    {"1/3/2026 ", false},
      {"01/03/2026", true}, {"1-3-2026", false},  {"", false},          {"123/3/2026", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseArchiveDate(c.text).has_value(), c.valid);
  }
}

}  // namespace
}  // namespace qv
