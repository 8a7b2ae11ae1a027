/*
 * Exercises the export options from the command line down to the bytes written: parsing alone
 * through ParseRunOptions, whole runs through Main, and one case straight through RunExport. The
 * runs through Main start from a Station, a fake platform with a settings file and a two-day
 * archive, and compare the exit status with what reached the fake terminal and the fake files. The
 * terminal keeps data, diagnostics and shown text apart, so a case can tell exported bytes from
 * messages. Expected figures and line numbers are worked out from the two archive blocks, so a
 * change to a block changes expectations in many cases.
 */
#include "stat/export/export_options.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <stdlib.h>
#include <sys/stat.h>
#endif

#include "common/exit_status.h"
#include "platform/fake_platform.h"
#include "platform/host.h"
#include "stat/run/export_run.h"
#include "stat/run/main_sequence.h"
#include "stat/run/run_options.h"

namespace qv {
namespace {

const std::string kBlock16 =
    "= Sessions archive_v3 : 16/12/2026\r\n2:5020/1.0\r\nTCP\r\n10\r\n20\r\n10:00:00\r\n"
    "0:01:00\r\nTRUE\r\nFALSE\r\n= Analyze archive : 16/12/2026\r\n1\r\n1.50\r\n2.00\r\n"
    "3.00\r\n4\r\n5\r\n6\r\n";  // lines 1 to 17
const std::string kBlock17 =
    "= Sessions archive_v3 : 17/12/2026\r\n2:5020/2.0\r\nTCP\r\n30\r\n40\r\n11:00:00\r\n"
    "0:02:00\r\nFALSE\r\nFALSE\r\n= Analyze archive : 17/12/2026\r\n1\r\n1.50\r\n2.00\r\n"
    "3.00\r\n4\r\n5\r\n6\r\n";

// Files and output live in `fake`, so cases that must not see each other's leavings build a
// Station each.
struct Station {
  FakePlatform fake;
  Station() {
    fake.files.Put("Quorvik.ini",
                   "Archive_Name: days.log\r\nStation_Name: Test Station\r\n"
                   "Network_Address: 2:5020/9999\r\nSysop_Name: Ivan\r\n");
    fake.files.Put("days.log", kBlock16 + kBlock17);
  }
  // Goes through Main, so a case covers the parsing, the choice of run and the exit status
  // together.
  int Run(std::vector<std::string> args) { return Main(fake.platform, args); }
  // Nothing but the data reached the standard output: every line shown was
  // a diagnostic.
  bool OnlyDiagnosticsShown() const { return fake.terminal.text == fake.terminal.diagnostics; }
};

TEST(RunExportOptions, OnlyItsOwnOptionsAskForTheExport) {
  // None of these may start an export. "--exported" guards the match of the name: a mere test for
  // the prefix "--export" would take it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"Quorvik.ini"},
                                               {"--help"},
                                               {"--version"},
                                               {"--exported"},
                                               {"--dry-run"}}) {
    EXPECT_FALSE(ParseRunOptions(args).exports.Wanted()) << args.size();
  }
  // A value may follow its option after '=' or as the next argument; both forms stand in one
  // command line here.
  const RunOptions csv = ParseRunOptions({"--export=csv", "--sessions", "--to", "2026-12-16"});
  EXPECT_EQ(csv.error, "");
  EXPECT_EQ(csv.exports.format, ExportFormat::kCsv);
  EXPECT_TRUE(csv.exports.sessions);
  EXPECT_EQ(csv.exports.range.To, ParseIsoDate("2026-12-16"));
  // The folder's index takes the range of the page's hours, as --html does.
  const RunOptions pages = ParseRunOptions({"--html-dir=www", "--from=2026-12-01"});
  EXPECT_EQ(pages.error, "");
  EXPECT_EQ(pages.exports.pages, "www");
  EXPECT_EQ(pages.exports.range.From, ParseIsoDate("2026-12-01"));
  // The page's path stays as given and is not joined to the station folder, which is reported
  // apart in `station`.
  const RunOptions page = ParseRunOptions({"--html", "site/index.html", "-C", "station"});
  EXPECT_EQ(page.error, "");
  EXPECT_EQ(page.exports.page, "site/index.html");
  EXPECT_EQ(page.station, "station");
  const RunOptions hours = ParseRunOptions({"--html=a.html", "--from", "2026-12-01"});
  EXPECT_EQ(hours.error, "");
  EXPECT_EQ(hours.exports.range.From, ParseIsoDate("2026-12-01"));
}

