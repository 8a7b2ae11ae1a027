// What the tests of the readers of dated logs (binkd's, qico's) share: a
// log made of lines, its day read as the run reads it, the records their
// sessions give, the day search's table and the figures of a sample.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/stop_error_test_support.h"
#include "platform/fake_platform.h"
#include "platform/text_reader.h"
#include "stat/log/dated_log.h"
#include "stat/log/day_log_test_support.h"
#include "stat/log/log_format.h"
#include "tests/support/station_files.h"

namespace qv {

inline std::string Join(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

// The day of a log in `row`'s format read from its first line, as a side
// log's reading goes on once the day's first line is found.
inline DayLog ReadDatedLines(const LogFormatRow& row, const std::string& content,
                             int32_t work_minutes) {
  FakePlatform fake;
  fake.files.Put("mailer.log", content);
  TextReader log(*fake.files.OpenRead("mailer.log"), row.line_limit);
  SilentJournal journal;
  return ReadDatedDay(log, row, work_minutes, journal);
}

// The day of a log in `row`'s format as a station reads it: searched for the
// working day of `today` from 08:00, then read.
inline DayLog SeekAndReadDated(const LogFormatRow& row, const std::string& content,
                               const Date& today, bool mappable = true) {
  FakePlatform fake;
  fake.files.SetMappable(mappable);
  fake.files.Put("mailer.log", content);
  TextReader log(*fake.files.OpenRead("mailer.log"), row.line_limit);
  SilentJournal journal;
  SeekDatedDay(log, row, WorkingDay(today, 8), journal);
  return ReadDatedDay(log, row, 900, journal);
}

// The record of a session whose start line is dated another day.
inline SessionRecord On(int day, int month, SessionRecord s) {
  s.StartDay = static_cast<uint8_t>(day);
  s.StartMonth = static_cast<uint8_t>(month);
  return s;
}

// The records of the sessions of a log that dates most of its lines `day`
// of `month` (a case of another day says so, with On); TCP, as every
// session of these mailers.
struct TcpSessions {
  int day;
  int month;

  SessionRecord operator()(const char* address, const char* received, const char* sent,
                           const char* start, const char* duration, int32_t seconds, int outgoing,
                           int failed) const {
    return On(day, month,
              Record(address, received, sent, start, duration, seconds, outgoing, "TCP", failed));
  }
  SessionRecord ConnectFailed(const char* start, int outgoing) const {
    return (*this)("- Connect failed -", "0", "0", start, "0:00:00", 0, outgoing, 1);
  }
};

struct JournalLines : DebugJournal {
  std::vector<std::string> lines;
  void Note(std::string_view line) override { lines.emplace_back(line); }
  void Shot(const TextPage&) override {}
};

// A case of the day search: the line the reading starts at.
struct SeekCase {
  const char* name;
  Date today;
  int start_hour;
  std::vector<std::string> lines;
  int first;  // index of the line read next; -1: no line opens the day
};

// Each case in `row`'s format, mapped and read in blocks: the search stops
// at the case's line, noting its search, or stops the run naming the day's
// activity it could not find.
inline void ExpectSeeks(const LogFormatRow& row, const std::vector<SeekCase>& cases) {
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool mappable : {true, false}) {
      FakePlatform fake;
      fake.files.SetMappable(mappable);
      fake.files.Put("mailer.log", Join(c.lines));
      TextReader log(*fake.files.OpenRead("mailer.log"), row.line_limit);
      JournalLines journal;
      const WorkingDay day(c.today, c.start_hour);
      if (c.first < 0) {
        EXPECT_TRUE(
            testing::StopShown(fake.console, [&] { SeekDatedDay(log, row, day, journal); }));
        EXPECT_EQ(fake.terminal.text,
                  "\nError: It is impossible to detect today's station activity.\n\n");
        EXPECT_EQ(journal.lines, std::vector<std::string>{"Seeking..."});
        continue;
      }
      SeekDatedDay(log, row, day, journal);
      std::string line;
      ASSERT_TRUE(log.ReadLine(line));
      EXPECT_EQ(line, c.lines[static_cast<size_t>(c.first)]);
      EXPECT_EQ(fake.terminal.text, "");
      EXPECT_EQ(journal.lines, (std::vector<std::string>{"Seeking...", "Done"}));
    }
  }
}

// A sample log under testdata/<folder>.
inline std::string DatedSample(const std::string& folder, const std::string& name) {
  return testing::ReadHostFile(std::string(QUORVIK_SOURCE_DIR) + "/stat/log/testdata/" + folder +
                               "/" + name);
}

// The figures of a sample's day, worked out by hand.
struct Figures {
  std::vector<SessionRecord> sessions = {};
  int incoming = 0;
  int outgoing = 0;
  int aborted = 0;
  std::vector<EmptyCall> empty_calls = {};
  int failed_calls = 0;
  int lost_minutes = 0;
  std::vector<std::pair<size_t, int32_t>> busy = {};  // half hour, seconds
};

inline DayLog Expected(const Figures& f, int32_t work_minutes) {
  DayLog day;
  day.Sessions = f.sessions;
  day.IncomingSessions = static_cast<uint16_t>(f.incoming);
  day.OutgoingSessions = static_cast<uint16_t>(f.outgoing);
  day.AbortedSessions = static_cast<int16_t>(f.aborted);
  for (const auto& [slot, seconds] : f.busy) day.BusySeconds[slot] += seconds;
  day.BusyGraphSeconds = day.BusySeconds;  // no half hour of a sample is full
  day.EmptyCalls = f.empty_calls;
  day.FailedCalls = static_cast<uint16_t>(f.failed_calls);
  day.LostTime = f.lost_minutes;
  day.WorkMinutes = work_minutes - f.lost_minutes;
  return day;
}

}  // namespace qv
