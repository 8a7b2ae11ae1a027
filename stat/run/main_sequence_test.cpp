#include "stat/run/main_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "stat/archive/statistics.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

const char* kSettings =
    "Program_Version: \"2.0.1 alpha 7\"\r\n"
    "Work_Time: CM\r\n"
    "From_Field: Stats\r\n"
    "To_Field: All\r\n"
    "Log_Path: mail.log\r\n"
    "Outbound_Path: out\r\n"
    "ArchiveFile_Size_Limit: 10000\r\n"
    "Template_FileName: report.tpl\r\n"
    "LangSet: lang.lng\r\n"
    "Archive_Name: archive.log\r\n";

const char* kLanguage =
    "IncomingCall_Text: Incoming call\r\n"
    "Using_Text: , using \r\n"
    "Bytes_Text: bytes\r\n"
    "Time_Text: , time \r\n"
    "LanguageSet_Caption: Test\r\n";

TEST(Main, OptionsEndTheRunBeforeAnyFileIsRead) {
  const struct {
    const char* option;
    int status;
    const char* shown;
  } cases[] = {
      {"--version", 0,
       "Quorvik 2.0.1~alpha7\n"
       "Copyright (c) 2026 The Quorvik team\n"
       "MIT licence: free to use, copy, change and share; no warranty.\n"},
      {"--help", 0, "Usage: quorvik [settings-file]\n"},
      {"--frobnicate", 2, "Unknown option --frobnicate (try --help)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    FakePlatform fake;
    EXPECT_EQ(Main(fake.platform, {c.option}), c.status);
    EXPECT_EQ(fake.terminal.text.rfind(c.shown, 0), 0u) << fake.terminal.text;
    EXPECT_TRUE(fake.files.Files().empty());
  }
}

TEST(Main, MissingLogStopsAfterTheOpenStatusLine) {
  FakePlatform fake;
  fake.files.Put("Quorvik.ini", kSettings);
  fake.files.Put("lang.lng", kLanguage);
  EXPECT_EQ(Main(fake.platform, {}), 1);
  const std::string& shown = fake.terminal.text;
  EXPECT_NE(shown.find("\nUsing language set : Test\n\n"
                       "\xFE \xFA Analyzing a log-file . . .         \n"
                       "Error: Failed to load log-file.\n"),
            std::string::npos)
      << shown;
}

TEST(Main, NormalRunWritesTheReportAndEndsWithZero) {
  FakePlatform fake;  // 2026-12-23
  fake.files.Put("Quorvik.ini", kSettings);
  fake.files.Put("lang.lng", kLanguage);
  fake.files.Put("mail.log",
                 "22/12 10:00:00 \xFE Incoming call: CONNECT 33600/ARQ\r\n"
                 "22/12 10:00:05 2:5020/1, using X/1\r\n"
                 "22/12 10:01:05 \xFE 2:5020/1, bytes 1000/500, time 0:01:00\r\n"
                 "22/12 10:02:00 BUSY: 30 sec\r\n");
  fake.files.Put("report.tpl",
                 "@FileName(out.txt)@OpenFile()\r\n"
                 "In @IncomingSessions(), received @TotalBytesReceived()\r\n");
  EXPECT_EQ(Main(fake.platform, {}), 0) << fake.terminal.text;
  // The template never closed its report: the line still reaches the file.
  EXPECT_EQ(fake.files.Get("out.txt"), "In 1, received 1000\r\n");
  EXPECT_NE(fake.files.Get("archive.log").find("= Sessions archive_v3 : 23/12/2026\r\n"),
            std::string::npos);
  EXPECT_NE(fake.terminal.text.find("Processing template . . .          done\n"), std::string::npos)
      << fake.terminal.text;
}

TEST(Main, TheSecondPassFindsTheDayAgainInALogChangedMeanwhile) {
  // The mailer rewrites the old lines between the two passes, keeping the
  // size: they are now the day's first lines, with two more busy calls,
  // which only a new search finds.
  const std::string before =
      "20/12 10:00:00 old line\r\n"
      "20/12 10:00:01 old line\r\n"
      "22/12 10:00:00 \xFE Incoming call: CONNECT 33600/ARQ\r\n"
      "22/12 10:00:05 2:5020/1, using X/1\r\n"
      "22/12 10:01:05 \xFE 2:5020/1, bytes 1000/500, time 0:01:00\r\n"
      "22/12 10:02:00 BUSY: 30 sec\r\n";
  std::string after = before;
  after.replace(0, 50, "22/12 09:00:00 BUSY: 6s\r\n22/12 09:00:01 BUSY: 6s\r\n");
  ASSERT_EQ(after.size(), before.size());
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    FakePlatform fake;
    fake.files.Put("Quorvik.ini", kSettings);
    fake.files.Put("lang.lng", kLanguage);
    fake.files.Put("mail.log", before);
    fake.files.Put("report.tpl",
                   "@FileName(out.txt)@OpenFile()\r\nFailed @FailedSessionsPercent()\r\n");
    int opened = 0;
    fake.files.before_open = [&](const std::string& path) {
      if (path == "mail.log" && ++opened == 2 && changed) fake.files.Put("mail.log", after);
    };
    EXPECT_EQ(Main(fake.platform, {}), 0) << fake.terminal.text;
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(fake.files.Get("out.txt"), changed ? "Failed 75.00\r\n" : "Failed 50.00\r\n");
  }
}

