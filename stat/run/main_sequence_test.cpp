#include "stat/run/main_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/exit_status.h"
#include "platform/error_numbers.h"
#include "platform/fake_platform.h"
#include "stat/archive/statistics.h"
#include "stat/template/programs.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

// A small station for the tests that write their own log. The file names are a contract with those
// tests: they put mail.log, report.tpl and lang.lng into the fake under these names, while
// archive.log is made by the run.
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

// The phrases by which the run recognises the log lines written in the tests below, so the two
// must agree to the letter: "2:5020/1, using X/1" needs ", using " with both its blanks. The
// caption is what the run shows after "Using language set :".
const char* kLanguage =
    "IncomingCall_Text: Incoming call\r\n"
    "Using_Text: , using \r\n"
    "Bytes_Text: bytes\r\n"
    "Time_Text: , time \r\n"
    "LanguageSet_Caption: Test\r\n";

TEST(Main, OptionsEndTheRunBeforeAnyFileIsRead) {
  // A wrong command line is told on the diagnostic stream, the rest on the
  // output stream.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* shown;
    bool diagnostic;
    Date today = {2026, 12, 23, 3};  // the clock's
  } cases[] = {
      {{"--version"},
       0,
       "Quorvik 2.0.1~alpha7\n"
       "Copyright (c) 2026 The Quorvik team\n"
       "MIT licence: free to use, copy, change and share; no warranty.\n",
       false},
      {{"--help"}, 0, "Usage: quorvik [options] [settings-file]\n", false},
      {{"Quorvik.ini", "--help"}, 0, "Usage: quorvik [options] [settings-file]\n", false},
      {{"--frobnicate"}, 64, "Unknown option --frobnicate (try --help)\n", true},
      {{"-x"}, 64, "Unknown option -x (try --help)\n", true},
      {{"--help=yes"}, 64, "Unknown option --help=yes (try --help)\n", true},
      {{"--date"}, 64, "Option --date needs a value, YYYY-MM-DD (try --help)\n", true},
      {{"--date", "2026-02-30"},
       64,
       "Option --date: \"2026-02-30\" is not a date of the form YYYY-MM-DD, today, yesterday or "
       "-N.\n",
       true},
      {{"--date=22.12.2026"},
       64,
       "Option --date: \"22.12.2026\" is not a date of the form YYYY-MM-DD, today, yesterday or "
       "-N.\n",
       true},
      {{"--date", "tomorrow"},
       64,
       "Option --date: \"tomorrow\" is not a date of the form YYYY-MM-DD, today, yesterday or "
       "-N.\n",
       true},
      // Counted back past the first day of 1980, which the archive's dates
      // cannot hold.
      {{"--date", "yesterday"},
       64,
       "Option --date: 1 day back is before 1980, the first year a run can have.\n",
       true,
       {1980, 1, 1, 2}},
      {{"--date=-9999"},
       64,
       "Option --date: 9999 days back is before 1980, the first year a run can have.\n",
       true,
       {2007, 5, 17, 4}},
      {{"--wait", "a minute"},
       64,
       "Option --wait: \"a minute\" is not a number of seconds from 0 to 86400.\n",
       true},
      {{"--wait", "86401"},
       64,
       "Option --wait: \"86401\" is not a number of seconds from 0 to 86400.\n",
       true},
      {{"--check", "--wait", "5"}, 64, "Options --check and --wait do not go together.\n", true},
      {{"--export=csv", "--wait", "5"},
       64,
       "Options --export and --wait do not go together.\n",
       true},
      {{"-q", "--frobnicate"}, 64, "Unknown option --frobnicate (try --help)\n", true},
      {{"-C"}, 64, "Option -C needs a value, DIR (try --help)\n", true},
      {{"--station="}, 64, "Option --station names no folder.\n", true},
      {{"--export=csv", "--check"}, 64, "Options --export and --check do not go together.\n", true},
      {{"--html=a.html", "--date", "2026-12-22"},
       64,
       "Options --html and --date do not go together.\n",
       true},
      {{"--check", "--repost"}, 64, "Options --check and --repost do not go together.\n", true},
      {{"--export=json", "--repost"},
       64,
       "Options --export and --repost do not go together.\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    FakePlatform fake;
    fake.clock.Set(c.today);
    EXPECT_EQ(Main(fake.platform, c.args), c.status);
    EXPECT_EQ(fake.terminal.text.rfind(c.shown, 0), 0u) << fake.terminal.text;
    EXPECT_EQ(fake.terminal.diagnostics, c.diagnostic ? c.shown : "");
    EXPECT_TRUE(fake.files.Files().empty());
  }
}

TEST(Main, TheHelpNamesEveryOptionAndExitStatus) {
  FakePlatform fake;
  ASSERT_EQ(Main(fake.platform, {"--help"}), 0);
  for (const char* part : {"--date YYYY-MM-DD", "-C DIR, --station DIR", "   1    the run stopped",
                           "  64    the command line is wrong", "  75    the run is done, but",
                           "  78    --check found errors", "--check", "--dry-run", "--output DIR",
                           "--repost", "  74    a file operation failed"}) {
    EXPECT_NE(fake.terminal.text.find(part), std::string::npos) << part;
  }
}

