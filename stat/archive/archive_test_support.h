// Fixtures of the archive and statistics tests: a station on the fake
// platform with the values the archive steps take, sessions as the log
// passes leave them, and archive text of given days.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "common/debug_log.h"
#include "platform/fake_platform.h"
#include "stat/archive/statistics.h"
#include "stat/log/day_log_test_support.h"

namespace qv {

// Whole figures in a failure message.
inline void PrintTo(const WeeklyTotals& w, std::ostream* out) {
  *out << "{DayTraffic";
  for (const int32_t traffic : w.DayTraffic) *out << " " << traffic;
  *out << ", WeekDays " << w.WeekDays << ", Sessions " << w.TotalWeeklySessions << ", Received "
       << w.TotalWeeklyBytesReceived << ", Sent " << w.TotalWeeklyBytesSent << "}";
}

inline void PrintTo(const ArchiveSums& a, std::ostream* out) {
  *out << "{Days " << a.Days << ", MaxKBytes " << a.MaxKBytes << ", Load " << a.AbsoluteStationLoad
       << ", Lost " << a.LostPercent << ", MaxSessions " << a.MaxSessions << ", MaxNodes "
       << a.MaxNodes << ", Prior " << a.PriorOutboundSize << "}";
}

inline void PrintTo(const DayTotals& t, std::ostream* out) {
  *out << "{" << t.DateText << ": Outbound " << t.OutboundSize << "/" << t.PriorOutboundSize << " ("
       << t.OutboundDynamic << "), Nodes " << t.TotalNodes << ", Bytes " << t.TotalBytesReceived
       << "/" << t.TotalBytesSent << ", Minutes " << t.OutgoingMinutes << "/" << t.IncomingMinutes
       << ", Load " << t.AbsoluteStationLoad << ", Lost " << t.LostPercent << ", Money "
       << t.MoneySpent << "/" << t.MoneySpentFromBeginning << ", Days " << t.TotalDays << ", ...}";
}

}  // namespace qv

namespace qv::testing {

inline constexpr const char* kArchive = "archive.log";

// A session as Analyze leaves it; `seconds` gives both Duration and
// DurationSeconds.
inline SessionRecord MakeSession(const std::string& address, bool outgoing, int seconds,
                                 const std::string& received, const std::string& sent,
                                 const std::string& start = "10:00:00") {
  SessionRecord s;
  s.Address = AddressOf(address);
  s.Outgoing = outgoing ? 1 : 0;
  s.BytesReceived = ByteCount::Read(received);
  s.BytesSent = ByteCount::Read(sent);
  s.StartTime = start;
  char duration[16];
  std::snprintf(duration, sizeof duration, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  s.Duration = duration;
  s.DurationSeconds = seconds;
  s.Speed = "28800";
  return s;
}

inline SessionRecord FailedConnect(bool outgoing = false) {
  SessionRecord s = MakeSession("- Connect failed -", outgoing, 0, "0", "0", "11:00:00");
  s.Failed = 1;
  return s;
}

// A station of its own for each case: the fake platform, the values the
// archive steps take, and what the last step made.
struct Station {
  FakePlatform fake;
  Settings settings;
  DayLog day;
  Date today;
  DayTotals totals;  // what Prepare made, or what a test sets for one step
  WeeklyTotals week;
  WeeklyTotals prepared_week;  // the week Prepare made with the day

  Station() {
    // Built strings moved in: GCC 12 misreads the inlined copy of a literal.
    settings.Archive_Name = std::string(kArchive);
    settings.Outbound_Path = std::string("outbound");
    settings.WorkMinutes = 480;
    settings.Digits_Divider = std::string(" ");
    day.WorkMinutes = 480;
    fake.files.MakeDirectory("outbound");
    SetDate(2026, 12, 23);
  }

  void SetDate(int year, int month, int day_of_month) {
    fake.clock = FixedClock(year, month, day_of_month);
    today = *fake.clock.Today();
  }

  void Add(const SessionRecord& s) {
    day.Sessions.push_back(s);
    if (s.Outgoing) {
      ++day.OutgoingSessions;
    } else {
      ++day.IncomingSessions;
    }
  }

  DebugLog Journal() { return DebugLog(fake.files, settings); }

  // The archive steps on the station's values.
  void Prepare() {
    DebugLog journal = Journal();
    const DayFigures figures = PrepareData(fake.platform, settings, day, today, journal);
    totals = figures.day;
    prepared_week = figures.week;
    // The run reads the archive once and counts the appended block from
    // memory: that must be what a read of the archive as it now stands
    // gives.
    SilentJournal quiet;
    EXPECT_EQ(prepared_week, LoadWeeklyTotals(fake.files, settings.Archive_Name));
    if (totals.TotalDays > 0) {
      const ArchiveSums sums =
          ReadArchive(fake.files, settings.Archive_Name, totals.OutboundSize, true, quiet);
      EXPECT_EQ(sums.Days, totals.TotalDays);
      if (sums.Days > 1) {
        EXPECT_EQ(sums.PriorOutboundSize, totals.PriorOutboundSize);
      }
    }
  }
  void LoadWeek() { week = LoadWeeklyTotals(fake.files, settings.Archive_Name); }
  MoneyTotal UpdateMoney() {
    DebugLog journal = Journal();
    const MoneyTotal money = UpdateMoneyTotal(fake.files, today, totals.MoneySpent, journal);
    totals.MoneySpentFromBeginning = money.FromBeginning;
    return money;
  }
  bool Append() {
    DebugLog journal = Journal();
    return AppendDayBlock(fake.files, settings.Archive_Name, day, totals, journal);
  }
  ArchiveSums ReadBack(bool day_block_written) {
    DebugLog journal = Journal();
    return ReadArchive(fake.files, settings.Archive_Name, totals.OutboundSize, day_block_written,
                       journal);
  }
  void EndDay() {
    DebugLog journal = Journal();
    EndDayRun(fake.files, journal);
  }

  std::string Archive() const { return fake.files.Get(kArchive); }
};

struct RunOnFakes : ::testing::Test, Station {};

// CR LF after every line.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

struct ArchivedSession {
  std::string address;
  std::string received;
  std::string sent;
};

// One day block with the given sessions and the seven figures.
inline std::string DayBlock(const std::string& date, const std::vector<ArchivedSession>& sessions,
                            const std::array<std::string, 7>& figures) {
  std::vector<std::string> lines{"= Sessions archive_v3 : " + date};
  for (const auto& s : sessions) {
    lines.insert(lines.end(),
                 {s.address, "28800", s.received, s.sent, "10:00:00", "0:01:00", "TRUE", "FALSE"});
  }
  lines.push_back("= Analyze archive : " + date);
  lines.insert(lines.end(), figures.begin(), figures.end());
  return Lines(lines);
}

}  // namespace qv::testing