TEST(RunExportOptions, ABadOptionIsNamedOnStandardError) {
  // Pairs of arguments and a part of the message they must give. Among the groups are a bad or
  // missing value, an option given twice, two kinds of run at once, a range whose start is after
  // its end, and an option without the one it goes with. With openmetrics the range and the row
  // options are refused as well, since they go with csv and json.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--export=xml"}, "--export takes csv, json or openmetrics (--export=csv), not \"xml\""},
      {{"--export"}, "Option --export needs a value, csv|json|openmetrics"},
      {{"--export=csv", "--export=json"}, "--export is given twice"},
      {{"--html="}, "--html needs the page's file: --html=FILE"},
      {{"--html=a.html", "--export=csv"}, "--export and --html are two runs"},
      {{"--export=csv", "--from", "2026-13-01"},
       "--from: \"2026-13-01\" is not a date of the form YYYY-MM-DD"},
      {{"--export=csv", "--to"}, "--to needs a value"},
      {{"--export=csv", "--from=2026-12-02", "--from=2026-12-03"}, "--from is given twice"},
      {{"--export=csv", "--from=2026-12-02", "--to=2026-12-01"}, "--from is after --to"},
      {{"--sessions"}, "--sessions goes with --export"},
      {{"--html=a.html", "--sessions"}, "--sessions goes with --export"},
      {{"--to=2026-12-01"}, "--to goes with --export or --html"},
      {{"--html=a.html", "--from=2026-12-02", "--to=2026-12-01"}, "--from is after --to"},
      {{"--stations", "--html=a.html"}, "--stations goes with --export"},
      {{"--export=csv", "--stations", "--sessions"},
       "--sessions and --stations are two kinds of rows"},
      {{"--export=csv", "--verbose"}, "Unknown option --verbose"},
      {{"--export=csv", "a.ini", "b.ini"}, "One settings file, please"},
      {{"--export=openmetrics", "--sessions"},
       "--sessions goes with --export=csv or --export=json"},
      {{"--export=openmetrics", "--to=2026-12-16"}, "--to goes with --export=csv or --export=json"},
      {{"--export=openmetrics", "--stations"},
       "--stations goes with --export=csv or --export=json"},
      {{"--export=openmetrics", "--html=a.html"}, "--export and --html are two runs"},
      {{"--html-dir="}, "--html-dir needs the pages' folder: --html-dir=DIR"},
      {{"--html-dir=www", "--html=a.html"}, "--html and --html-dir are two runs"},
      {{"--export=csv", "--html-dir=www"}, "--export and --html-dir are two runs"},
      {{"--html-dir=www", "--sessions"}, "--sessions goes with --export"},
      {{"--html-dir=www", "--stations"}, "--stations goes with --export"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // Built anew for each case, so the diagnostics searched below come from this run alone.
    Station s;
    EXPECT_EQ(s.Run(c.args), kExitUsage);
    EXPECT_NE(s.fake.terminal.diagnostics.find(c.says), std::string::npos)
        << s.fake.terminal.diagnostics;
    EXPECT_NE(s.fake.terminal.diagnostics.find("(try --help)\n"), std::string::npos);
    // The refusal comes before any export output, so a program reading standard output gets no
    // half document.
    EXPECT_EQ(s.fake.terminal.data, "");
    EXPECT_TRUE(s.OnlyDiagnosticsShown()) << s.fake.terminal.text;
  }
}