// Every file of the run is read and written in the folder of -C: the
// settings file, the language sets, the state files, the reports; and the
// programs it starts work there. Nothing lands beside it.
TEST(Main, TheDateAndStationOptionsSetTheDayAndTheFolderOfEveryFile) {
  FakePlatform fake;  // its clock says 2026-12-23
  testing::LoadStation(fake.files, "examples/station", "fido/station");
  std::vector<std::string> opened;
  fake.files.before_open = [&](const std::string& path) { opened.push_back(path); };
  ASSERT_EQ(Main(fake.platform, {"--date", "2026-12-22", "-C", "fido/station"}), 0)
      << fake.terminal.text;
  ASSERT_FALSE(opened.empty());
  for (const std::string& path : opened) EXPECT_TRUE(path.starts_with("fido/station/")) << path;
  for (const auto& [path, content] : fake.files.Files()) {
    EXPECT_TRUE(path.starts_with("fido/station/")) << path;
  }
  EXPECT_NE(
      fake.files.Get("fido/station/archive.log").find("= Sessions archive_v3 : 22/12/2026\r\n"),
      std::string::npos);
  EXPECT_NE(fake.files.Get("fido/station/report_en.txt").find("Report of 22/12/2026"),
            std::string::npos);
  ASSERT_FALSE(fake.processes.calls.empty());
  for (const FakeProcesses::Call& call : fake.processes.calls) {
    EXPECT_EQ(call.folder, "fido/station") << call.program;
  }
}

// A cron line says "yesterday" or "-1": the day before the clock's, whole.
TEST(Main, ADateCountedBackIsTheDayBeforeTheClocks) {
  for (const char* date : {"yesterday", "-1"}) {
    SCOPED_TRACE(date);
    FakePlatform fake;  // its clock says 2026-12-23
    testing::LoadStation(fake.files, "examples/station", "station");
    ASSERT_EQ(Main(fake.platform, {"--date", date, "-C", "station"}), 0) << fake.terminal.text;
    EXPECT_NE(fake.files.Get("station/archive.log").find("= Sessions archive_v3 : 22/12/2026\r\n"),
              std::string::npos);
    EXPECT_NE(fake.files.Get("station/report_en.txt").find("Report of 22/12/2026"),
              std::string::npos);
  }
}

// A second run of a station changes nothing and starts nothing: it says who
// holds the station and ends with 75, at once or after --wait SECONDS.
TEST(Main, ASecondRunOfTheStationChangesNothing) {
  const struct {
    std::vector<std::string> wait;
    size_t sleeps;
  } cases[] = {{{}, 0}, {{"--wait", "0"}, 0}, {{"--wait", "3"}, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sleeps);
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station", "station");
    const auto files = fake.files.Files();
    fake.locks.others["station/Quorvik.lck"] = {LockHolder{"4711", "07:15:00"}};
    std::vector<std::string> args = {"--date", "2026-12-22", "-C", "station"};
    args.insert(args.end(), c.wait.begin(), c.wait.end());
    EXPECT_EQ(Main(fake.platform, args), 75);
    EXPECT_EQ(fake.terminal.text,
              "Another run of this station is under way (process 4711, since 07:15:00).\n");
    EXPECT_EQ(fake.terminal.diagnostics, fake.terminal.text);
    EXPECT_EQ(fake.processes.slept, std::vector<uint32_t>(c.sleeps, 100));
    EXPECT_EQ(fake.files.Files(), files);
    EXPECT_TRUE(fake.processes.calls.empty());
  }
}

// A run holds the lock from before its first file to its end, its postings
// included; one that waits goes on once the other run lets go.
TEST(Main, ARunHoldsTheStationWhileItWorks) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station", "station");
  fake.locks.others["station/Quorvik.lck"] = {LockHolder{"4711", "07:15:00"}, 5};
  int locked_postings = 0;
  fake.processes.behaviour = [&](const FakeProcesses::Call&, Console&) {
    locked_postings += fake.locks.held.contains("station/Quorvik.lck") ? 1 : 0;
    return ProgramResult{.started = true};
  };
  std::vector<std::string> opened;
  fake.files.before_open = [&](const std::string& path) {
    if (!fake.locks.held.contains("station/Quorvik.lck")) opened.push_back(path);
  };
  ASSERT_EQ(Main(fake.platform, {"--wait", "1", "--date", "2026-12-22", "-C", "station"}), 0)
      << fake.terminal.text;
  // Five tries refused, each followed by a pause; the template's own pause follows.
  ASSERT_GE(fake.processes.slept.size(), 5u);
  EXPECT_EQ(std::vector<uint32_t>(fake.processes.slept.begin(), fake.processes.slept.begin() + 5),
            std::vector<uint32_t>(5, 100));
  EXPECT_EQ(std::count(fake.processes.slept.begin(), fake.processes.slept.end(), 100u), 5);
  EXPECT_EQ(opened, std::vector<std::string>{});
  EXPECT_EQ(locked_postings, static_cast<int>(fake.processes.calls.size()));
  EXPECT_FALSE(fake.processes.calls.empty());
  EXPECT_TRUE(fake.locks.held.empty());
}

