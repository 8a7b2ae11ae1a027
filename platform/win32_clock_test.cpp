#include <gtest/gtest.h>
#include <windows.h>

#include "platform/host.h"
#include "platform/platform_test_support.h"

namespace qv {
namespace {

class Win32Clock : public ::testing::Test {
 protected:
  void TearDown() override { SetEnvironmentVariableW(L"QUORVIK_DATE", nullptr); }
  std::unique_ptr<Processes> processes = MakeHostProcesses();
  std::unique_ptr<Clock> clock = MakeHostClock(*processes);
};

TEST_F(Win32Clock, QuorvikDateFixesTheDay) {
  SetEnvironmentVariableW(L"QUORVIK_DATE", L"2024-02-29");
  EXPECT_EQ(clock->Today(), (Date{2024, 2, 29, 4}));  // a Thursday
  for (const wchar_t* bad : {L"2023-02-29", L"29.02.2024", L"2024-02-29 "}) {
    SetEnvironmentVariableW(L"QUORVIK_DATE", bad);
    EXPECT_FALSE(clock->Today());
  }
}

TEST_F(Win32Clock, SystemDateWhenUnsetOrEmpty) {
  for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), L""}) {
    SetEnvironmentVariableW(L"QUORVIK_DATE", value);
    const std::optional<Date> today = clock->Today();
    ASSERT_TRUE(today);
    EXPECT_GE(today->Year, 2024);
    EXPECT_EQ(today->DayOfWeek, DayOfWeekOf(today->Year, today->Month, today->Day));
  }
}

TEST(Win32Drives, ExistingLettersFromCOnwardWithTheirSpace) {
  const std::vector<DriveSpace> drives = MakeHostDrives()->List();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives[0].letter, 'C');  // the system drive, under Wine too
  char last = 'B';
  for (const DriveSpace& drive : drives) {
    SCOPED_TRACE(drive.letter);
    EXPECT_GT(drive.letter, last);
    EXPECT_LE(drive.letter, 'Z');
    EXPECT_EQ(drive.folder, "");  // the letter is the drive's name
    last = drive.letter;
  }
  EXPECT_GT(drives[0].free_bytes, 0);
  EXPECT_GE(drives[0].total_bytes, drives[0].free_bytes);
}

}  // namespace
}  // namespace qv
