/*
 * Runs the check against a fake platform holding one file: the empty name and the file's folder
 * pass, a missing name and the file itself throw.
 */
#include "common/station_folder_check.h"

#include <gtest/gtest.h>

#include "common/stop_error.h"
#include "platform/fake_platform.h"

namespace qv {
namespace {

TEST(CheckStationFolder, OnlyAFolderToWorkInPasses) {
  FakePlatform fake;
  fake.files.Put("station/Quorvik.ini", "");
  EXPECT_NO_THROW(CheckStationFolder(fake.platform, ""));
  EXPECT_NO_THROW(CheckStationFolder(fake.platform, "station"));
  for (const char* folder : {"nowhere", "station/Quorvik.ini"}) {
    SCOPED_TRACE(folder);
    EXPECT_THROW(CheckStationFolder(fake.platform, folder), StopError);
  }
}

}  // namespace
}  // namespace qv