// The export, the page, the folder of pages, the check and the dry run only
// read: a run of the station under way does not hold them up (the folder of
// pages has a lock of its own, in that folder).
TEST(Main, ReadingRunsTakeNoLock) {
  const std::vector<std::string> cases[] = {{"--export=csv"},
                                            {"--html=page.html"},
                                            {"--html-dir=www"},
                                            {"--check"},
                                            {"--dry-run", "--date", "2026-12-22"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station", "station");
    fake.locks.others["station/Quorvik.lck"] = {LockHolder{"4711", "07:15:00"}};
    fake.files.MakeDirectory("station/www");
    std::vector<std::string> all = {"-C", "station"};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_NE(Main(fake.platform, all), 75) << fake.terminal.text;
    EXPECT_EQ(std::count(fake.locks.tries.begin(), fake.locks.tries.end(), "station/Quorvik.lck"),
              0);
  }
}

// A settings file named on the command line is the station's, read in its
// folder as the rest.
TEST(Main, TheSettingsFileOfTheCommandLineIsReadInTheStationFolder) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station", "station");
  fake.files.Put("station/other.ini", fake.files.Get("station/Quorvik.ini"));
  (void)fake.files.Erase("station/Quorvik.ini");
  fake.files.Put("other.ini", "Log_Path: nowhere.log\r\n");  // beside the folder: not read
  EXPECT_EQ(Main(fake.platform, {"--date", "2026-12-22", "-C", "station", "--check", "other.ini"}),
            0)
      << fake.terminal.text;
}

TEST(Main, AStationFolderThatIsNotThereStopsTheRun) {
  FakePlatform fake;
  // EnterStation turns the failed change of directory into a FatalError, and Main answers the
  // FatalStop with 1, not with the error number 2 that the message names.
  EXPECT_EQ(Main(fake.platform, {"--station", "nowhere"}), 1);
  EXPECT_EQ(fake.terminal.diagnostics,
            "\nError: Cannot work in the station folder \"nowhere\" (error 2, " +
                SystemErrorText(2) + ").\n\n");
}

TEST(Main, TheExitStatusTellsTheKindOfFailure) {
  const struct {
    const char* cause;
    std::function<void(FakePlatform&)> spoil;
    int status;
    std::string diagnostic;
  } cases[] = {
      {"none", [](FakePlatform&) {}, 0, ""},
      {"StopError", [](FakePlatform& f) { (void)f.files.Erase("tmail.log"); }, 1,
       "Error: Unable to open \"tmail.log\""},
      {"an injected EIO", [](FakePlatform& f) { f.files.FailOn("read", 1, kHostIoError); },
       ExitStatusOfFileFailure(kHostIoError),
       "Runtime error " + std::to_string(kHostIoError) + " (" + SystemErrorText(kHostIoError) +
           ") at read of \"Quorvik.ini\"."},
      // The error number 1 would read as a stopped run.
      {"EPERM", [](FakePlatform& f) { f.files.FailOn("rename", 1, 1); }, 74,
       "Runtime error 1 (" + SystemErrorText(1) + ") at rename of"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station");
    fake.clock.Set(Date{2026, 12, 22, 2});
    c.spoil(fake);
    EXPECT_EQ(Main(fake.platform, {}), c.status) << fake.terminal.text;
    EXPECT_NE(fake.terminal.diagnostics.find(c.diagnostic), std::string::npos)
        << fake.terminal.diagnostics;
  }
#ifndef _WIN32
  EXPECT_EQ(SystemErrorText(kHostIoError), "Input/output error");  // never "No such file"
#endif
}

TEST(Main, AStationSavedInUtf8MakesTheSameBytesAsInCodePage866) {
  // The files an operator edits, saved by a UTF-8 editor; the log, the
  // archive and the outbound stay code page 866.
  const std::vector<std::string> edited = {"Quorvik.ini", "eng.set",     "rus.set",
                                           "quorvik.tpl", "russian.tpl", "header.tpl"};
  FakePlatform cp866;
  FakePlatform utf8;
  // Both stations start from the same code page 866 bytes, and one is converted afterwards. The
  // encoding of the edited files is therefore the one difference between them.
  for (FakePlatform* fake : {&cp866, &utf8}) {
    testing::LoadStation(fake->files, "examples/station");
    fake->clock.Set(Date{2026, 12, 22, 2});
    std::string settings = fake->files.Get("Quorvik.ini");
    const std::string name = "Station_Name: Quorvik Example Station";
    ASSERT_NE(settings.find(name), std::string::npos);
    // Bytes above 0x7F, so that the conversion changes the settings file too and a name read in
    // the wrong encoding would show in the reports.
    settings.replace(settings.find(name), name.size(), "Station_Name: \x93\xA7\xA5\xAB");
    fake->files.Put("Quorvik.ini", settings);
  }
  for (const std::string& name : edited) utf8.files.Put(name, Cp866ToUtf8(utf8.files.Get(name)));
  ASSERT_EQ(Main(cp866.platform, {}), 0) << cp866.terminal.text;
  ASSERT_EQ(Main(utf8.platform, {}), 0) << utf8.terminal.text;
  EXPECT_EQ(utf8.terminal.text, cp866.terminal.text);
  for (const auto& [path, content] : cp866.files.Files()) {
    // The edited files differ between the two by design; every other file, made by the run or left
    // alone by it, must agree byte for byte.
    if (std::find(edited.begin(), edited.end(), path) != edited.end()) continue;
    EXPECT_EQ(utf8.files.Get(path), content) << path;
  }
  // Two equal reports could both lack the letters, so their code page 866 bytes are looked for as
  // well.
  EXPECT_NE(utf8.files.Get("report_ru.txt").find("\x91\xA5\xE1\xE1\xA8\xA8"), std::string::npos);
  EXPECT_NE(utf8.files.Get("report_en.txt").find("\x93\xA7\xA5\xAB"), std::string::npos);
}

TEST(Main, ADryRunChangesNoFileStartsNothingAndShowsTheRealReports) {
  // The cutting station's settings also cut the log and the archive.
  for (const char* overlay : {"", "tests/stations/cutting/overlay"}) {
    SCOPED_TRACE(overlay);
    FakePlatform dry;
    FakePlatform real;
    for (FakePlatform* fake : {&dry, &real}) {
      testing::LoadStation(fake->files, "examples/station");
      // An empty name means the example station as it is; otherwise the overlay's files are put
      // over the ones already loaded.
      if (*overlay) testing::LoadStation(fake->files, overlay);
      fake->clock.Set(Date{2026, 12, 22, 2});
    }
    // A copy made before the run, so that contents are compared later and not just names.
    const auto before = dry.files.Files();
    ASSERT_EQ(Main(dry.platform, {"--dry-run"}), 0) << dry.terminal.text;
    ASSERT_EQ(Main(real.platform, {}), 0) << real.terminal.text;
    EXPECT_EQ(dry.files.Files(), before);
    EXPECT_TRUE(dry.processes.calls.empty());
    // The real run starts three programs, which shows that the dry run's empty list is not for
    // want of something to start.
    EXPECT_EQ(real.processes.calls.size(), 3u);
    const std::string& shown = dry.terminal.text;
    EXPECT_NE(shown.find("The programs the run would have started:\n  " +
                         dry.processes.HostPath("/usr/bin\\crashwrite DIR outbound\\packets TEXT "
                                                "report_en.txt AREA STAT.EXAMPLE")),
              std::string::npos)
        << shown;
    for (const char* report : {"report_en.txt", "report_ru.txt"}) {
      std::string lines = real.files.Get(report);
      ASSERT_FALSE(lines.empty()) << report;
      // The console ends a line with "\n", the report file with "\r\n", so the "\r" is taken out
      // before comparing. In "a\r\nb\r\n" the first is found at 1 and erased, which leaves
      // "a\nb\r\n"; the search goes on from 1 and finds the next at 3.
      for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) {
        lines.erase(at, 1);
      }
      EXPECT_NE(shown.find("Report \"" + std::string(report) + "\":\n" + lines), std::string::npos)
          << report;
    }
    // The cutting station's dry run cut the log and the archive in memory.
    if (*overlay) {
      EXPECT_NE(shown.find("Cutting log-file \"tmail.log\" . . . done"), std::string::npos);
      EXPECT_NE(shown.find("Cutting log-file \"archive.log\" . . . done"), std::string::npos);
    }
  }
}

