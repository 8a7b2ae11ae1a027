/*
 * Runs each format's row through the shared reading of dated logs with the same small scenario, so
 * that one set of expectations holds for binkd and qico alike. A log is put on a fake platform,
 * read as a station's or a side log, and the day, the console's text and the debug notes are
 * compared exactly, or the stop's message is looked for. A new format joins by a new entry in
 * `kFormatCases`.
 */
#include "stat/log/dated_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/stop_error_test_support.h"
#include "platform/fake_platform.h"
#include "stat/log/dated_log_test_support.h"
#include "stat/log/day_builder.h"

namespace qv {
namespace {

// A session and a call that never connected, in each format, dated 25
// December, for a working day of 26 December from 08:00.
struct FormatCase {
  LogFormat format;
  const char* name;  // as the debug log and the messages name it
  std::vector<std::string> lines;
  std::vector<std::string> earlier;  // a log of 20 December only
};

// In both formats number 6 is an incoming session that fails and number 5 a call that ends without
// a session, which gives one session and one failed call. The binkd call is closed by a line of
// process 4, which names the 5 in `rc(5)`. The lines at 10:00 on the 25th open the 26th because
// they come after the start hour of 08:00.
const FormatCase kFormatCases[] = {
    {LogFormat::kBinkd,
     "binkd",
     {"+ 25 Dec 10:00:00 [5] call to 2:5020/1@fidonet",
      "+ 25 Dec 10:00:01 [6] incoming session with 10.0.0.1",
      "+ 25 Dec 10:00:02 [6] done (?, failed, S/R: 0/0 (0/0 bytes))",
      "  25 Dec 10:00:03 [4] rc(5)=0"},
     {"+ 20 Dec 10:00:00 [5] call to 2:5020/1@fidonet"}},
    {LogFormat::kQico,
     "qico",
     {"25 Dec 26 10:00:00 binkp[5]: connecting to 2:9999/4 at h:1 [binkp]",
      "25 Dec 26 10:00:01 binkp[6]: answering incoming call",
      "25 Dec 26 10:00:01 binkp[6]: starting inbound Binkp session",
      "25 Dec 26 10:00:02 binkp[6]: session with 2:9999/2 failed [ok]",
      "25 Dec 26 10:00:03 binkp[5]: exiting with rc=66"},
     {"20 Dec 26 10:00:00 binkp[5]: connecting to 2:9999/4 at h:1 [binkp]"}},
};

constexpr Date kBoxingDay{2026, 12, 26, 6};

Config StationOf(LogFormat format) {
  Config config;
  config.settings.Log_Format = format;
  config.settings.Log_Path = "mailer.log";
  config.settings.WorkStartHour = 8;
  config.settings.WorkMinutes = 600;
  return config;
}

TEST(ReadDatedDay, NotesThePassAndItsCounts) {
  for (const FormatCase& c : kFormatCases) {
    const std::string name = c.name;
    SCOPED_TRACE(name);
    FakePlatform fake;
    fake.files.Put("mailer.log", Join(c.lines));
    const LogFormatRow& row = FormatRow(c.format);
    // No search is made here: the reader stands at the start of the text, and every line belongs
    // to the day.
    TextReader log(*fake.files.OpenRead("mailer.log"), row.line_limit);
    JournalLines journal;
    const DayLog day = ReadDatedDay(log, row, 600, journal);
    // The failed session still counts as a session; `FailedCalls` holds only the call that never
    // reached one.
    EXPECT_EQ(day.Count(), 1);
    EXPECT_EQ(day.FailedCalls, 1);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"Reading the " + name + " log...",
                                        name + " log: 1 sessions, 1 calls without connection"}));
  }
}

