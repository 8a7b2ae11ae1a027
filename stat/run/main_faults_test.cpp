// A whole run of the example station under file failures: whichever file
// operation fails, every file the run rewrites or appends holds its old or
// its new content, and a clean re-run reaches the files of a run without
// faults.
#include <gtest/gtest.h>

#include "common/exit_status.h"
#include "stat/archive/statistics.h"
#include "stat/bands/notify_file.h"
#include "stat/run/main_sequence.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

TEST(MainFaults, EveryFailureLeavesOldOrNewStationFiles) {
  testing::Sweep sweep;
  sweep.setup = [](FakePlatform& fake) {
    testing::LoadStation(fake.files, "examples/station");
    // The cutting station's settings and archive, with limits that cut both
    // files but keep the working day and every whole day block, so that a
    // re-run after a fault late in the run has the same data to report.
    testing::LoadStation(fake.files, "tests/stations/cutting/overlay");
    std::string settings = fake.files.Get("Quorvik.ini");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"LogFile_Size_Limit: 3000",
                                              "LogFile_Size_Limit: 4200"},
          {"ArchiveFile_Size_Limit: 10000", "ArchiveFile_Size_Limit: 29800"}}) {
      const size_t at = settings.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      settings.replace(at, from.size(), to);
    }
    fake.files.Put("Quorvik.ini", settings);
    fake.clock.Set(Date{2026, 12, 22, 2});
  };
  sweep.run = [](FakePlatform& fake) { return Main(fake.platform, {}); };
  // The day's block in the archive before the cut, and the log before it.
  sweep.intermediate.push_back([](FakePlatform& fake) {
    std::string settings = fake.files.Get("Quorvik.ini");
    for (const char* key : {"Purge_LogFile: Yes", "Purge_ArchiveFile: Yes"}) {
      const size_t at = settings.find(key);
      ASSERT_NE(at, std::string::npos) << key;
      settings.replace(at, std::string(key).size(),
                       std::string(key, std::string(key).find(':')) + ": No");
    }
    fake.files.Put("Quorvik.ini", settings);
    Main(fake.platform, {});
  });
  // A run that stopped is run again; one that went on to its end is whole,
  // and a further run of the day would add its money again.
  sweep.rerun_wanted = [](const FakePlatform& fake) {
    return !fake.files.Has(kMoneyFile) || fake.files.Has(kMoneyDayFile);
  };
  // A run stopped after it started a posting program and before it noted the
  // program's end leaves a report that may not have reached its area: the
  // re-run says so and ends with failures, and the operator posts it again.
  sweep.rerun = [](FakePlatform& fake) {
    fake.terminal.text.clear();
    const int status = Main(fake.platform, {});
    if (status != kExitFinishedWithFailures ||
        fake.terminal.text.find("may not have reached") == std::string::npos) {
      return status;
    }
    return Main(fake.platform, {"--repost"});
  };
  sweep.degradable = {"report_en.txt", "report_ru.txt"};
  sweep.went_on_statuses = {0, kExitFinishedWithFailures};
  // "notify.log" is replaced whole once for each watched station; a run that
  // stops between two leaves each entry old or new.
  sweep.between = [](const std::string& path, const std::string& now, const std::string& old_file,
                     const std::string& new_text) {
    // A station's first file starts from free entries.
    const std::string old_text = old_file.empty() ? std::string(kNotifyFileSize, '\0') : old_file;
    if (path != kNotifyFileName || now.size() != kNotifyFileSize) return false;
    if (old_text.size() != kNotifyFileSize || new_text.size() != kNotifyFileSize) return false;
    for (size_t at = 0; at < kNotifyFileSize; at += kNotifyEntrySize) {
      const std::string_view entry = std::string_view(now).substr(at, kNotifyEntrySize);
      if (entry != std::string_view(old_text).substr(at, kNotifyEntrySize) &&
          entry != std::string_view(new_text).substr(at, kNotifyEntrySize)) {
        return false;
      }
    }
    return true;
  };
  sweep.watched = {"archive.log",   "notify.log",    "Quorvik.$$", "tmail.log",
                   "report_en.txt", "report_ru.txt", "Quorvik.ini"};
  {
    FakePlatform clean;
    sweep.setup(clean);
    ASSERT_EQ(Main(clean.platform, {}), 0) << clean.terminal.text;
    EXPECT_NE(clean.terminal.text.find("tmail.log\" . . . done"), std::string::npos);
    EXPECT_NE(clean.terminal.text.find("archive.log\" . . . done"), std::string::npos);
    EXPECT_LT(clean.files.Get("archive.log").size(), 29800u);
  }
  const testing::SweepFigures figures = testing::SweepFaults(sweep);
  EXPECT_GT(figures.points, 0);
  // A run that handled a fault and went on may show less in its report (a
  // station's silent day when notify.log could not be rewritten); nothing
  // else.
  EXPECT_EQ(figures.files_intact + figures.files_degraded, figures.files_checked);
  std::string degraded;
  for (const std::string& point : figures.degraded_by) degraded += point + "; ";
  RecordProperty("degraded_by", degraded);
  // Every run that stopped was run again, and so was one that ended with
  // failures and left its day open.
  EXPECT_GE(figures.reruns, figures.points - figures.went_on);
  EXPECT_EQ(figures.reruns_same, figures.reruns);
  RecordProperty("fault_points", figures.points);
  RecordProperty("went_on", figures.went_on);
  RecordProperty("files_degraded", figures.files_degraded);
  RecordProperty("files_checked", figures.files_checked);
  RecordProperty("reruns", figures.reruns);
}

}  // namespace
}  // namespace qv