TEST(Main, ADryRunPutsTheReportsIntoTheOutputFolder) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  fake.clock.Set(Date{2026, 12, 22, 2});
  // DryRun looks for the folder before it takes any step of the run, so the call stops with 1 and
  // the same fake can be used again below.
  EXPECT_EQ(Main(fake.platform, {"--dry-run", "--output", "out"}), 1);
  EXPECT_NE(fake.terminal.diagnostics.find("The folder \"out\" of --output is not there."),
            std::string::npos);
  fake.files.MakeDirectory("out");
  const auto before = fake.files.Files();
  ASSERT_EQ(Main(fake.platform, {"--dry-run", "--output", "out"}), 0) << fake.terminal.text;
  auto after = fake.files.Files();
  EXPECT_NE(after["out/report_en.txt"].find("Report of 22/12/2026"), std::string::npos);
  // On a map, operator[] adds an empty string for a missing key, so this fails for a report that
  // was not written as well as for an empty one. Both keys are erased next, to leave what must
  // equal the state before.
  EXPECT_NE(after["out/report_ru.txt"], "");
  after.erase("out/report_en.txt");
  after.erase("out/report_ru.txt");
  EXPECT_EQ(after, before);  // nothing else
  EXPECT_NE(fake.terminal.text.find("Report \"report_en.txt\" is in \"out/report_en.txt\"."),
            std::string::npos);
}

