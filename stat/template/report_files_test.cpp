/*
 * Runs short templates through the engine on a fake platform and checks which files, hints and
 * debug notes they leave. Most cases look at the end of a run, when a report left open has been
 * closed and renamed into place; one stops the run midway and calls Abandon itself.
 */
#include "stat/template/report_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "common/messages.h"
#include "common/stop_error_test_support.h"
#include "stat/template/engine.h"
#include "stat/template/engine_test_support.h"

namespace qv {
namespace {

using ReportFilesTest = template_test::EngineTest;

TEST_F(ReportFilesTest, FileNameWithoutArgumentStops) {
  EXPECT_TRUE(testing::StopShown(fake.console, [&] { RunTemplate("@FileName()\r\n"); }));
  EXPECT_NE(fake.terminal.text.find("Error: Invalid file name in template"), std::string::npos);
}

TEST_F(ReportFilesTest, OpenFileWithoutNameStops) {
  EXPECT_TRUE(testing::StopShown(fake.console, [&] { RunTemplate("@OpenFile()\r\n"); }));
  EXPECT_NE(fake.terminal.text.find("Error: Unable to open unnamed file"), std::string::npos);
}

// The second @OpenFile closes the first writer without renaming its file and creates the temporary
// file afresh, so "first" never reaches r.txt.
TEST_F(ReportFilesTest, OpenFileTruncatesAndReopens) {
  fake.files.Put("r.txt", "old contents\r\n");
  RunTemplate("@FileName(r.txt)@OpenFile()\r\nfirst\r\n@OpenFile()\r\nsecond\r\n");
  EXPECT_EQ(fake.files.Get("r.txt"), "second\r\n");
}

// Naming b.txt closes a.txt but opens nothing, so the line before the next @OpenFile meets Write
// with no open report.
TEST_F(ReportFilesTest, NamingAnotherFileFinishesTheOpenOne) {
  RunTemplate(
      "@FileName(a.txt)@OpenFile()\r\nfor a\r\n@FileName(b.txt)\r\ndropped\r\n"
      "@OpenFile()\r\nfor b\r\n");
  EXPECT_EQ(fake.files.Get("a.txt"), "for a\r\n");
  EXPECT_EQ(fake.files.Get("b.txt"), "for b\r\n");
}

// Each fault strikes a different step between Open and the rename, and all must end alike: old
// text kept, a hint shown, no temporary file.
TEST_F(ReportFilesTest, AReportIsReplacedWholeOrNotAtAll) {
  const struct {
    const char* operation;
    int nth;
  } faults[] = {{"write", 1}, {"sync", 1}, {"close", 1}, {"rename", 1}, {"create", 1}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.operation);
    FakePlatform station;
    SilentJournal quiet;
    NotifyFile store(station.files, station.console, quiet);
    settings.Template_FileName = "t.tpl";
    station.files.Put("r.txt", "yesterday's report\r\n");
    station.files.Put("t.tpl",
                      "@FileName(r.txt)@OpenFile()\r\nline one\r\nline two\r\n@CloseFile()\r\n");
    station.files.FailOn(f.operation, f.nth, ENOSPC);
    TemplateEngine(inputs, station.platform, quiet, store);
    // Proves that the run did reach the failing operation; otherwise the checks below would pass
    // for nothing.
    EXPECT_FALSE(station.files.FaultPending(f.operation));
    EXPECT_EQ(station.files.Get("r.txt"), "yesterday's report\r\n");
    EXPECT_NE(station.terminal.text.find("report file \"r.txt\""), std::string::npos);
    EXPECT_EQ(station.files.Files().size(), 2u);  // nothing half written left about
  }
}

// Name throws on the missing argument before it closes anything, so the report is still open when
// Abandon drops it.
TEST_F(ReportFilesTest, AReportCutOffByAFailureIsDropped) {
  fake.files.Put("r.txt", "yesterday's report\r\n");
  fake.files.Put("t.tpl", "@FileName(r.txt)@OpenFile()\r\nline one\r\n@FileName()\r\n");
  EXPECT_TRUE(testing::StopShown(fake.console, [&] { qv::RunTemplate(engine, "t.tpl"); }));
  engine.report.Abandon();
  EXPECT_EQ(fake.files.Get("r.txt"), "yesterday's report\r\n");
  EXPECT_FALSE(fake.files.Has("r.txt.$$$"));
  EXPECT_FALSE(engine.report.IsOpen());
}

TEST_F(ReportFilesTest, EraseFollowsTheSetting) {
  settings.Debug = true;
  const auto erasings = [this] {
    const auto lines = DebugLines();
    return std::count(lines.begin(), lines.end(), kNoteReportErase);
  };
  RunTemplate("@FileName(r.txt)@OpenFile()\r\nx\r\n@CloseFile()@EraseFile()\r\n");
  EXPECT_FALSE(fake.files.Has("r.txt"));
  EXPECT_EQ(erasings(), 1);

  // With the setting off the file stays and the count of erase notes does not grow.
  settings.Erase_Statistics = false;
  RunTemplate("@FileName(r.txt)@OpenFile()\r\nx\r\n@CloseFile()@EraseFile()\r\n");
  EXPECT_EQ(fake.files.Get("r.txt"), "x\r\n");
  EXPECT_EQ(erasings(), 1);
}

// Erase first closes the open report, then removes it; the second @EraseFile finds no file and
// must stay silent.
TEST_F(ReportFilesTest, EraseOfAnOpenReportDropsTheRest) {
  RunTemplate("@FileName(r.txt)@OpenFile()\r\nx\r\n@EraseFile()\r\nafter\r\n@EraseFile()\r\n");
  EXPECT_FALSE(fake.files.Has("r.txt"));
  EXPECT_FALSE(engine.report.IsOpen());
  EXPECT_EQ(fake.terminal.text, "");
}

}  // namespace
}  // namespace qv