TEST(RunExportOptions, ExportsTheDaysOfTheRangeToStandardOutput) {
  Station s;
  // The range is given before the --export it belongs to, and the settings file comes as a plain
  // argument.
  EXPECT_EQ(s.Run({"--from", "2026-12-17", "--export=csv", "Quorvik.ini"}), 0);
  // The row is kBlock17 seen through the day columns: one incoming session with 30 and 40 bytes,
  // then the figures of the Analyze part, where 1.50 and 2.00 take their shortest form, 1.5 and 2.
  EXPECT_EQ(s.fake.terminal.data,
            "date,sessions,incoming,outgoing,aborted,bytes_received,bytes_sent,stations,"
            "session_count,max_kbytes,line_load,failed_percent,max_sessions,max_nodes,"
            "outbound_bytes,weekday,stations_reached,sessions_failed\r\n"
            "2026-12-17,1,1,0,0,30,40,1,1,1.5,2,3,4,5,6,Thu,1,0\r\n");
  EXPECT_EQ(s.fake.terminal.diagnostics, "");
  EXPECT_TRUE(s.OnlyDiagnosticsShown());

  Station j;
  // No settings file is named, so the run finds Quorvik.ini by itself.
  EXPECT_EQ(j.Run({"--export=json", "--sessions", "--to=2026-12-16"}), 0);
  // The duration of one minute appears twice, as the archive's text and as 60 seconds.
  EXPECT_EQ(j.fake.terminal.data,
            "[\n{\"date\":\"2026-12-16\",\"time\":\"10:00:00\",\"address\":\"2:5020/1.0\","
            "\"direction\":\"out\",\"speed\":\"TCP\",\"bytes_received\":10,\"bytes_sent\":20,"
            "\"duration\":\"0:01:00\",\"duration_seconds\":60,\"failed\":false,"
            "\"working_day\":\"2026-12-16\"}\n]\n");
}

TEST(RunExportOptions, ExportsTheStationsOfTheRange) {
  Station s;
  // The third day gives 2:5020/1.0 a second session: incoming, aborted, with 5 bytes received and
  // "?" for the bytes sent.
  s.fake.files.Put("days.log", kBlock16 + kBlock17 +
                                   "= Sessions archive_v3 : 18/12/2026\r\n2:5020/1.0\r\nTCP\r\n"
                                   "5\r\n?\r\n12:00:00\r\n0:01:00\r\nFALSE\r\nTRUE\r\n"
                                   "= Analyze archive : 18/12/2026\r\n1\r\n1\r\n1\r\n1\r\n"
                                   "1\r\n1\r\n1\r\n");
  EXPECT_EQ(s.Run({"--export=csv", "--stations", "--from=2026-12-16"}), 0);
  // 2:5020/1.0 received 10 + 5 = 15 bytes and sent 20, as the "?" adds nothing. Its first and last
  // day span the 16th to the 18th although it had no session on the 17th. failed_calls is empty
  // for both stations, not 0.
  EXPECT_EQ(s.fake.terminal.data,
            "address,sessions_in,sessions_out,bytes_received,bytes_sent,aborted,failed_calls,"
            "first_day,last_day\r\n"
            "2:5020/1.0,1,1,15,20,1,,2026-12-16,2026-12-18\r\n"
            "2:5020/2.0,1,0,30,40,0,,2026-12-17,2026-12-17\r\n");
  EXPECT_EQ(s.fake.terminal.diagnostics, "");

  Station j;
  // Both bounds are inclusive: one date given as --from and --to still yields that day.
  EXPECT_EQ(j.Run({"--export=json", "--stations", "--from=2026-12-17", "--to=2026-12-17"}), 0);
  EXPECT_EQ(j.fake.terminal.data,
            "[\n{\"address\":\"2:5020/2.0\",\"sessions_in\":1,\"sessions_out\":0,"
            "\"bytes_received\":30,\"bytes_sent\":40,\"aborted\":0,\"failed_calls\":null,"
            "\"first_day\":\"2026-12-17\",\"last_day\":\"2026-12-17\"}\n]\n");
}