TEST(Main, AReportNotWrittenEndsTheRunWithFailuresAndKeepsTheDayOpen) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  fake.clock.Set(Date{2026, 12, 22, 2});
  fake.files.MakeDirectory("report_en.txt");  // cannot be written
  EXPECT_EQ(Main(fake.platform, {}), kExitFinishedWithFailures);
  const std::string& shown = fake.terminal.text;
  EXPECT_EQ(shown.find("2 reports done"), std::string::npos) << shown;
  EXPECT_NE(shown.find("2 reports failed\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Not written: \"report_en.txt\". Not posted: \"report_en.txt\"."),
            std::string::npos)
      << shown;
  EXPECT_NE(fake.files.Get("report_ru.txt").find("Support and news"), std::string::npos);
  // The day stays open for a run that finishes it.
  EXPECT_TRUE(fake.files.Has(kMoneyDayFile));
}

TEST(Main, ARunAfterOneThatStoppedPostsOnlyWhatThatOneDidNot) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  fake.clock.Set(Date{2026, 12, 22, 2});
  std::vector<std::string> posted;  // the report of each posting made
  fake.processes.behaviour = [&](const FakeProcesses::Call& call, Console&) {
    const auto text = std::find(call.args.begin(), call.args.end(), "TEXT");
    if (text != call.args.end() && text + 1 != call.args.end()) posted.push_back(*(text + 1));
    return ProgramResult{true, 0, 0, false};
  };
  // The first run stops after the first posting: the second report's
  // template cannot be read.
  bool stop = true;
  fake.files.before_open = [&](const std::string& path) {
    if (stop && path == "russian.tpl") fake.files.FailOn("open", 1, EIO);
  };
  EXPECT_EQ(Main(fake.platform, {}), EIO);
  EXPECT_EQ(posted, std::vector<std::string>{"report_en.txt"});
  ASSERT_TRUE(fake.files.Has(kMoneyDayFile));
  EXPECT_NE(fake.files.Get(kMoneyDayFile).find("\r\nPosted: report_en.txt to STAT.EXAMPLE: "),
            std::string::npos)
      << fake.files.Get(kMoneyDayFile);

  // The run made again posts the other report only, and says so.
  stop = false;
  fake.terminal.text.clear();
  EXPECT_EQ(Main(fake.platform, {}), 0) << fake.terminal.text;
  EXPECT_EQ(posted, (std::vector<std::string>{"report_en.txt", "report_ru.txt"}));
  EXPECT_NE(fake.terminal.text.find("Report file \"report_en.txt\" was posted to STAT.EXAMPLE by "
                                    "a run of the day that did not finish; not posted again."),
            std::string::npos)
      << fake.terminal.text;
  EXPECT_NE(fake.terminal.text.find("2 reports done"), std::string::npos);
  EXPECT_FALSE(fake.files.Has(kMoneyDayFile));

  // A run of a finished day is a run of its own: it posts both again.
  EXPECT_EQ(Main(fake.platform, {}), 0);
  EXPECT_EQ(posted.size(), 4u);
}

// A clock that passes midnight as soon as it has been read once.
class MidnightClock : public Clock {
 public:
  std::optional<Date> Today() override {
    ++reads;
    return reads == 1 ? Date{2026, 12, 22, 2} : Date{2026, 12, 23, 3};
  }
  int reads = 0;
};

TEST(Main, ARunThatCrossesMidnightKeepsTheDateItStartedWith) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  MidnightClock clock;
  Platform platform{fake.files, clock, fake.console, fake.processes, fake.drives};
  ASSERT_EQ(Main(platform, {}), 0) << fake.terminal.text;
  EXPECT_EQ(clock.reads, 1);
  // The day searched, the archive block, the money note, the header, the
  // date cludges and the notify list's silent day are all the 22nd.
  const std::string archive = fake.files.Get("archive.log");
  EXPECT_NE(archive.find("= Sessions archive_v3 : 22/12/2026\r\n"), std::string::npos);
  const std::string report = fake.files.Get("report_en.txt");
  EXPECT_NE(report.find("Report of 22/12/2026"), std::string::npos) << report;
  EXPECT_NE(report.find("for 22/12/2026"), std::string::npos) << report;
  EXPECT_NE(fake.files.Get("notify.log").find("22/12/2026"), std::string::npos);
  for (const auto& [path, content] : fake.files.Files()) {
    EXPECT_EQ(content.find("23/12/2026"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace qv