TEST(ReadDatedStation, TheConsolesLinesAndItsStops) {
  for (const FormatCase& c : kFormatCases) {
    const std::string name = c.name;
    SCOPED_TRACE(name);
    const Config config = StationOf(c.format);
    const LogFormatRow& row = FormatRow(c.format);
    {
      FakePlatform fake;
      fake.files.Put("mailer.log", Join(c.lines));
      JournalLines journal;
      const DayLog day = ReadDatedStation(row, fake.platform, config, kBoxingDay, journal);
      EXPECT_EQ(day, ReadDatedLines(row, Join(c.lines), 600));
      // The two status lines of every station's reading, each done.
      EXPECT_EQ(fake.terminal.text,
                "\xFE \xFA Analyzing a log-file . . .         done\n"
                "\xFE \xFA Preparing report data . . .        done\n");
      // The order shows the steps: opening, search, then the pass with its counts.
      EXPECT_EQ(journal.lines,
                (std::vector<std::string>{"Main: Opening LogFile for read ...", "Seeking...",
                                          "Done", "Reading the " + name + " log...",
                                          name + " log: 1 sessions, 1 calls without connection"}));
    }
    const struct {
      const char* what;
      bool present;
      const char* shown;
    } stops[] = {
        {"no log", false, "Failed to load log-file."},
        {"no line of the day", true, "It is impossible to detect today's station activity."},
    };
    for (const auto& stop : stops) {
      SCOPED_TRACE(stop.what);
      FakePlatform fake;
      // A log of the 20th opens without trouble, so the stop comes from the search and not from
      // the opening.
      if (stop.present) fake.files.Put("mailer.log", Join(c.earlier));
      SilentJournal journal;
      EXPECT_TRUE(testing::StopShown(fake.console, [&] {
        ReadDatedStation(row, fake.platform, config, kBoxingDay, journal);
      }));
      // The leading line break is part of what is looked for: the message must start on a line of
      // its own, after whatever status line was begun.
      EXPECT_NE(fake.terminal.text.find(std::string("\nError: ") + stop.shown + "\n"),
                std::string::npos)
          << fake.terminal.text;
    }
  }
}

TEST(ReadDatedSideLog, AQuietLogIsAnEmptyDayAMissingOneStops) {
  for (const FormatCase& c : kFormatCases) {
    const std::string name = c.name;
    SCOPED_TRACE(name);
    // A side log is read with the station's working day, whatever its format.
    const Config config = StationOf(LogFormat::kTMail);
    const LogFormatRow& row = FormatRow(c.format);
    const std::string opening = "Main: Opening " + name + " log for read ...";
    {
      FakePlatform fake;
      fake.files.Put("side/mailer.log", Join(c.lines));
      SilentJournal journal;
      EXPECT_EQ(
          ReadDatedSideLog(row, fake.platform, "side/mailer.log", config, kBoxingDay, journal),
          ReadDatedLines(row, Join(c.lines), 600));
    }
    {
      FakePlatform fake;
      fake.files.Put("side/mailer.log", Join(c.earlier));
      JournalLines journal;
      // The quiet log's day equals one built from nothing with the station's 600 work minutes.
      EXPECT_EQ(
          ReadDatedSideLog(row, fake.platform, "side/mailer.log", config, kBoxingDay, journal),
          DayBuilder(600).Finish());
      // There is no "Reading the ..." note, because the pass is not run when no line opens the
      // day.
      EXPECT_EQ(journal.lines, (std::vector<std::string>{
                                   opening, "Main: No line of the day in the " + name + " log"}));
    }
    FakePlatform fake;
    JournalLines journal;
    EXPECT_TRUE(testing::StopShown(fake.console, [&] {
      ReadDatedSideLog(row, fake.platform, "side/mailer.log", config, kBoxingDay, journal);
    }));
    // The whole text is compared, which also shows that a side log writes no status lines to the
    // console.
    EXPECT_EQ(fake.terminal.text,
              "\nError: Cannot load " + name + "'s log file \"side/mailer.log\".\n\n");
    // The note is made before the file is opened, so it is there even when the log is missing.
    EXPECT_EQ(journal.lines, std::vector<std::string>{opening});
  }
}

}  // namespace
}  // namespace qv