// The station's metrics go to standard output alone, its address as the
// settings give it on every sample; a stretch left out is named and counted.
TEST(RunExportOptions, TheMetricsOfTheStationToStandardOutput) {
  Station s;
  // The third block is cut after 60 bytes, inside its session and just after the count of bytes
  // sent, as a run stopped while writing could leave it.
  s.fake.files.Put("days.log", kBlock16 + kBlock17 + kBlock17.substr(0, 60));
  EXPECT_EQ(s.Run({"--export=openmetrics"}), 0);
  const std::string& data = s.fake.terminal.data;
  // 28 is the length of the expected text, so this also checks that nothing stands before the
  // first HELP line.
  EXPECT_EQ(data.substr(0, 28), "# HELP quorvik_station_info ");
  // The day metrics are those of the last whole day: the timestamp is midnight UTC of 17 December
  // 2026, 1.50 kbytes become 1500 bytes, and a line load of 2.00 becomes the ratio 0.02. The
  // totals run over both whole days, 10 + 30 = 40 bytes received. The newlines at both ends of a
  // sample make it match a whole line, not a part of a longer one.
  for (const char* line : {
           "\nquorvik_station_info{station=\"2:5020/9999\",name=\"Test Station\",sysop=\"Ivan\"} "
           "1\n",
           "\nquorvik_day_timestamp_seconds{station=\"2:5020/9999\"} 1797465600\n",
           "\nquorvik_day_received_bytes{station=\"2:5020/9999\"} 30\n",
           "\nquorvik_day_max_bytes{station=\"2:5020/9999\"} 1500\n",
           "\nquorvik_day_line_load_ratio{station=\"2:5020/9999\"} 0.02\n",
           "\nquorvik_archive_day_blocks_total{station=\"2:5020/9999\"} 2\n",
           "\nquorvik_archive_sessions_total{station=\"2:5020/9999\",direction=\"out\"} 1\n",
           "\nquorvik_archive_received_bytes_total{station=\"2:5020/9999\"} 40\n",
           "\nquorvik_archive_left_out{station=\"2:5020/9999\"} 1\n",
       }) {
    EXPECT_NE(data.find(line), std::string::npos) << line << data;
  }
  EXPECT_EQ(s.fake.terminal.diagnostics,
            "days.log:35: the day block of 17/12/2026 is not whole (a run was stopped while it "
            "wrote the block): left out\n");
  EXPECT_TRUE(s.OnlyDiagnosticsShown());
}

TEST(RunExportOptions, WhatTheArchiveLeavesOutIsNamedByFileAndLine) {
  Station s;
  std::string spoilt = kBlock16;
  // The match begins with the CR LF before the number, which + 2 steps over. Two characters
  // replace two, so no line moves.
  spoilt.replace(spoilt.find("\r\n10\r\n") + 2, 2, "1O");  // letter O: line 4
  s.fake.files.Put("days.log", spoilt + kBlock17.substr(0, 60));
  // Blocks that are left out do not fail the export: the status stays 0 and the diagnostics tell
  // what is missing.
  EXPECT_EQ(s.Run({"--export=csv"}), 0);
  // A bad value is named by its own line, 4, but a block that is not whole by its first line, 18.
  EXPECT_EQ(s.fake.terminal.diagnostics,
            "days.log:4: \"1O\" is not a number of bytes: the day block of 16/12/2026 is left "
            "out\n"
            "days.log:18: the day block of 17/12/2026 is not whole (a run was stopped while it "
            "wrote the block): left out\n");
  // Both days are left out, so no dated row may appear, not even a partial one.
  EXPECT_EQ(s.fake.terminal.data.find("2026-12"), std::string::npos);
}