// A device or FIFO where a setting names a file the run reads whole: the run,
// the dry run and the check each refuse it, before the file is read (a FIFO
// cannot be read again from its start).
TEST(Main, ADeviceForAFileSettingIsRefusedByTheRunTheDryRunAndTheCheck) {
  const struct {
    const char* key;
    const char* path;
    const char* line;  // the settings line that names it, "" for the station's own
    bool no_language_sets;
  } cases[] = {
      {"Log_Path", "tmail.log", "", false},
      {"Archive_Name", "archive.log", "", false},
      {"Template_FileName", "quorvik.tpl", "", false},
      {"Binkd_Log_Path", "binkd.log", "Binkd_Log_Path: binkd.log", false},
      {"LangSet", "lang.lng", "LangSet: lang.lng", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string refusal = "Check \"" + std::string(c.key) +
                                "\" setting in \"Quorvik.ini\": \"" + c.path +
                                "\" is a device or FIFO, not a file.";
    const std::string finding = "error: " + std::string(c.key) + " \"" + c.path +
                                "\" is a device or FIFO, not a file; the run stops";
    for (const char* mode : {"", "--dry-run", "--check"}) {
      SCOPED_TRACE(mode);
      FakePlatform fake;
      testing::LoadStation(fake.files, "examples/station");
      fake.clock.Set(Date{2026, 12, 22, 2});
      if (*c.line) {
        std::string settings = fake.files.Get("Quorvik.ini");
        const std::string key_line = std::string(c.key) + ": ";
        const size_t at = settings.find(key_line);
        if (at != std::string::npos) {
          settings.erase(at, settings.find("\r\n", at) + 2 - at);
        }
        fake.files.Put("Quorvik.ini", settings + c.line + "\r\n");
      }
      if (c.no_language_sets) {
        ASSERT_TRUE(fake.files.Erase("eng.set"));
        ASSERT_TRUE(fake.files.Erase("rus.set"));
      }
      fake.files.MakeDevice(c.path);
      const auto before = fake.files.Files();
      std::vector<std::string> args;
      if (*mode) args.push_back(mode);
      const int status = Main(fake.platform, args);
      EXPECT_EQ(fake.files.Files(), before);
      if (std::string(mode) == "--check") {
        EXPECT_EQ(status, kExitCheckFound);
        EXPECT_NE(fake.terminal.text.find(finding), std::string::npos) << fake.terminal.text;
        EXPECT_EQ(fake.terminal.text.find("Runtime error"), std::string::npos);
        // Nor is it read for the check (a character device has no end).
        const std::string summary = fake.terminal.text.substr(fake.terminal.text.find("Checked "));
        EXPECT_EQ(summary.find(c.path), std::string::npos) << summary;
      } else {
        EXPECT_EQ(status, kExitStopped);
        EXPECT_NE(fake.terminal.diagnostics.find("Error: " + refusal), std::string::npos)
            << fake.terminal.text;
      }
    }
  }
}

TEST(Main, CheckOfTheExampleStationFindsNothingWritesNothingStartsNothing) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  const auto before = fake.files.Files();
  EXPECT_EQ(Main(fake.platform, {"--check"}), 0);
  // Compared whole, so a banner, a hint or any other extra line would fail the test.
  EXPECT_EQ(fake.terminal.text,
            "Checked 6 files (Quorvik.ini, eng.set, rus.set, quorvik.tpl, header.tpl, "
            "russian.tpl): 0 errors, 0 notes.\n");
  EXPECT_EQ(fake.files.Files(), before);
  EXPECT_TRUE(fake.processes.calls.empty());
  // A settings file of its own name, and one that is not there.
  EXPECT_EQ(Main(fake.platform, {"--check", "other.ini"}), 78);
  EXPECT_NE(fake.terminal.text.find("other.ini: error: the settings cannot be read (error 2, "),
            std::string::npos)
      << fake.terminal.text;
}

TEST(Main, MissingLogStopsAfterTheOpenStatusLine) {
  FakePlatform fake;
  fake.files.Put("Quorvik.ini", kSettings);
  fake.files.Put("lang.lng", kLanguage);
  EXPECT_EQ(Main(fake.platform, {}), 1);
  const std::string& shown = fake.terminal.text;
  // The status line is still open when the error comes, so the error has to end it first and begin
  // on a line of its own.
  EXPECT_NE(shown.find("\nUsing language set : Test\n\n"
                       "\xFE \xFA Analyzing a log-file . . .         \n"
                       "Error: Failed to load log-file.\n"),
            std::string::npos)
      << shown;
  // The status lines stay on the output stream; the hint and the error go
  // apart, each a whole line.
  EXPECT_EQ(fake.terminal.diagnostics,
            "\xFEHint\xFE\xFA Language set autodetection failed.\n"
            "Error: Failed to load log-file.\n\n");
}

TEST(Main, NormalRunWritesTheReportAndEndsWithZero) {
  FakePlatform fake;  // 2026-12-23
  fake.files.Put("Quorvik.ini", kSettings);
  fake.files.Put("lang.lng", kLanguage);
  // One incoming session and one busy call: the report must count 1 session, not 2, and take the
  // first number of 1000/500 as the bytes received. The run is dated the 23rd, yet these lines of
  // the 22nd belong to the day it counts.
  fake.files.Put("mail.log",
                 "22/12 10:00:00 \xFE Incoming call: CONNECT 33600/ARQ\r\n"
                 "22/12 10:00:05 2:5020/1, using X/1\r\n"
                 "22/12 10:01:05 \xFE 2:5020/1, bytes 1000/500, time 0:01:00\r\n"
                 "22/12 10:02:00 BUSY: 30 sec\r\n");
  // The first template line names and opens the report and leaves no line in it; the second one
  // becomes the whole of out.txt.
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
    // The run's passes; the look for what --check would name follows the report.
    fake.files.before_open = [&](const std::string& path) {
      if (path != "mail.log" || fake.files.Has("out.txt")) return;
      if (++opened == 2 && changed) fake.files.Put("mail.log", after);
    };
    EXPECT_EQ(Main(fake.platform, {}), 0) << fake.terminal.text;
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(fake.files.Get("out.txt"), changed ? "Failed 75.00\r\n" : "Failed 50.00\r\n");
  }
}

