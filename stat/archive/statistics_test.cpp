/*
 * Runs PrepareData whole on fake files, clock and terminal, and compares the results with figures
 * worked out by hand. Each test fills the fake first (settings, outbound files, an archive of
 * earlier days), then adds sessions and calls Prepare; after that it reads the totals, the archive
 * text, the debug log or the terminal. Table tests build a new Station for each case, because a
 * run leaves a money file and an archive block behind that would change the next case's figures.
 * Tests of a single scenario use the RunOnFakes fixture instead.
 */
#include "stat/archive/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/text.h"
#include "stat/archive/archive_test_support.h"
#include "stat/log/log_passes.h"

namespace qv {
namespace {

using testing::DayBlock;
using testing::FailedConnect;
using testing::Lines;
using testing::MakeSession;
using testing::RunOnFakes;
using testing::Station;

// The halves show the rule: 90 seconds are 1.5 minutes and give 2, but 150 seconds are 2.5 and
// also give 2, while 210 are 3.5 and give 4. Ordinary rounding up would give 3 for 150. The
// minimum applies after rounding, so 30 seconds (0.5, rounded to 0) and even 0 seconds count as
// one minute.
TEST(PrepareData, SessionMinutesRoundHalvesToEvenWithAMinimumOfOne) {
  const struct {
    int seconds;
    int minutes;
  } cases[] = {{5400, 90}, {20, 1}, {30, 1}, {89, 1}, {90, 2}, {150, 2}, {210, 4}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    Station station;
    station.Add(MakeSession("2:5020/1.0", true, c.seconds, "10", "10"));
    station.Prepare();
    // The session is outgoing, so its minutes must appear on that side alone and again in the sum
    // of both sides, CallsTime.
    EXPECT_EQ(station.totals.OutgoingMinutes, c.minutes);
    EXPECT_EQ(station.totals.IncomingMinutes, 0);
    EXPECT_EQ(station.totals.CallsTime, c.minutes);
  }
}

TEST_F(RunOnFakes, CountsMinutesBytesAndDistinctStationsOfCountedSessions) {
  Add(MakeSession("2:5020/100.0", true, 89, "1000", "?"));
  Add(MakeSession("2:5020/100.0", true, 91, "500", "250"));
  Add(FailedConnect());
  // The log ended behind its marker line: counted in S, nowhere else.
  SessionRecord cut = MakeSession("2:5020/7.0", false, 600, "99999", "99999", "");
  Add(cut);

  Prepare();

  const DayTotals& t = totals;
  // Each session is rounded before the sum: 89 seconds give 1 and 91 give 2. Rounding the total of
  // 180 seconds would also give 3, but the minimum of one minute per session could then not hold.
  EXPECT_EQ(t.OutgoingMinutes, 3);
  // This minute comes from the failed connect, which is counted with the minimum. The cut session
  // would have added another 10.
  EXPECT_EQ(t.IncomingMinutes, 1);
  EXPECT_EQ(t.CallsTime, 4);
  EXPECT_EQ(t.TotalNodes, 2);
  // A count of "?" adds nothing, so the sent bytes below come from the second session alone.
  EXPECT_EQ(t.TotalBytesReceived, 1500);
  EXPECT_EQ(t.TotalBytesSent, 250);
  // Four sessions over two stations. The cut session is in the upper number but its station is not
  // in the lower one; without it the result would be 1.5.
  EXPECT_DOUBLE_EQ(t.SessionsPerNode, 2.0);
}

// The traffic rate is 1,000,000 bytes in 100 minutes, or 10 kB a minute, so 480 minutes could
// carry 4800 kB. With 48 minutes lost only 432 are left, which gives 4320 kB, and the loss is 48 /
// 480 = 10 percent. Three failed calls beside one session make 3 / 4 = 75 percent.
TEST(PrepareData, DayFiguresOfAHandComputedDay) {
  // One incoming session of 100 minutes moving 600,000 + 400,000 bytes in a
  // working time of 480 minutes.
  const struct {
    const char* name;
    int lost;
    uint16_t failed_calls;
    const char* max_kbytes;
    const char* lost_percent;
    const char* failed_percent;
    int max_sessions;
    const char* per_session;
    const char* efficiency;
  } cases[] = {
      {"no lost time", 0, 0, "4800.00", "0.00", "0.00", 5, "960.00", "99.83"},
      {"48 minutes lost on 3 failed calls", 48, 3, "4320.00", "10.00", "75.00", 5, "864.00",
       "51.91"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station;
    station.Add(MakeSession("2:5020/1.0", false, 6000, "600000", "400000"));
    station.day.LostTime = c.lost;
    station.day.FailedCalls = c.failed_calls;
    station.Prepare();
    const DayTotals& t = station.totals;
    EXPECT_EQ(RealToText(t.MaxKBytes), c.max_kbytes);
    EXPECT_EQ(RealToText(t.LostPercent), c.lost_percent);
    EXPECT_EQ(RealToText(t.FailedSessionsPercent), c.failed_percent);
    // 100 of 480 minutes; the lost time does not enter into the load, so both cases expect the
    // same.
    EXPECT_EQ(RealToText(t.AbsoluteStationLoad), "20.83");
    // 480 / 100 = 4.8 rounds to 5. The lost time is not taken off here: 432 / 100 = 4.32 would
    // round to 4. The kilobytes per session do fall with it, from 4800 / 5 = 960 to 4320 / 5 =
    // 864.
    EXPECT_EQ(t.MaxSessions, c.max_sessions);
    EXPECT_EQ(RealToText(t.MaxKBytesPerSession), c.per_session);
    EXPECT_EQ(t.MaxNodes, 5);
    EXPECT_EQ(RealToText(t.Efficiency), c.efficiency);
  }
}

// Only the minutes above the allowance are charged: (40 - 30) * 0.5 = 5.00. At 30 nothing is left
// to charge, and at 20 the difference must not turn into a negative sum. Incoming minutes cost
// nothing however many there are.
TEST(PrepareData, MoneyIsPaidForOutgoingMinutesBeyondTheFreeOnes) {
  const struct {
    const char* name;
    bool outgoing;
    int minutes;
    const char* money;
  } cases[] = {
      {"40 outgoing", true, 40, "5.00"},
      {"30 outgoing", true, 30, "0.00"},
      {"20 outgoing", true, 20, "0.00"},
      {"40 incoming", false, 40, "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station;
    station.settings.Free_Minutes = 30;
    station.settings.Min_Cost = 0.5;
    station.Add(MakeSession("2:5020/1.0", c.outgoing, c.minutes * 60, "1", "1"));
    station.Prepare();
    EXPECT_EQ(RealToText(station.totals.MoneySpent), c.money);
  }
}

TEST(PrepareData, OutboundChangeAgainstTheDayBefore) {
  const struct {
    const char* name;
    int32_t before;
    std::vector<std::pair<std::string, size_t>> files;
    int32_t size;
    // The change as a percentage of today's size, not of the earlier one: (1000 - 800) / 1000
    // gives 20, and (800 - 1000) / 800 gives -25. An empty outbound would divide by zero, so
    // 999.999 stands in its place.
    double dynamic;
  } cases[] = {
      {"grew", 800, {{"a.pkt", 600}, {"b.flo", 400}}, 1000, 20.0},
      {"shrank", 1000, {{"a.pkt", 800}}, 800, -25.0},
      {"emptied", 1000, {}, 0, 999.999},
      {"a subfolder counts nothing", 800, {{"a.pkt", 1000}, {"sub/big.pkt", 5000}}, 1000, 20.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station;
    station.settings.Outbound_Path = "outbound\\";
    for (const auto& [name, size] : c.files) {
      station.fake.files.Put("outbound/" + name, std::string(size, 'x'));
    }
    // The size of the day before is the last figure of its archive block. The run appends its own
    // block behind this one, so the prior size has to come from the block before the last.
    station.fake.files.Put(testing::kArchive, DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                                                       {"1", "1.00", "1.00", "0.00", "1", "1",
                                                        std::to_string(c.before)}));
    station.Add(MakeSession("2:5020/1.0", false, 60, "10", "10"));
    station.Prepare();
    EXPECT_EQ(station.totals.OutboundSize, c.size);
    EXPECT_EQ(station.totals.PriorOutboundSize, c.before);
    EXPECT_DOUBLE_EQ(station.totals.OutboundDynamic, c.dynamic);
  }
}

TEST_F(RunOnFakes, ArchiveAveragesOverWholeDayBlocksOnly) {
  // The cut day at the top would raise every average if it were read.
  const std::string tail = Lines({"2:5020/9.0", "28800", "1", "1", "10:00:00", "0:01:00", "TRUE",
                                  "FALSE", "= Analyze archive : 20/12/2026", "1", "99999.00",
                                  "99.00", "99.00", "9999", "9999", "777"});
  // The cut day comes first and has no header line, only the end of a session record and its
  // figures. Reading must start at the first whole block.
  fake.files.Put(testing::kArchive,
                 tail +
                     DayBlock("21/12/2026", {{"2:5020/1.0", "5", "5"}},
                              {"2", "1000.00", "10.00", "20.00", "100", "50", "800"}) +
                     DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                              {"3", "2000.00", "20.00", "40.00", "201", "61", "1000"}));
  // Today: 80 minutes, 800 kB: load 16.67, 4800.00 kB, 6 sessions, 6 stations.
  Add(MakeSession("2:5020/1.0", false, 4800, "800000", "0"));

  Prepare();

  const DayTotals& t = totals;
  EXPECT_EQ(t.TotalDays, 3);
  // Sums over three days, today's block included: (1000 + 2000 + 4800) / 3 = 2600. The load is (10
  // + 20 + 16.67) / 3 = 15.56, and the lost percent (20 + 40 + 0) / 3 = 20.
  EXPECT_EQ(RealToText(t.ArchiveMaxKBytes), "2600.00");
  EXPECT_EQ(RealToText(t.ArchiveAbsoluteStationLoad), "15.56");
  EXPECT_EQ(RealToText(t.ArchiveLostPercent), "20.00");
  // The whole-number averages are (100 + 201 + 6) / 3 = 102.33, shown as 102, and (50 + 61 + 6) /
  // 3 = 39.
  EXPECT_EQ(t.ArchiveMaxSessions, 102);
  EXPECT_EQ(t.ArchiveMaxNodes, 39);
  EXPECT_EQ(t.PriorOutboundSize, 1000);
}

// With one working minute the traffic still has a value: 10,000 bytes in 10 minutes make 1.00 kB
// for that minute. The sessions do not, as 1 / 10 rounds to 0, and the kilobytes per session must
// then be 0 instead of a division by zero.
TEST(PrepareData, UndefinedFiguresShowZero) {
  const struct {
    const char* name;
    int32_t work_minutes;
    int seconds;
    const char* max_kbytes;
  } cases[] = {
      {"working time used up", 0, 600, "0.00"},
      {"more time lost than worked", -30, 600, "0.00"},
      {"too short for one session", 1, 600, "1.00"},  // MaxSessions rounds to 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station;
    station.day.WorkMinutes = c.work_minutes;
    station.Add(MakeSession("2:5020/1.0", false, c.seconds, "10000", "0"));
    station.Prepare();
    const DayTotals& t = station.totals;
    EXPECT_EQ(t.MaxSessions, 0);
    EXPECT_EQ(t.MaxNodes, 0);
    EXPECT_EQ(RealToText(t.MaxKBytes), c.max_kbytes);
    EXPECT_EQ(t.MaxKBytesPerSession, 0);
    // With a working minute left, the load is a real figure and is not expected to be 0.
    if (c.work_minutes <= 0) {
      EXPECT_EQ(t.AbsoluteStationLoad, 0);
      EXPECT_EQ(t.LostPercent, 0);
    }
    for (double figure : {t.AbsoluteStationLoad, t.LostPercent, t.MaxKBytes, t.MaxKBytesPerSession,
                          t.Efficiency, t.ArchiveMaxKBytes}) {
      EXPECT_TRUE(std::isfinite(figure));
    }
    // The figures are stored as text and later runs average them, so a "nan" or "inf" written once
    // would spoil the averages of the days after it.
    const std::string archive = station.Archive();
    EXPECT_EQ(archive.find("nan"), std::string::npos) << archive;
    EXPECT_EQ(archive.find("inf"), std::string::npos) << archive;
  }
}

TEST_F(RunOnFakes, AHalfWrittenBlockOfTheDayIsWrittenAgain) {
  // A run killed while it appended left today's header and one line.
  const std::string yesterday =
      Lines({"= Sessions archive_v3 : 22/12/2026", "2:5020/9.0", "28800", "5", "5", "10:00:00",
             "0:01:00", "TRUE", "FALSE", "= Analyze archive : 22/12/2026", "1", "1.00", "1.00",
             "0.00", "1", "1", "0"});
  fake.files.Put(testing::kArchive,
                 yesterday + Lines({"= Sessions archive_v3 : 23/12/2026", "2:5020/1.0"}));
  Add(MakeSession("2:5020/1.0", false, 600, "10000", "0"));
  Prepare();
  // Yesterday and the rewritten day; the half block must not count as a third.
  EXPECT_EQ(totals.TotalDays, 2);
  const std::string archive = Archive();
  EXPECT_EQ(archive.rfind(yesterday, 0), 0u);
  // The new header stands exactly where yesterday's block ends, so the half block was cut off
  // before the append and yesterday was left untouched.
  EXPECT_EQ(archive.find("= Sessions archive_v3 : 23/12/2026"), yesterday.size());
  EXPECT_EQ(archive.find("= Sessions archive_v3 : 23/12/2026", yesterday.size() + 1),
            std::string::npos);
  EXPECT_NE(archive.find("= Analyze archive : 23/12/2026\r\n1\r\n"), std::string::npos);
}

TEST(PrepareData, AnOutboundThatCannotBeListedStopsBeforeTheArchive) {
  const std::string yesterday = testing::DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                                                  {"1", "1.00", "1.00", "0.00", "1", "1", "7"});
  // Missing or empty: nothing in it, as before; unreadable: no figure at all.
  const struct {
    const char* name;
    bool folder;
    int fault;  // of the listing
    int32_t size;
  } cases[] = {
      {"empty", true, 0, 0},
      {"missing", false, 0, 0},
      {"cannot be listed", true, EIO, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Station station;
    if (!c.folder) station.settings.Outbound_Path = "nowhere";
    station.fake.files.Put(testing::kArchive, yesterday);
    station.Add(testing::MakeSession("2:5020/1.0", true, 600, "10", "10"));
    if (c.fault) station.fake.files.FailOn("list", 1, c.fault);
    // A size of -1 marks the case that must throw; it is never compared with a total.
    if (c.size < 0) {
      try {
        station.Prepare();
        // Reached only when Prepare returns normally, which would otherwise let the case pass the
        // checks in the handler unseen.
        ADD_FAILURE() << "the run went on";
      } catch (const IoFailure& failure) {
        EXPECT_EQ(failure.error, c.fault);
        EXPECT_EQ(failure.path, station.settings.Outbound_Path);
      }
      // Neither file was touched, so the outbound is listed before the money total and the archive
      // are written. A run made again after the failure starts from the same state.
      EXPECT_EQ(station.Archive(), yesterday);
      EXPECT_FALSE(station.fake.files.Has(kMoneyFile));
    } else {
      station.Prepare();
      EXPECT_EQ(station.totals.OutboundSize, c.size);
      EXPECT_NE(station.Archive().find("= Analyze archive : 23/12/2026"), std::string::npos);
    }
  }
}

// Neither session counts, yet the outbound is still measured. With no counted station the run ends
// before the money and archive steps, so no empty day enters the averages.
TEST_F(RunOnFakes, ADayWithoutCountedSessionsLeavesNoTrace) {
  fake.files.Put("outbound/a.pkt", std::string(300, 'x'));
  Add(MakeSession("2:5020/1.0", true, 600, "10", "10", ""));
  Add(MakeSession("2:5020/2.0", false, 600, "10", "10", "10:"));

  Prepare();

  EXPECT_EQ(totals.TotalNodes, 0);
  EXPECT_EQ(totals.OutboundSize, 300);
  EXPECT_EQ(totals.CallsTime, 0);
  EXPECT_EQ(totals.MaxKBytes, 0);
  EXPECT_EQ(totals.SessionsPerNode, 0);
  EXPECT_EQ(totals.TotalDays, 0);
  EXPECT_FALSE(fake.files.Has(testing::kArchive));
  EXPECT_FALSE(fake.files.Has(kMoneyFile));
  // The status line stays open.
  EXPECT_NE(fake.terminal.text.find("Clarification of the results . . ."), std::string::npos);
  EXPECT_EQ(fake.terminal.text.find("done"), std::string::npos);
}

TEST_F(RunOnFakes, ReadsTheDateAgainAndTracesItsSteps) {
  settings.Debug = true;
  // A stale date on purpose: Prepare must replace it with the clock's date, and the totals and the
  // archive header must both use the new one.
  today = Date{2026, 1, 1, 4};
  SetDate(2026, 3, 5);
  Add(MakeSession("2:5020/1.0", false, 90, "10", "10"));
  Add(MakeSession("2:5020/2.0", true, 150, "10", "10"));

  Prepare();

  EXPECT_EQ(totals.DateText, "5/3/2026");
  EXPECT_EQ(today.Day, 5);
  EXPECT_EQ(today.Month, 3);
  EXPECT_EQ(Archive().rfind("= Sessions archive_v3 : 5/3/2026\r\n", 0), 0u);
  EXPECT_NE(fake.terminal.text.find("Clarification of the results . . . done\n"),
            std::string::npos);
  // On a first run both files are missing. The attempts to open the money file for reading and the
  // archive for appending therefore have no closing note, and each is followed at once by an open
  // for write. The average is (2 + 2) / 2 minutes, since 90 and 150 seconds both round to 2.
  EXPECT_EQ(fake.files.Get("debug.log"),
            Lines({"Average session duration : 2.00", "CallsTime-LostTime=4", kNoteMoneyOpenRead,
                   kNoteMoneyOpenWrite, kNoteMoneyClose, kNoteArchiveOpenAppend,
                   kNoteArchiveOpenWrite, kNoteArchiveCloseAppend, kNoteArchiveOpenRead,
                   kNoteArchiveLinesSkipped, kNoteSeekingAnalyze, kNoteSeekDone,
                   kNoteSeekingAnalyze, kNoteSeekDone, kNoteArchiveCloseRead}));
}

// Here the money file exists, so its reading is closed before it is opened again for write. Both
// cases end with two blocks in the archive: one is appended in the first, and both are there
// already in the second.
TEST(PrepareData, TracesTheFileStepsOfALaterRun) {
  const std::string yesterday = DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                                         {"1", "1.00", "1.00", "0.00", "1", "1", "0"});
  const std::string today = DayBlock("23/12/2026", {{"2:5020/1.0", "5", "5"}},
                                     {"1", "1.00", "1.00", "0.00", "1", "1", "0"});
  const std::vector<std::string> money = {kNoteMoneyOpenRead, kNoteMoneyClose, kNoteMoneyOpenWrite,
                                          kNoteMoneyClose};
  const std::vector<std::string> seek = {kNoteSeekingAnalyze, kNoteSeekDone};
  const struct {
    const char* name;
    std::string archive;
    std::vector<std::string> append;
    int blocks;
  } cases[] = {
      // The archive is there: appended to, not created.
      {"the next day", yesterday, {kNoteArchiveOpenAppend, kNoteArchiveCloseAppend}, 2},
      // Today's block is there: the append step writes nothing.
      {"the same day again", yesterday + today, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station;
    station.settings.Debug = true;
    station.fake.files.Put(testing::kArchive, c.archive);
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    station.fake.files.Put(kMoneyFile, std::string("\x82\0\0\0\0\x20", 6));  // 2.50
    station.Add(MakeSession("2:5020/1.0", false, 120, "10", "10"));

    station.Prepare();

    std::vector<std::string> expected = {"Average session duration : 2.00", "CallsTime-LostTime=2"};
    expected.insert(expected.end(), money.begin(), money.end());
    expected.insert(expected.end(), c.append.begin(), c.append.end());
    expected.insert(expected.end(), {kNoteArchiveOpenRead, kNoteArchiveLinesSkipped});
    // The loop runs once more than there are blocks: two blocks give three seeks.
    for (int i = 0; i <= c.blocks; ++i) expected.insert(expected.end(), seek.begin(), seek.end());
    expected.push_back(kNoteArchiveCloseRead);
    EXPECT_EQ(station.fake.files.Get("debug.log"), Lines(expected));
  }
}

}  // namespace
}  // namespace qv