TEST(RunExportOptions, FailuresEndWithAMessageOnStandardError) {
  {
    Station s;
    // Trouble with the settings ends with status 1; the file failures further down take their
    // status from the errno.
    EXPECT_EQ(s.Run({"--export=csv", "other.ini"}), 1);
    EXPECT_NE(s.fake.terminal.diagnostics.find("Error: Cannot load \"other.ini\""),
              std::string::npos)
        << s.fake.terminal.diagnostics;
    EXPECT_TRUE(s.OnlyDiagnosticsShown());
  }
  {
    Station s;
    // These settings load, but name no archive; the message has to say which setting to look at.
    s.fake.files.Put("Quorvik.ini", "Station_Name: X\r\n");
    EXPECT_EQ(s.Run({"--html=page.html"}), 1);
    EXPECT_NE(s.fake.terminal.diagnostics.find("Check \"Archive_Name\" setting"),
              std::string::npos);
  }
  {
    Station s;
    (void)s.fake.files.Erase("days.log");
    EXPECT_EQ(s.Run({"--export=json"}), ExitStatusOfFileFailure(ENOENT));
    EXPECT_NE(s.fake.terminal.diagnostics.find("at open of \"days.log\""), std::string::npos);
    // Not even the opening "[" may go out before the archive has been opened.
    EXPECT_EQ(s.fake.terminal.data, "");
  }
  {
    Station s;
    // Standard output that runs full. The CSV header row alone is longer than 10 bytes, so the
    // write fails whatever the archive holds.
    s.fake.terminal.data_error = ENOSPC;
    s.fake.terminal.data_room = 10;
    EXPECT_EQ(s.Run({"--export=csv"}), ExitStatusOfFileFailure(ENOSPC));
    EXPECT_NE(s.fake.terminal.diagnostics.find("at write of \"standard output\""),
              std::string::npos);
  }
}

TEST(RunExportOptions, TheSettingsFileIsReadOnce) {
  for (const char* run : {"--export=csv", "--html=page.html"}) {
    SCOPED_TRACE(run);
    Station s;
    // The notify section makes the file carry more than the archive's name; the run has to get all
    // of it from a single open.
    s.fake.files.Put("Quorvik.ini", s.fake.files.Get("Quorvik.ini") +
                                        "%Notify list\r\n2:5020/77\r\n%End notify\r\n");
    int opened = 0;
    // The comparison adds 1 for an open of the settings file and 0 for any other path.
    s.fake.files.before_open = [&](const std::string& path) { opened += path == "Quorvik.ini"; };
    EXPECT_EQ(s.Run({run}), 0);
    EXPECT_EQ(opened, 1);
  }
  // The one read gives the page its watched stations too.
  Station s;
  s.fake.files.Put("Quorvik.ini", s.fake.files.Get("Quorvik.ini") +
                                      "%Notify list\r\n2:5020/77\r\n%End notify\r\n");
  EXPECT_EQ(s.Run({"--html=page.html"}), 0);
  // The settings write the address as 2:5020/77; the page shows it with its point number, 77.0.
  EXPECT_NE(s.fake.files.Get("page.html").find("2:5020/77.0"), std::string::npos);
}

TEST(RunExportOptions, AnOldArchiveIsRefusedAsTheDailyRunRefusesIt) {
  for (const char* run : {"--export=csv", "--html=page.html"}) {
    SCOPED_TRACE(run);
    Station s;
    s.fake.files.Put("days.log", "22/12/2026 sessions: 3\r\n");
    EXPECT_EQ(s.Run({run}), kExitStopped);
    EXPECT_EQ(s.fake.terminal.diagnostics,
              "\xFEHint\xFE\xFA Archive file format was changed in versions greater then 2.0 "
              "alpha 7\n"
              "\xFEHint\xFE\xFA You're using old archive file \"days.log\".\n"
              "Error: Old-style archive detected. Delete old archive file.\n");
    EXPECT_EQ(s.fake.terminal.data, "");
    // The refusal has to come before the page is created, or an empty or partial page would stay
    // behind.
    EXPECT_FALSE(s.fake.files.Has("page.html"));
  }
}