// --output names a folder of the dry run's own: never the station's, never
// one where a copy would replace a file the run reads or writes, and a file
// is named as what it is.
TEST(Main, ADryRunRefusesAnOutputFolderWhereItWouldReplaceTheStationsFiles) {
  const struct {
    const char* output;
    const char* refusal;
  } cases[] = {
      {".",
       "Error: The folder \".\" of --output is the station's folder: its reports would "
       "replace the station's own. Name another folder.\n"},
      {"tmail.log", "Error: \"tmail.log\" of --output is not a folder.\n"},
      {"reports",
       "Error: The copy \"reports/report_en.txt\" of report \"reports/report_en.txt\" "
       "would replace the station's file \"reports/report_en.txt\". Name another "
       "folder for --output.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station");
    fake.clock.Set(Date{2026, 12, 22, 2});
    // A station whose English report is kept in a folder of its own.
    std::string main = fake.files.Get("quorvik.tpl");
    const size_t at = main.find("@FileName(report_en.txt)");
    ASSERT_NE(at, std::string::npos);
    main.replace(at, std::string("@FileName(report_en.txt)").size(),
                 "@FileName(reports/report_en.txt)");
    fake.files.Put("quorvik.tpl", main);
    fake.files.Put("reports/report_en.txt", "yesterday's report\r\n");
    const auto before = fake.files.Files();
    EXPECT_EQ(Main(fake.platform, {"--dry-run", "--output", c.output}), 1);
    EXPECT_NE(fake.terminal.diagnostics.find(c.refusal), std::string::npos)
        << fake.terminal.diagnostics;
    EXPECT_EQ(fake.terminal.text.find("no file was changed"), std::string::npos);
    EXPECT_EQ(fake.files.Files(), before);
  }
}

// A run that ends with troubles leaves the log and the archive whole for the
// run that finishes the day, which reads the same day and archive, and cuts.
TEST(Main, ARunWithTroublesLeavesTheCutsToTheRunThatFinishesTheDay) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  testing::LoadStation(fake.files, "tests/stations/cutting/overlay");
  fake.clock.Set(Date{2026, 12, 22, 2});
  FakePlatform clean;
  testing::LoadStation(clean.files, "examples/station");
  testing::LoadStation(clean.files, "tests/stations/cutting/overlay");
  clean.clock.Set(Date{2026, 12, 22, 2});
  ASSERT_EQ(Main(clean.platform, {}), 0) << clean.terminal.text;

  const std::string log = fake.files.Get("tmail.log");
  fake.files.MakeReadOnly("report_ru.txt.$$$");  // one report cannot be written
  EXPECT_EQ(Main(fake.platform, {}), kExitFinishedWithFailures);
  EXPECT_EQ(fake.files.Get("tmail.log"), log);
  EXPECT_EQ(fake.terminal.text.find("Cutting"), std::string::npos) << fake.terminal.text;
  EXPECT_NE(fake.files.Get("archive.log").size(), clean.files.Get("archive.log").size());

  FakePlatform mended;
  for (const auto& [path, content] : fake.files.Files()) mended.files.Put(path, content);
  mended.clock.Set(Date{2026, 12, 22, 2});
  EXPECT_EQ(Main(mended.platform, {}), 0) << mended.terminal.text;
  for (const char* file :
       {"tmail.log", "archive.log", "report_en.txt", "report_ru.txt", "Quorvik.$$", "notify.log"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(mended.files.Get(file), clean.files.Get(file));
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
  // The number covers both reports, although one of them was written. The word after it comes from
  // RunSteps, which shows "failed" as soon as any report had trouble.
  EXPECT_NE(shown.find("2 reports failed\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Report \"report_en.txt\" was not written (cannot create it: "),
            std::string::npos)
      << shown;
  EXPECT_NE(fake.terminal.diagnostics.find(
                "Report \"report_en.txt\" was not posted: it was not written whole."),
            std::string::npos)
      << fake.terminal.diagnostics;
  // Trouble with the first report must not keep the second from being made.
  EXPECT_NE(fake.files.Get("report_ru.txt").find("Support and news"), std::string::npos);
  // The day stays open for a run that finishes it.
  EXPECT_TRUE(fake.files.Has(kMoneyDayFile));
}

TEST(Main, ARunAfterOneThatStoppedPostsOnlyWhatThatOneDidNot) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  fake.clock.Set(Date{2026, 12, 22, 2});
  std::vector<std::string> posted;  // the report of each posting made
  // Stands in for the posting program: it notes the argument after TEXT, the report's name, and
  // returns a result that the run takes as a posting made. Calls without TEXT are answered in the
  // same way but not noted.
  fake.processes.behaviour = [&](const FakeProcesses::Call& call, Console&) {
    const auto text = std::find(call.args.begin(), call.args.end(), "TEXT");
    if (text != call.args.end() && text + 1 != call.args.end()) posted.push_back(*(text + 1));
    return ProgramResult{true, 0, 0, false};
  };
  // The first run stops after the first posting: the second report's
  // template cannot be read.
  bool stop = true;
  // The fault is set at the moment the second template is about to be opened, so it hits that open
  // and not an earlier one. Setting stop to false later disarms the hook without removing it.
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
  // The text of the first run is dropped, so that the messages looked for below can come from the
  // second run alone.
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
  // With the day file gone there is no note of earlier postings to go by: 2 postings before and 2
  // more now make 4.
  EXPECT_EQ(posted.size(), 4u);
}

