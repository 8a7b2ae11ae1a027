/*
 * Feeds small T-Mail logs to the passes of the log reader and checks what each leaves behind.
 * SeekToday moves a TextReader to the first line of the day, after which Analyze turns the lines
 * from there on into session records and empty calls, and Tuning counts failed calls and the time
 * they cost. Both passes fill a DayBuilder whose finished DayLog the cases compare. The log sits
 * in a fake file system as "tmail.log", and terminal text and "debug.log" are read back from the
 * same fake. Date, start hour and debug flag live in the fixture and have to be set before a pass
 * runs.
 */
#include "stat/log/log_passes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "common/debug_log.h"
#include "common/messages.h"
#include "common/stop_error_test_support.h"
#include "common/text.h"
#include "platform/clock.h"
#include "platform/fake_platform.h"
#include "platform/text_reader.h"
#include "stat/log/day_log_test_support.h"

namespace qv {
namespace {

// The English phrases of the example station's language set.
LanguageSet English() {
  LanguageSet l;
  l.OutgoingCall_Text = "Outgoing call";
  l.IncomingCall_Text = "Incoming call";
  // The log lines in the cases read "Handshake failure." with a full stop. The phrase leaves it
  // out, so it has to be found within a line and cannot be compared with the whole of it.
  l.Failure_Text = "Handshake failure";
  // The phrase starts with the comma that ends the address in a line such as "2:5020/52, using
  // T-Mail", and it keeps its trailing blank.
  l.Using_Text = ", using ";
  l.Bytes_Text = "bytes";
  l.Time_Text = ", time ";
  l.Cancelled_Text = "Session cancelled";
  l.LanguageSet_Caption = "English";
  return l;
}

// Debug log lines, each ended by CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Log content with CR LF after each line, the last one included. A case that needs an unterminated
// last line has to hand its text to Log directly. No lines give an empty text, which is the "an
// empty log" case.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// A journal for the passes whose notes no case looks at.
DebugJournal& Quiet() {
  // Static, so that the reference handed out stays valid after the call; all callers share this
  // one object.
  static SilentJournal journal;
  return journal;
}

// Google Test builds a new fixture for each TEST_F, but a case that loops over rows keeps the same
// one. The fake platform then stays in use from row to row, while sessions and outcomes are
// replaced by each run.
struct LogTest : ::testing::Test {
  FakePlatform fake;
  LanguageSet language = English();
  bool debug = false;  // whether the passes keep "debug.log"
  // Read by Seek alone. Analyze and Tuning get no date and start wherever the reader stands.
  Date today{2026, 12, 23, 3};
  int16_t start_hour = 0;
  DayLog sessions;  // the day of the last Analyze
  DayLog outcomes;  // the day of the last Tuning