#if !defined(_WIN32)
// The fake file system knows no FIFO: this one is the host's, in a scratch
// folder.
TEST(RunExportOptions, AFifoAsTheArchiveIsRefusedBeforeItIsRead) {
  // mkdtemp writes the folder's real name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/qv-export-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  // Removes the folder also when an ASSERT below returns early. It is made after mkdtemp has
  // succeeded, so `folder` names a folder that exists.
  const struct Scratch {
    std::string folder;
    ~Scratch() { std::filesystem::remove_all(folder); }
  } scratch{root};
  const std::string settings = root + "/Quorvik.ini";
  const std::string archive = root + "/archive.log";
  // The temporary stream closes at the end of this statement, so the settings are complete on disk
  // before the run reads them.
  std::ofstream(settings, std::ios::binary) << "Archive_Name: " << archive << "\r\n";
  // The test never opens the FIFO for writing. An ordinary open for reading would block until a
  // writer came, so a run that looked at the file's kind too late would hang here rather than
  // fail.
  ASSERT_EQ(mkfifo(archive.c_str(), 0600), 0);
  FakePlatform fake;
  const std::unique_ptr<FileSystem> files = MakeHostFileSystem();
  // Real files with fakes for everything else, so the messages still land in fake.terminal.
  Platform host{*files, fake.clock, fake.console, fake.processes, fake.drives, fake.locks};
  ExportRequest request;
  request.format = ExportFormat::kCsv;
  EXPECT_EQ(RunExport(host, request, settings), kExitStopped);
  EXPECT_EQ(fake.terminal.diagnostics, "Error: Check \"Archive_Name\" setting in \"" + settings +
                                           "\": \"" + archive +
                                           "\" is a device or FIFO, not a file.\n");
  EXPECT_EQ(fake.terminal.data, "");
}
#endif

// The folder's pages, its state file and nothing else; a folder that is not
// there stops the run.
TEST(RunExportOptions, TheFolderOfPagesHoldsTheOnlyFilesWritten) {
  Station s;
  // The run does not make the folder itself; the second Station below shows what happens without
  // it.
  s.fake.files.MakeDirectory("www");
  const auto before = s.fake.files.Files();
  EXPECT_EQ(s.Run({"--html-dir=www"}), 0);
  EXPECT_EQ(s.fake.terminal.text, "");
  std::vector<std::string> written;
  for (const auto& [name, bytes] : s.fake.files.Files()) {
    if (!before.contains(name)) written.push_back(name);
  }
  // The names stand in byte order: '-' sorts before '.', so the two day pages come before the page
  // of the month.
  EXPECT_EQ(written,
            (std::vector<std::string>{"www/2026-12-16.html", "www/2026-12-17.html",
                                      "www/2026-12.html", "www/Quorvik.pages", "www/index.html"}));
  EXPECT_NE(s.fake.files.Get("www/index.html").find("<h1>Test Station</h1>"), std::string::npos);

  Station t;
  EXPECT_EQ(t.Run({"--html-dir", "nowhere"}), kExitStopped);
  EXPECT_EQ(t.fake.terminal.diagnostics,
            "Error: Cannot write the pages into the folder \"nowhere\" (error 2, " +
                SystemErrorText(ENOENT) + ").\n");
  EXPECT_EQ(s.Run({"--html-dir=www", "--date", "2026-12-22"}), kExitUsage);
  EXPECT_NE(s.fake.terminal.diagnostics.find("Options --html-dir and --date do not go together."),
            std::string::npos);
}