// A clock that passes midnight as soon as it has been read once.
class MidnightClock : public Clock {
 public:
  // The first call gives the 22nd and each later one the 23rd, so a step that asked the clock for
  // itself would bring a wrong date into the run.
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
  Platform platform{fake.files, clock, fake.console, fake.processes, fake.drives, fake.locks};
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

ProgramResult Started(const FakeProcesses::Call&, Console&) {
  return ProgramResult{.started = true};
}

// Standard error holds only what asks for the operator: a good run's hints
// only inform and go to standard output with the status lines.
TEST(Main, AGoodRunWritesNothingOnTheDiagnosticStream) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  fake.processes.behaviour = Started;
  ASSERT_EQ(Main(fake.platform, {"--date", "2026-12-22"}), 0) << fake.terminal.text;
  EXPECT_NE(fake.terminal.text.find("Language set file automaticaly detected."), std::string::npos);
  EXPECT_EQ(fake.terminal.diagnostics, "");
}

// -q holds the screen: a good run shows nothing, one that fails or has
// troubles shows all of it, piece by piece as without -q.
TEST(Main, QuietShowsTheWholeScreenOnlyWhenTheRunFailsOrHasTroubles) {
  const struct {
    const char* name;
    int status;
    std::function<void(FakePlatform&)> spoil;
  } cases[] = {
      {"good", 0, [](FakePlatform&) {}},
      {"a posting fails", 75,
       [](FakePlatform& fake) {
         fake.processes.behaviour = [](const FakeProcesses::Call&, Console&) {
           return ProgramResult{.started = true, .exit_status = 1};
         };
       }},
      {"stopped", 1, [](FakePlatform& fake) { ASSERT_TRUE(fake.files.Erase("quorvik.tpl")); }},
      {"busy", 75,
       [](FakePlatform& fake) {
         fake.locks.others["Quorvik.lck"] = {LockHolder{"4711", "07:15:00"}};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform loud;
    FakePlatform quiet;
    for (FakePlatform* fake : {&loud, &quiet}) {
      testing::LoadStation(fake->files, "examples/station");
      fake->processes.behaviour = Started;
      c.spoil(*fake);
    }
    ASSERT_EQ(Main(loud.platform, {"--date", "2026-12-22"}), c.status) << loud.terminal.text;
    ASSERT_EQ(Main(quiet.platform, {"-q", "--date", "2026-12-22"}), c.status);
    if (c.status == 0) {
      EXPECT_TRUE(quiet.terminal.pieces.empty()) << quiet.terminal.text;
    } else {
      EXPECT_EQ(quiet.terminal.pieces, loud.terminal.pieces);
      EXPECT_EQ(quiet.terminal.text, loud.terminal.text);
    }
    EXPECT_EQ(quiet.files.Files(), loud.files.Files());
  }
}

// What --check calls an error does not pass a run in silence; the run still
// does what it does with those files, and ends with its own status.
TEST(Main, ARunNamesTheErrorsTheCheckWouldFind) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  fake.processes.behaviour = Started;
  std::string settings = fake.files.Get("Quorvik.ini");
  settings.replace(settings.find("Work_Time: 08:00-23:00"), 22, "Work_Time: 8:00-23:00");
  fake.files.Put("Quorvik.ini", settings);
  fake.files.Put("quorvik.tpl", "@TotalNode()\r\n" + fake.files.Get("quorvik.tpl"));
  ASSERT_EQ(Main(fake.platform, {"--date", "2026-12-22", "-q"}), 0) << fake.terminal.text;
  EXPECT_NE(fake.terminal.diagnostics.find(
                "The settings or templates have 2 problems; quorvik --check lists them.\n"),
            std::string::npos)
      << fake.terminal.diagnostics;

  FakePlatform check;
  check.files.Put("Quorvik.ini", settings);
  for (const auto& [path, content] : fake.files.Files()) {
    if (path != "Quorvik.ini") check.files.Put(path, content);
  }
  EXPECT_EQ(Main(check.platform, {"--check"}), 78);
  EXPECT_NE(check.terminal.text.find(": 2 errors,"), std::string::npos) << check.terminal.text;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The run killed at a file call: the files are as they were the moment the
// call was made, and nothing the unwinding does reaches them.
struct Killed {};
class KillingFiles : public FileSystem {
 public:
  KillingFiles(FakeFileSystem& below, int kill_at) : below_(below), kill_at_(kill_at) {}
  IoResult<FileTarget> Target(const std::string& p) override {
    Call();
    return below_.Target(p);
  }
  IoResult<std::unique_ptr<InputFile>> OpenRead(const std::string& p) override {
    if (Call()) return IoError(EIO);
    return below_.OpenRead(p);
  }
  IoResult<std::unique_ptr<OutputFile>> Create(const std::string& p) override {
    if (Call()) return IoError(EIO);
    return below_.Create(p);
  }
  IoResult<std::unique_ptr<OutputFile>> OpenAppend(const std::string& p) override {
    if (Call()) return IoError(EIO);
    return below_.OpenAppend(p);
  }
  IoResult<int64_t> Size(const std::string& p) override {
    if (Call()) return IoError(EIO);
    return below_.Size(p);
  }
  bool IsDirectory(const std::string& p) override { return !Call() && below_.IsDirectory(p); }
  IoResult<void> Erase(const std::string& p) override {
    if (Call()) return IoError(EIO);
    return below_.Erase(p);
  }
  IoResult<void> Rename(const std::string& a, const std::string& b) override {
    if (Call()) return IoError(EIO);
    return below_.Rename(a, b);
  }
  IoResult<void> Truncate(const std::string& p, int64_t n) override {
    if (Call()) return IoError(EIO);
    return below_.Truncate(p, n);
  }
  IoResult<void> SyncDirectory(const std::string& d) override {
    if (Call()) return IoError(EIO);
    return below_.SyncDirectory(d);
  }
  IoResult<std::vector<DirEntry>> List(const std::string& d, const std::string& w) override {
    if (Call()) return IoError(EIO);
    return below_.List(d, w);
  }
  IoResult<void> CheckFolder(const std::string& d) override {
    if (Call()) return IoError(EIO);
    return below_.CheckFolder(d);
  }
  bool dead() const { return dead_; }
  std::map<std::string, std::string> left;  // the files at the kill

  // One more call of the run (of the files, or the start of a program):
  // true once the run is dead; the kill itself throws.
  bool Call() {
    if (dead_) return true;
    if (++calls_ < kill_at_) return false;
    dead_ = true;
    left = below_.Files();
    throw Killed{};
  }

 private:
  FakeFileSystem& below_;
  int kill_at_;
  int calls_ = 0;
  bool dead_ = false;
};

// The reports handed to the posting program, in order; `step`, when given,
// is called as the program starts.
void RecordPostings(FakePlatform& fake, std::vector<std::string>& posted,
                    std::function<void()> step = nullptr) {
  fake.processes.behaviour = [&posted, step](const FakeProcesses::Call& call, Console&) {
    if (step) step();
    const auto text = std::find(call.args.begin(), call.args.end(), "TEXT");
    if (text != call.args.end() && text + 1 != call.args.end()) posted.push_back(*(text + 1));
    return ProgramResult{true, 0, 0, false};
  };
}

// Killed at each file call of the run in turn, among them each one between
// noting a posting and starting its program, then run again: a report
// handed over is never taken for posted unless its program ended, a report
// that may not have reached its area is named, kept, and posted again only
// with --repost, and every report reaches its area.
TEST(Main, AKillBetweenNotingAndStartingAPostingNeverLosesTheReport) {
  int points = 0;
  int named = 0;
  for (int kill_at = 1;; ++kill_at) {
    SCOPED_TRACE("killed at file call " + std::to_string(kill_at));
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station");
    fake.clock.Set(Date{2026, 12, 22, 2});
    std::vector<std::string> posted;
    KillingFiles killing(fake.files, kill_at);
    RecordPostings(fake, posted, [&killing] { killing.Call(); });
    Platform dying{killing, fake.clock, fake.console, fake.processes, fake.drives, fake.locks};
    try {
      Main(dying, {});
    } catch (const Killed&) {
    }
    if (!killing.dead()) break;  // the run made fewer calls
    ++points;

    FakePlatform again;
    for (const auto& [path, content] : killing.left) again.files.Put(path, content);
    again.clock.Set(Date{2026, 12, 22, 2});
    RecordPostings(again, posted);
    const size_t before = posted.size();
    const int status = Main(again.platform, {});
    const std::string& shown = again.terminal.text;
    std::vector<std::string> uncertain;
    for (const char* report : {"report_en.txt", "report_ru.txt"}) {
      if (shown.find("Report \"" + std::string(report) + "\" may not have reached STAT.EXAMPLE") !=
          std::string::npos) {
        uncertain.push_back(report);
      }
    }
    if (uncertain.empty()) {
      EXPECT_EQ(status, 0) << shown;
    } else {
      ++named;
      EXPECT_EQ(status, kExitFinishedWithFailures) << shown;
      EXPECT_NE(shown.find("2 reports failed"), std::string::npos) << shown;
      for (const std::string& report : uncertain) {
        EXPECT_EQ(
            std::count(posted.begin() + static_cast<std::ptrdiff_t>(before), posted.end(), report),
            0);
        EXPECT_NE(again.files.Get(report).find("Support and news"), std::string::npos);
      }
      EXPECT_TRUE(again.files.Has(kMoneyDayFile));
      // The operator posts it again; the day is then finished.
      EXPECT_EQ(Main(again.platform, {"--repost"}), 0) << again.terminal.text;
      EXPECT_FALSE(again.files.Has(kMoneyDayFile));
    }
    for (const char* report : {"report_en.txt", "report_ru.txt"}) {
      const auto count = std::count(posted.begin(), posted.end(), report);
      const bool was_uncertain =
          std::find(uncertain.begin(), uncertain.end(), report) != uncertain.end();
      // Twice only when the killed run's program ran and its end was not noted.
      EXPECT_GE(count, 1) << report;
      EXPECT_LE(count, was_uncertain ? 2 : 1) << report;
    }
  }
  EXPECT_GT(points, 50);
  EXPECT_GT(named, 0);  // the window between noting and starting was hit
  RecordProperty("kill_points", points);
  RecordProperty("named_uncertain", named);
}

}  // namespace
}  // namespace qv
