// Cutting under file failures: whichever operation fails, the log and the
// archive hold their old or their cut content, and a clean re-run cuts them
// as a run without faults does.
#include <gtest/gtest.h>

#include "common/journal.h"
#include "stat/run/purge.h"
#include "tests/support/fault_sweep.h"

namespace qv {
namespace {

std::string NumberedLines(const std::string& stem, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += stem + " " + std::to_string(i) + "\r\n";
  return text;
}

TEST(PurgeFaults, EveryFailureLeavesOldOrCutFiles) {
  testing::Sweep sweep;
  sweep.setup = [](FakePlatform& fake) {
    fake.files.Put("tmail.log", NumberedLines("22/12 10:00:00 a log line", 300));
    std::string archive;
    for (int day = 1; day <= 6; ++day) {
      archive += "Sessions archive of day " + std::to_string(day) + "\r\n" +
                 NumberedLines("session line", 40);
    }
    fake.files.Put("logs/archive.log", archive);
    // Left by a cut that was killed.
    fake.files.Put("$$$$$$$.$$$", "stale");
    fake.files.Put("logs/$$$$$$$.$$$", "stale");
  };
  sweep.run = [](FakePlatform& fake) {
    SilentJournal journal;
    PurgeAFile(fake.platform, journal, "tmail.log", 4000);
    PurgeAFile(fake.platform, journal, "logs\\archive.log", 3000, kArchiveCut);
    return 0;
  };
  sweep.watched = {"tmail.log", "logs/archive.log"};
  const testing::SweepFigures figures = testing::SweepFaults(sweep);
  EXPECT_GT(figures.points, 0);
  EXPECT_EQ(figures.files_intact, figures.files_checked);
  EXPECT_EQ(figures.reruns, figures.points);
  EXPECT_EQ(figures.reruns_same, figures.reruns);
  RecordProperty("fault_points", figures.points);
}

}  // namespace
}  // namespace qv