// Two runs of --html-dir on one folder: the later waits for the earlier, up
// to a minute, and then says who holds the folder.
TEST(RunExportOptions, ASecondWriterOfTheFolderWaitsForTheFirst) {
  // `refusals` is how often the lock is denied before the run gets it. 1 << 30 outlasts the whole
  // wait, so the second run never gets it.
  const struct {
    int refusals;
    int status;
  } cases[] = {{3, 0}, {1 << 30, kExitStopped}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusals);
    Station s;
    s.fake.files.MakeDirectory("www");
    s.fake.locks.others["www/Quorvik.lck"] = {LockHolder{"4711", "07:15:00"}, c.refusals};
    EXPECT_EQ(s.Run({"--html-dir=www"}), c.status);
    // Adds up the waits the fake has recorded. Three refusals cost 300 ms, or 100 ms each on
    // average; at that rate 59'900 ms are 599 waits, one short of a full minute.
    int64_t slept = 0;
    for (const uint32_t ms : s.fake.processes.slept) slept += ms;
    if (c.status == 0) {
      EXPECT_EQ(slept, 300);
      EXPECT_TRUE(s.fake.files.Has("www/index.html"));
    } else {
      EXPECT_EQ(slept, 59'900);
      EXPECT_EQ(s.fake.terminal.diagnostics,
                "Error: Another run is writing the pages into the folder \"www\" (process 4711, "
                "since 07:15:00).\n");
      // A run that never got the lock must leave the folder without a page of its own.
      EXPECT_FALSE(s.fake.files.Has("www/index.html"));
    }
  }
}

TEST(RunExportOptions, ThePageIsTheOnlyFileWritten) {
  Station s;
  const auto before = s.fake.files.Files();
  EXPECT_EQ(s.Run({"--html=site/index.html"}), 0);
  // Not const, because operator[] and erase below work on this copy.
  auto after = s.fake.files.Files();
  ASSERT_EQ(after.size(), before.size() + 1);
  const std::string page = after["site/index.html"];
  // With the page taken out, the rest must equal the earlier state in names and bytes, so a
  // changed settings file or archive would show as well.
  after.erase("site/index.html");
  EXPECT_EQ(after, before);
  EXPECT_NE(page.find("<h1>Test Station</h1>"), std::string::npos);
  EXPECT_NE(page.find("<strong>2:5020/9999</strong> \xC2\xB7 sysop Ivan"), std::string::npos);
  EXPECT_EQ(s.fake.terminal.data, "");
  EXPECT_EQ(s.fake.terminal.diagnostics, "");
}

// The settings and the archive are the folder's, and so is the page; the
// files beside the folder are another station's.
TEST(Main, TheExportRunsInTheStationFolderOfC) {
  Station s;
  s.fake.files.Put("station/Quorvik.ini", s.fake.files.Get("Quorvik.ini"));
  // This archive holds the 17th alone, while the days.log beside the folder has both days. A row
  // for the 16th would mean that the wrong archive was read.
  s.fake.files.Put("station/days.log", kBlock17);
  EXPECT_EQ(s.Run({"-C", "station", "--export=csv"}), 0);
  EXPECT_EQ(s.fake.terminal.data.find("\r\n2026-12-16,"), std::string::npos);
  EXPECT_NE(s.fake.terminal.data.find("\r\n2026-12-17,"), std::string::npos);
  // --station does the same as -C. The page's path is relative, so it too is taken from the
  // station folder.
  EXPECT_EQ(s.Run({"--station", "station", "--html=index.html"}), 0);
  EXPECT_TRUE(s.fake.files.Has("station/index.html"));
  EXPECT_FALSE(s.fake.files.Has("index.html"));
  // A folder that is not there stops it before any file is read.
  Station t;
  EXPECT_EQ(t.Run({"--export=csv", "--station", "nowhere"}), kExitStopped);
  EXPECT_EQ(t.fake.terminal.data, "");
  EXPECT_NE(t.fake.terminal.diagnostics.find("Cannot work in the station folder \"nowhere\""),
            std::string::npos);
}

TEST(Main, HandsTheExportOptionsOnBeforeTheDaysRun) {
  Station s;
  EXPECT_EQ(Main(s.fake.platform, {"--export=json"}), 0);
  // rfind with position 0 can match at the start only, which makes this a test of the prefix.
  EXPECT_EQ(s.fake.terminal.data.rfind("[\n{\"date\":\"2026-12-16\"", 0), 0u);
  EXPECT_EQ(s.fake.terminal.text, "");  // no banner: no day's run
}

}  // namespace
}  // namespace qv