  // Puts the content under the fixed name and opens it at once. A second call within a case
  // replaces the text and returns another reader with a position of its own.
  TextReader Log(const std::string& content) {
    fake.files.Put("tmail.log", content);
    return TextReader(*fake.files.OpenRead("tmail.log"));
  }
  // Each pass gets a new journal made from the flag's value at that moment, so a case sets `debug`
  // before it calls Seek, RunAnalyze or RunTuning.
  DebugLog Journal() { return DebugLog(fake.files, debug, false); }
  // Moves the caller's reader. To test the passes together, the same reader goes to RunAnalyze or
  // RunTuning afterwards, which carry on from the line found here.
  void Seek(TextReader& log) {
    DebugLog journal = Journal();
    SeekToday(log, today, start_hour, journal);
  }
  void RunAnalyze(TextReader& log) {
    DebugLog journal = Journal();
    // The builder serves one pass. Finish is called on it as an rvalue because it is used up
    // there, and the day it gives overwrites the result of an earlier run, so the rows of a table
    // never add up.
    DayBuilder day(0);
    Analyze(log, language, day, fake.console, journal);
    sessions = std::move(day).Finish();
  }
  void RunTuning(TextReader& log) {
    DebugLog journal = Journal();
    DayBuilder day(0);
    Tuning(log, day, journal);
    outcomes = std::move(day).Finish();
  }
  // No search goes first, so the lines are analyzed from the top whatever their dates;
  // FailedConnect relies on this by mixing 21/12 and 22/12.
  void AnalyzeLines(const std::vector<std::string>& lines) {
    TextReader log = Log(Join(lines));
    RunAnalyze(log);
  }
};

// ---------------------------------------------------------------- SeekToday

TEST(LogSearch, SeekTodayRules) {
  // clang-format off
  const struct {
    const char* name;
    // Yesterday's lines open the day from start_hour on if yesterday lies in the same month, and
    // from 20:00 on in any case. With start hour 23 on 15 March, "14/03 20:05:00" therefore
    // matches although 20 is below 23. On the first of a month only the 20:00 rule is left, so
    // "28/02 19:00:00" is passed over even with start hour 0.
    int year, month, day, start_hour;
    std::vector<std::string> lines;
    int first;  // index of the line the next pass reads first; -1: no activity
  } cases[] = {
      {"yesterday from the work start hour (c)", 2026, 3, 15, 0,
       {"13/03 10:00:00 a", "13/03 22:00:00 b", "14/03 09:00:00 c", "14/03 10:00:00 d"}, 2},
      {"yesterday before the work start hour is skipped", 2026, 3, 15, 9,
       {"14/03 08:59:59 a", "14/03 09:00:00 b"}, 1},
      {"the evening comes first for a late start hour (a)", 2026, 3, 15, 23,
       {"14/03 19:50:00 a", "14/03 20:05:00 b", "14/03 23:10:00 c"}, 1},
      {"today's first line when yesterday is missing (b)", 2026, 3, 15, 8,
       {"12/03 21:00:00 a", "15/03 00:01:00 b"}, 1},
      {"lines without a date never match", 2026, 3, 15, 0,
       {"", "T-Mail started", "   ", "15/03 00:00:01 x"}, 3},
      {"first of March: 28 February evening in a common year", 2026, 3, 1, 0,
       {"27/02 23:00:00 a", "28/02 19:00:00 b", "28/02 21:00:00 c"}, 2},
      {"first of March: 29 February in a leap year", 2028, 3, 1, 0,
       {"28/02 21:00:00 a", "29/02 20:30:00 b"}, 1},
      {"first of May: 30 April morning does not match", 2026, 5, 1, 0,
       {"30/04 10:00:00 a", "30/04 22:00:00 b"}, 1},
      {"first of January: the evening of 31 December", 2027, 1, 1, 0,
       {"31/10 21:00:00 a", "31/12 19:59:59 b", "31/12 20:00:00 c"}, 2},
      {"an evening of an earlier month does not open the day", 2026, 3, 15, 9,
       {"14/01 21:00:00 a", "14/02 22:00:00 b", "14/03 08:00:00 c", "14/03 10:00:00 d"}, 3},
      {"a match on the last line is a match", 2026, 3, 15, 0,
       {"10/03 10:00:00 a", "15/03 10:00:00 b"}, 1},
      {"only earlier days", 2026, 3, 15, 0, {"12/03 10:00:00 a", "13/03 23:00:00 b"}, -1},
      {"an empty log", 2026, 3, 15, 0, {}, -1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    // The table holds plain int to keep its rows short. The casts are needed because braces do not
    // allow narrowing from int to uint16_t.
    const Date today{static_cast<uint16_t>(c.year), static_cast<uint16_t>(c.month),
                     static_cast<uint16_t>(c.day), 0};
    const int16_t start_hour = static_cast<int16_t>(c.start_hour);
    fake.files.Put("tmail.log", Join(c.lines));
    TextReader log(*fake.files.OpenRead("tmail.log"));
    // When no line opens the day, SeekToday ends in a stop error instead of returning. StopShown
    // catches that, and the row ends here because there is no position to read on from.
    if (c.first < 0) {
      EXPECT_TRUE(
          testing::StopShown(fake.console, [&] { SeekToday(log, today, start_hour, Quiet()); }));
      EXPECT_EQ(fake.terminal.text,
                "\nError: It is impossible to detect today's station activity.\n\n");
      continue;
    }
    SeekToday(log, today, start_hour, Quiet());
    std::string line;
    // The search has to leave the reader in front of the line it found, not behind it: the next
    // read must return that very line, or the following pass would miss it.
    ASSERT_TRUE(log.ReadLine(line));
    EXPECT_EQ(line, c.lines[c.first]);
    EXPECT_EQ(fake.terminal.text, "");
  }
}

TEST(LogSearch, SeekTodayReadsTheDateColumnsAsNumbers) {
  // The columns are read as numbers are read everywhere: blanks, a sign and
  // a hexadecimal "$" count, a slash does not.
  // clang-format off
  const struct {
    const char* name;
    // Year and month are fixed at December 2026 below. Columns 1 and 2 of "8/12 10:00:00" hold
    // "8/", which is no number, whereas " 8" and "+8" both read as 8. "$a" reads as 10, and "$8"
    // as 8, which stays below a start hour of 9.
    int day, start_hour;
    std::vector<std::string> lines;
    int first;
  } cases[] = {
      {"a single digit followed by the slash", 8, 0, {"8/12 10:00:00 a", "09/12 10:00:00 b"}, -1},
      {"a blank before the digit", 8, 0, {"8/12 10:00:00 a", " 8/12 10:00:00 b"}, 1},
      {"a plus sign", 8, 0, {"-8/12 10:00:00 a", "+8/12 10:00:00 b"}, 1},
      {"hexadecimal day and hour", 10, 9,
       {"09/12 08:00:00 a", "09/12 $8:00:00 b", "$a/12 00:00:00 c"}, 2},
      {"hexadecimal hour from the start hour", 10, 9, {"09/12 08:00:00 a", "09/12 $9:00:00 b"}, 1},
      {"a line that ends in the month", 8, 0, {"08/1", "08/12"}, 1},
      {"a line that ends in the hour of yesterday", 8, 1, {"07/12 ", "07/12 1"}, 1},
      {"the hour of a long line", 8, 21,
       {"07/12 19:00:00 " + std::string(300, 'a'), "07/12 21:00:00 " + std::string(300, 'b')}, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row runs once with a file that can be mapped and once with one that cannot, and both
    // ways of reading must stop at the same line.
    for (const bool mappable : {true, false}) {
      FakePlatform fake;
      fake.files.SetMappable(mappable);
      const Date today{2026, 12, static_cast<uint16_t>(c.day), 0};
      const int16_t start_hour = static_cast<int16_t>(c.start_hour);
      fake.files.Put("tmail.log", Join(c.lines));
      TextReader log(*fake.files.OpenRead("tmail.log"));
      if (c.first < 0) {
        EXPECT_TRUE(
            testing::StopShown(fake.console, [&] { SeekToday(log, today, start_hour, Quiet()); }));
        continue;
      }
      SeekToday(log, today, start_hour, Quiet());
      std::string line;
      ASSERT_TRUE(log.ReadLine(line));
      // ReadLine returns no more than the first 255 characters of the long row, which has 15 for
      // date and time and 300 letters after them. Shorter lines pass through substr whole.
      EXPECT_EQ(line, c.lines[static_cast<size_t>(c.first)].substr(0, 255));
    }
  }
}

// The seed is fixed, so a failing round, named in the trace, comes back with the same lines on the
// next run.
TEST(LogSearch, SeekTodayFindsTheLineThatReadingLineByLineFinds) {
  // Random lines with every kind of byte in the date columns, checked
  // against the plain reading of the columns as numbers.
  std::mt19937 random(7);
  // Characters that mean something to number reading (blank, signs, "$", hexadecimal letters)
  // mixed with some that spoil a number. The CR must not end a line when it stands inside one,
  // since the whole line is compared at the end.
  const std::string odd = " +-$aAfF/:\r\xFE";
  // `from` counts columns from 1. A column beyond the end reads as 0, and the check also keeps
  // substr from throwing on short lines. A column with one character left reads that one alone:
  // column 4 of "08/1" is 1.
  const auto column = [](const std::string& line, size_t from) {
    return from > line.size() ? 0 : TextToInt(line.substr(from - 1, 2));
  };
  for (int round = 0; round < 300; ++round) {
    const int month = std::array{1, 2, 3, 12}[random() % 4];
    const int day = std::array{1, 2, 10, 11, 15, 16}[random() % 6];
    const int start_hour = static_cast<int>(random() % 24);
    // On the first of a month yesterday is the last day of the month before: 1 March gives 28 and
    // month 2. January has its own branch because there is no month 0 to ask DaysInMonth about.
    const int prev_day = day > 1 ? day - 1 : (month == 1 ? 31 : DaysInMonth(2026, month - 1));
    const int prev_month = day > 1 ? month : (month == 1 ? 12 : month - 1);
    std::vector<std::string> lines;
    int expected = -1;
    for (int i = 0; i < 40; ++i) {
      std::string line;
      // Lengths run from 0 to 11, so many lines break off before the hour in column 7 or in the
      // middle of a column. Seven characters in ten are digits from 0 to 3, which lets real dates
      // come up by chance.
      const size_t length = random() % 12;
      for (size_t k = 0; k < length; ++k) {
        line +=
            random() % 10 < 7 ? static_cast<char>('0' + random() % 4) : odd[random() % odd.size()];
      }
      lines.push_back(line);
      const int d = column(line, 1);
      const int m = column(line, 4);
      const int h = column(line, 7);
      // The plain statement of the rule that the search is measured against. The last test
      // compares with `month`, not `prev_month`, so on the first of a month the final day of the
      // old month can match through the 20:00 test alone.
      const bool opens = (d == prev_day && h >= 20 && m == prev_month) ||
                         (d == day && m == month) ||
                         (d == prev_day && h >= start_hour && m == month);
      // Later lines of the same day pass the test too; the search has to stop at the first.
      if (opens && expected < 0) expected = i;
    }
    SCOPED_TRACE(::testing::Message() << "round " << round);
    FakePlatform fake;
    const Date today{2026, static_cast<uint16_t>(month), static_cast<uint16_t>(day), 0};
    fake.files.Put("tmail.log", Join(lines));
    TextReader log(*fake.files.OpenRead("tmail.log"));
    if (expected < 0) {
      EXPECT_TRUE(testing::StopShown(
          fake.console, [&] { SeekToday(log, today, static_cast<int16_t>(start_hour), Quiet()); }));
      continue;
    }
    SeekToday(log, today, static_cast<int16_t>(start_hour), Quiet());
    std::string line;
    ASSERT_TRUE(log.ReadLine(line));
    EXPECT_EQ(line, lines[static_cast<size_t>(expected)]);
  }
}

TEST_F(LogTest, SeekTodayAtWritesTheLinesOfTheSearch) {
  debug = true;
  TextReader log = Log(Join({"20/12 10:00:00 a", "22/12 10:00:00 b"}));
  DebugLog journal = Journal();
  SeekTodayAt(log, 18, journal);
  std::string line;
  ASSERT_TRUE(log.ReadLine(line));
  EXPECT_EQ(line, "22/12 10:00:00 b");
  // The search leaves one note when it starts and one when it is done, the same pair that the next
  // test expects of SeekToday.
  EXPECT_EQ(fake.files.Get("debug.log"), Lines({kNoteSeeking, kNoteSeekDone}));
}

TEST_F(LogTest, SeekTodayWritesItsDebugLines) {
  debug = true;
  // With the 22nd as today, the second line matches by its date alone, whatever the start hour,
  // and the first is two days old and does not.
  today = Date{2026, 12, 22, 2};
  TextReader log = Log(Join({"20/12 10:00:00 a", "22/12 10:00:00 b"}));
  Seek(log);
  EXPECT_EQ(fake.files.Get("debug.log"), Lines({kNoteSeeking, kNoteSeekDone}));
}

TEST_F(LogTest, TheFirstLineOfTheDayReachesBothPasses) {
  // The marker of the first session and a BUSY line are the lines the search
  // stops at.
  today = Date{2026, 12, 22, 2};
  // The fixture's start hour of 0 makes yesterday's 10:00 line open the day. Were the reader left
  // one line further on, Analyze would meet no marker and count no session.
  const std::string content = Join({"21/12 10:00:00 \xFE Incoming call: CONNECT 28800/ARQ/V34",
                                    "21/12 10:00:12 2:5020/52, using T-Mail",
                                    "21/12 10:01:00 \xFE 2:5020/52, bytes 100/200, time 0:00:48"});
  TextReader first = Log(content);
  Seek(first);
  RunAnalyze(first);
  EXPECT_EQ(sessions.IncomingSessions, 1);

  TextReader second = Log(Join({"22/12 00:00:05 BUSY: 90 sec"}));
  Seek(second);
  RunTuning(second);
  EXPECT_EQ(outcomes.FailedCalls, 1);
  // 90 seconds are one and a half minutes and 2 are expected, so the seconds are not simply cut
  // down to whole minutes.
  EXPECT_EQ(outcomes.LostTime, 2);
}

// ------------------------------------------------------------------ Analyze

TEST_F(LogTest, SessionsOfBothDirections) {
  // A session is spread over several lines: the marker line with its call phrase gives direction
  // and speed, the ", using " line the address and start time, and the closing line the bytes and
  // duration. The rescan, unlisted node, prognosis, file and "Calling" lines in between must leave
  // the records alone.
  AnalyzeLines({
      "22/12 09:00:00 Rescanning All netmail..",
      "22/12 09:53:39 \xFE Incoming call: CONNECT 28800/ARQ/V34",
      "22/12 09:55:04 ? Unlisted node 2:1111/11",
      "22/12 09:55:04 2:1111/11, using T-Mail/2608.NT/TCP/IP/",
      "22/12 09:55:05 Traffic prognosis: Mail: 0  bytes, Files: 735  bytes.",
      "22/12 09:55:06 HR-16 cbfile.pgp 735 OK: 0:01, 735 cps, 12%",
      "22/12 09:55:11 \xFE 2:1111/11, bytes 735/250, time 0:00:19",
      "22/12 10:04:31 \xFE Calling 2:5020/52 (Station), phone 7-095-555-0152",
      "22/12 10:05:31 \xFE Outgoing call: CONNECT 115200/ARQ",
      "22/12 10:05:43 2:5020/52@fidonet, using T-Mail/2608/DOS",
      "22/12 10:08:45 \xFE 2:5020/52, bytes 5210/18432, time 0:03:02",
  });
  const DayLog& t = sessions;
  EXPECT_EQ(t.IncomingSessions, 1);
  EXPECT_EQ(t.OutgoingSessions, 1);
  EXPECT_EQ(t.AbortedSessions, 0);
  ASSERT_EQ(t.Sessions.size(), 2u);

  const SessionRecord& in = t.Sessions[0];
  EXPECT_EQ(in.Outgoing, 0);
  EXPECT_EQ(in.Speed, "28800");
  EXPECT_EQ(in.StartTime, "09:55:04");
  // The log leaves the point out and the address text adds it, so "2:1111/11" turns into
  // "2:1111/11.0".
  EXPECT_EQ(in.Address.Text(), "2:1111/11.0");
  // In "bytes 735/250" the count before the slash is what was received and the one after it what
  // was sent, for calls of either direction.
  EXPECT_EQ(in.BytesReceived.Text(), "735");
  EXPECT_EQ(in.BytesSent.Text(), "250");
  EXPECT_EQ(in.Duration, "0:00:19");
  EXPECT_EQ(in.DurationSeconds, 19);
  EXPECT_EQ(in.Failed, 0);

  const SessionRecord& out = t.Sessions[1];
  EXPECT_EQ(out.Outgoing, 1);
  EXPECT_EQ(out.Speed, "115200");
  EXPECT_EQ(out.StartTime, "10:05:43");
  // The "@fidonet" that follows the address in the log does not appear in its text.
  EXPECT_EQ(out.Address.Text(), "2:5020/52.0");
  EXPECT_EQ(out.BytesReceived.Text(), "5210");
  EXPECT_EQ(out.BytesSent.Text(), "18432");
  // "0:03:02" is 3 * 60 + 2 seconds.
  EXPECT_EQ(out.DurationSeconds, 182);
  // Both sessions carried traffic, so neither counts as an empty call.
  EXPECT_TRUE(t.EmptyCalls.empty());

  const std::string status = "Preparing report data . . .";
  // The status text is padded to 35 columns: it has 27 characters, so 8 blanks stand before
  // "done".
  EXPECT_EQ(fake.terminal.text,
            "\xFE \xFA " + status + std::string(35 - status.size(), ' ') + "done\n");
}

TEST_F(LogTest, ASessionIsOfTheDayOfItsAddressLine) {
  // The start time is the address line's, so its date is too: a call that
  // connects before midnight and hands over its address after it is of the
  // new day.
  AnalyzeLines({
      "22/12 23:10:00 \xFE Incoming call: CONNECT 28800/ARQ/V34",
      "22/12 23:10:12 2:5020/1042.7, using T-Mail/2608/DOS",
      "22/12 23:10:20 \xFE 2:5020/1042.7, bytes 0/10, time 0:00:08",
      "22/12 23:59:50 \xFE Incoming call: CONNECT 28800/ARQ/V34",
      "23/12 00:00:05 2:5020/52, using T-Mail/2608/DOS",
      "23/12 00:01:00 \xFE 2:5020/52, bytes 10/0, time 0:00:55",
  });
  ASSERT_EQ(sessions.Sessions.size(), 2u);
  const std::pair<int, int> days[] = {{22, 12}, {23, 12}};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(sessions.Sessions[k].StartTime);
    EXPECT_EQ(sessions.Sessions[k].StartDay, days[k].first);
    EXPECT_EQ(sessions.Sessions[k].StartMonth, days[k].second);
  }
}

TEST_F(LogTest, SpeedOfTheMarkerLine) {
  // clang-format off
  const struct {
    // The speed is kept as text and ends at the first "/" after "CONNECT ", which is why a TCP
    // connection gives "TCP" instead of a number. In the last row column 8 is the second digit of
    // the hour, and six characters are taken from there.
    const char* marker;
    const char* speed;
  } cases[] = {
      {"22/12 10:00:00 \xFE Incoming call: CONNECT 28800/ARQ/V34", "28800"},
      {"22/12 10:00:00 \xFE Incoming call: CONNECT TCP/IP/10.0.1.1/IFC", "TCP"},
      {"22/12 10:00:00 \xFE Incoming call: CONNECT 14400/ARQ", "14400"},
      // Without "CONNECT " the speed is taken from column 8 on.
      {"22/12 10:00:00 \xFE Incoming call", "0:00:0"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    // A failed handshake completes the record, so two lines are enough for a session here.
    AnalyzeLines({c.marker, "22/12 10:00:01 Handshake failure."});
    ASSERT_EQ(sessions.Sessions.size(), 1u);
    EXPECT_EQ(sessions.Sessions[0].Speed, c.speed);
  }
}

TEST_F(LogTest, MarkerWithoutACallPhraseTakesNoRecord) {
  AnalyzeLines({
      "22/12 10:00:00 \xFE Calling 2:5020/52, phone 7-095-555-0152",
      "22/12 10:00:30 BUSY: 30 sec",
      "22/12 10:05:00 \xFE Incoming call: CONNECT 9600",
      "22/12 10:05:10 2:5020/77, using T-Mail",
      "22/12 10:06:00 \xFE 2:5020/77, bytes 1/2, time 0:00:50",
      // Holds the phrase but not the marker: no session.
      "22/12 10:07:00 Incoming call: CONNECT 9600",
  });
  // Only the 10:05:00 line has both the marker and a call phrase; the "Calling" line has the
  // marker alone.
  EXPECT_EQ(sessions.IncomingSessions, 1);
  EXPECT_EQ(sessions.OutgoingSessions, 0);
  ASSERT_EQ(sessions.Sessions.size(), 1u);
  EXPECT_EQ(sessions.Sessions[0].Address.Text(), "2:5020/77.0");
}

TEST_F(LogTest, FailedConnect) {
  AnalyzeLines({
      "21/12 23:50:03 \xFE Incoming call: CONNECT 14400/ARQ/V32",
      "21/12 23:50:15 Handshake failure.",
      "22/12 00:10:20 \xFE Incoming call: CONNECT 31200/ARQ/V34",
      "22/12 00:10:31 2:5020/999.1, using T-Mail/2608/DOS",
      "22/12 00:10:38 \xFE 2:5020/999.1, bytes 0/0, time 0:00:07",
  });
  ASSERT_EQ(sessions.Sessions.size(), 2u);
  const SessionRecord& failed = sessions.Sessions[0];
  // A failed connect has no station to name, so its address holds this fixed text.
  EXPECT_EQ(failed.Address.Text(), "- Connect failed -");
  EXPECT_EQ(failed.Speed, "14400");
  // The time of the failure line, 12 seconds after the marker, since no address line follows to
  // give one.
  EXPECT_EQ(failed.StartTime, "23:50:15");
  // The failure is no empty call; the session after it is.
  ASSERT_EQ(sessions.EmptyCalls.size(), 1u);
  EXPECT_EQ(sessions.EmptyCalls[0].Address, "2:5020/999.1");
  EXPECT_EQ(sessions.Sessions[1].Address.Text(), "2:5020/999.1");
}

TEST_F(LogTest, CancelledSession) {
  AnalyzeLines({
      "22/12 09:02:11 \xFE Outgoing call: CONNECT 28800/ARQ/V34",
      "22/12 09:02:23 2:463/68, using T-Mail/2608/DOS",
      "22/12 09:03:05 ! Session cancelled by remote",
      "22/12 09:03:05 ! Session cancelled by operator",
      "22/12 09:03:06 \xFE 2:463/68, bytes 0/0, time 0:00:43",
      "22/12 09:10:00 \xFE Incoming call: CONNECT 9600",
      "22/12 09:10:10 2:463/69, using T-Mail",
      "22/12 09:11:00 \xFE 2:463/69, bytes 10/0, time 0:00:50 Session cancelled",
  });
  const DayLog& t = sessions;
  ASSERT_EQ(t.Sessions.size(), 2u);
  EXPECT_EQ(t.AbortedSessions, 3);  // each cancel line, the traffic line included
  // A mark, not a count: two cancel lines belong to this session, and each of them raises
  // AbortedSessions while Failed stays at 1.
  EXPECT_EQ(t.Sessions[0].Failed, 1);
  EXPECT_EQ(t.Sessions[0].BytesReceived.Text(), "0");
  EXPECT_EQ(t.Sessions[0].DurationSeconds, 43);
  EXPECT_EQ(t.Sessions[1].Failed, 1);
  // A cancelled session with no traffic is not an empty call.
  EXPECT_TRUE(t.EmptyCalls.empty());
}

TEST_F(LogTest, TrafficLineMissingOrLast) {
  {
    SCOPED_TRACE("the log ends before a traffic line");
    AnalyzeLines({
        "22/12 09:02:11 \xFE Incoming call: CONNECT 28800",
        "22/12 09:02:23 2:463/68, using T-Mail/2608/DOS",
        "22/12 09:02:24 HR-16 463_68.pkt 2048 OK: 0:08, 256 cps, 9%",
    });
    ASSERT_EQ(sessions.Sessions.size(), 1u);
    const SessionRecord& s = sessions.Sessions[0];
    EXPECT_EQ(s.Address.Text(), "2:463/68.0");
    // "?" stands for counts the log never gave. It differs from "0", which a closing line with
    // "bytes 0/0" leaves.
    EXPECT_EQ(s.BytesReceived.Text(), "?");
    EXPECT_EQ(s.BytesSent.Text(), "?");
    EXPECT_EQ(s.Duration, "0:00:00");
    EXPECT_EQ(s.DurationSeconds, 0);
    // Unknown traffic is not zero traffic, so a session without its closing line is no empty call.
    EXPECT_TRUE(sessions.EmptyCalls.empty());
  }
  {
    SCOPED_TRACE("the traffic line is the last line of the log, unterminated");
    // Given to Log directly because Join would end the last line with CR LF.
    TextReader log =
        Log("22/12 09:02:11 \xFE Incoming call: CONNECT 28800\r\n"
            "22/12 09:02:23 2:463/68, using T-Mail/2608/DOS\r\n"
            "22/12 09:03:06 \xFE 2:463/68, bytes 2048/1024, time 0:00:43");
    RunAnalyze(log);
    ASSERT_EQ(sessions.Sessions.size(), 1u);
    const SessionRecord& s = sessions.Sessions[0];
    EXPECT_EQ(s.BytesReceived.Text(), "2048");
    EXPECT_EQ(s.BytesSent.Text(), "1024");
    EXPECT_EQ(s.Duration, "0:00:43");
    EXPECT_EQ(s.DurationSeconds, 43);
    EXPECT_EQ(sessions.BusySeconds[18], 43);
  }
  {
    SCOPED_TRACE("the log ends right after the marker line");
    AnalyzeLines({"22/12 09:02:11 \xFE Incoming call: CONNECT 28800"});
    // The marker line alone already takes a record. The end of the log leaves the later fields as
    // they were set up, with "?" for the bytes.
    ASSERT_EQ(sessions.Sessions.size(), 1u);
    const SessionRecord& s = sessions.Sessions[0];
    EXPECT_EQ(s.StartTime, "");
    EXPECT_EQ(s.Address, FtnAddress::Read(""));
    EXPECT_EQ(s.BytesReceived.Text(), "?");
  }
}

TEST_F(LogTest, EmptyCallsCountedPerRawAddress) {
  std::vector<std::string> lines;
  // Adds the three lines of one session, with the address spelled exactly as given in both places
  // where the log repeats it.
  auto session = [&](const std::string& raw, const std::string& traffic) {
    lines.push_back("22/12 10:00:00 \xFE Incoming call: CONNECT 9600");
    lines.push_back("22/12 10:00:10 " + raw + ", using T-Mail");
    lines.push_back("22/12 10:00:20 \xFE " + raw + ", bytes " + traffic + ", time 0:00:10");
  };
  session("2:5020/999", "0/0");
  session("2:5020/999.0", "0/0");  // the same station, written otherwise
  session("2:5020/999", "0/0");
  session("2:5020/999", "1/0");  // carried traffic
  session("2:5020/999", "x/y");  // unreadable counts read as 0
  AnalyzeLines(lines);
  const auto& calls = sessions.EmptyCalls;
  // Addresses are compared as text, so "2:5020/999" and "2:5020/999.0" get separate entries. The
  // first, third and fifth sessions make 3 for the former; the fourth received a byte and is left
  // out.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Address, "2:5020/999");
  EXPECT_EQ(calls[0].Count, 3u);
  EXPECT_EQ(calls[1].Address, "2:5020/999.0");
  EXPECT_EQ(calls[1].Count, 1u);
}

TEST_F(LogTest, TrafficLineReadings) {
  // clang-format off
  const struct {
    // The duration is read by the fixed columns of h:mm:ss: hour in column 1, minutes in 3 and 4,
    // seconds in 6 and 7. "1:02:03" gives 3600 + 120 + 3 = 3723, while "10:05:00" keeps its full
    // text but comes to just 3600.
    const char* traffic;
    const char* received;
    const char* sent;
    const char* duration;
    int32_t seconds;
  } cases[] = {
      {"bytes 735/250, time 1:02:03", "735", "250", "1:02:03", 3723},
      {"bytes 735/250, time 0:00:07", "735", "250", "0:00:07", 7},
      // Only the first character is the hour; ":0" and ":0" read as 0.
      {"bytes 735/250, time 10:05:00", "735", "250", "10:05:00", 3600},
      // A further "/" stays in the sent text.
      {"bytes 735/250/3, time 0:00:07", "735", "250/3", "0:00:07", 7},
      // No comma after the sent bytes: no duration.
      {"bytes 735/250", "735", "250", "", 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.traffic);
    AnalyzeLines({"22/12 10:00:00 \xFE Incoming call: CONNECT 9600",
                  "22/12 10:00:10 2:5020/1, using T-Mail",
                  std::string("22/12 10:00:20 \xFE 2:5020/1, ") + c.traffic});
    ASSERT_EQ(sessions.Sessions.size(), 1u);
    const SessionRecord& s = sessions.Sessions[0];
    EXPECT_EQ(s.BytesReceived.Text(), c.received);
    EXPECT_EQ(s.BytesSent.Text(), c.sent);
    EXPECT_EQ(s.Duration, c.duration);
    EXPECT_EQ(s.DurationSeconds, c.seconds);
  }
}

TEST_F(LogTest, AnalyzeWritesItsDebugLines) {
  debug = true;
  AnalyzeLines({
      "22/12 10:00:00 \xFE Incoming call: CONNECT 9600",
      "22/12 10:00:10 Handshake failure.",
      "22/12 10:05:00 \xFE Incoming call: CONNECT 9600",
      "22/12 10:05:10 2:5020/1, using T-Mail",
      "22/12 10:05:20 \xFE 2:5020/1, bytes 1/1, time 0:00:10",
      "22/12 10:06:00 Rescanning All netmail..",
  });
  // The notes are spelled out as bytes, so the comparison does not depend on the encoding in which
  // the source is saved.
  const std::string looking = "\x88\xE9\xA5\xE2\xE1\xEF \xA7\xA2\xAE\xAD\xAE\xAA...\r\n";
  const std::string found = "\x8D\xA0\xA9\xA4\xA5\xAD\r\n";
  const std::string speed =
      "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\xA8\xA5 \xE1\xAA\xAE\xE0\xAE\xE1\xE2\xA8 "
      "\xE1\xAE\xA5\xA4\xA8\xAD\xA5\xAD\xA8\xEF...\r\n"
      "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\xA0\r\n";
  const std::string address =
      "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\xA8\xA5 \xA0\xA4\xE0\xA5\xE1\xA0 "
      "\xE1\xE2\xA0\xAD\xE6\xA8\xA8\r\n";
  const std::string failed =
      "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA8\xE2\xEC \xAD\xA5 \xE3\xA4\xA0\xAB\xAE\xE1\xEC\r\n";
  const std::string address_found = "\x80\xA4\xE0\xA5\xE1 \xAE\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\r\n";
  const std::string traffic =
      "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\xA8\xA5 \xE2\xE0\xA0\xE4\xE4\xA8\xAA\xA0 "
      "\xE1\xA5\xE1\xE1\xA8\xA8...\r\n";
  const std::string traffic_found =
      "\x92\xE0\xA0\xE4\xE4\xA8\xAA \xAE\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\r\n";
  // The whole file is compared, so the order of the notes counts as well. The first session stops
  // at the failed address and has no traffic notes. The search that runs into the end of the log
  // writes the same `looking` and `found` pair as the others, which makes three pairs for two
  // sessions.
  EXPECT_EQ(fake.files.Get("debug.log"),
            looking + found + speed + address + failed +                       //
                looking + found + speed + address + address_found + traffic +  //
                traffic_found + looking + found + Lines({kNoteAnalyzeClosing}));
}

TEST_F(LogTest, TrafficNotFoundDebugLine) {
  debug = true;
  AnalyzeLines(
      {"22/12 10:05:00 \xFE Incoming call: CONNECT 9600", "22/12 10:05:10 2:5020/1, using T-Mail"});
  const std::string log = fake.files.Get("debug.log");
  // Looks for the two notes as one piece: the closing note must follow directly on the one about
  // the traffic, with no new search for a call between them.
  EXPECT_NE(log.find("\x92\xE0\xA0\xE4\xE4\xA8\xAA \xAE\xAF\xE0\xA5\xA4\xA5\xAB\xA8\xE2\xEC "
                     "\xAD\xA5 \xE3\xA4\xA0\xAB\xAE\xE1\xEC\r\n" +
                     Lines({kNoteAnalyzeClosing})),
            std::string::npos);
}

// ------------------------------------------------------------------- Tuning

TEST_F(LogTest, TuningCountsFailedCallsAndLostTime) {
  // clang-format off
  const struct {
    const char* name;
    // The seconds stand between ": " and the next blank or the end of the line. The colons of the
    // time of day have no blank after them, so they do not start a number. In the second row 20 +
    // 40 + 60 = 120 seconds make 2 minutes.
    std::vector<std::string> lines;
    uint16_t failed;
    int32_t lost_minutes;
  } cases[] = {
      {"no failed calls", {"22/12 10:00:00 Rescanning All netmail.."}, 0, 0},
      {"each of the three phrases, their seconds added",
       {"22/12 10:00:00 BUSY: 20 sec", "22/12 11:00:00 NO CARRIER: 40 sec",
        "22/12 12:00:00 No Answer: 60 sec"},
       3, 2},
      {"both phrases on a line count once", {"22/12 10:00:00 BUSY: 60 sec NO CARRIER"}, 1, 1},
      {"lower case is no failed call", {"22/12 10:00:00 busy: 60 sec"}, 0, 0},
      {"no \": \": counted, no time", {"22/12 10:00:00 NO CARRIER"}, 1, 0},
      {"the number runs to the end of the line", {"22/12 10:00:00 BUSY: 120"}, 1, 2},
      {"an unreadable number adds nothing", {"22/12 10:00:00 BUSY: 1x sec"}, 1, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextReader log = Log(Join(c.lines));
    RunTuning(log);
    EXPECT_EQ(outcomes.FailedCalls, c.failed);
    EXPECT_EQ(outcomes.LostTime, c.lost_minutes);
  }
  // Unlike Analyze, Tuning shows no status, so the terminal is still empty after all the rows.
  EXPECT_EQ(fake.terminal.text, "");
}

TEST_F(LogTest, TuningWritesItsDebugLine) {
  debug = true;
  TextReader log = Log(Join({"22/12 10:00:00 BUSY: 20 sec"}));
  RunTuning(log);
  // The failed call itself leaves no note; the closing one is the whole file.
  EXPECT_EQ(fake.files.Get("debug.log"), Lines({kNoteTuningClosing}));
}

}  // namespace
}  // namespace qv
