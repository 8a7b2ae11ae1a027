// qv_u under file failures: whichever operation fails, the settings file and
// the old version's files are whole (old or upgraded), and running qv_u
// again reaches the files of an upgrade without faults.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/fault_sweep.h"
#include "upgrade/upgrade.h"

namespace qv {
namespace {

std::string ExampleSettings() {
  std::ifstream in(std::string(QUORVIK_SOURCE_DIR) + "/examples/upgrade/Quorvik.ini",
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(UpgradeFaults, EveryFailureLeavesWholeSettings) {
  const std::string settings = ExampleSettings();
  ASSERT_FALSE(settings.empty());
  for (const char* name : {"Quorvik.Ini", "conf/MY.INI"}) {
    SCOPED_TRACE(name);
    testing::Sweep sweep;
    sweep.setup = [&](FakePlatform& fake) {
      fake.files.Put(name, settings);
      fake.files.Put("quorvik.log", "old log\r\n");
      fake.files.Put("english.set", "old set\r\n");
      fake.files.Put("quorvik.new", "left by a killed upgrade");
    };
    sweep.run = [&](FakePlatform& fake) { return UpgradeMain(fake.platform, {name}); };
    sweep.watched = {name, "quorvik.log", "english.set"};
    // Upgraded settings need no second upgrade (which would add an empty
    // line before the new settings again).
    sweep.rerun_wanted = [&](const FakePlatform& fake) { return fake.files.Get(name) == settings; };
    const testing::SweepFigures figures = testing::SweepFaults(sweep);
    EXPECT_GT(figures.points, 0);
    EXPECT_EQ(figures.files_intact, figures.files_checked);
    EXPECT_GT(figures.reruns, 0);
    EXPECT_EQ(figures.reruns_same, figures.reruns);
    RecordProperty(std::string("fault_points_") + (name[0] == 'c' ? "folder" : "default"),
                   figures.points);
  }
}

}  // namespace
}  // namespace qv
