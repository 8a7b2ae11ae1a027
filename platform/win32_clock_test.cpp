#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <windows.h>

#include "platform/host.h"
#include "platform/platform_test_support.h"

namespace qv {
namespace {

class Win32Clock : public ::testing::Test {
 protected:
  // The variable belongs to the whole process, so a value left set would reach later tests.
  void TearDown() override { SetEnvironmentVariableW(L"QUORVIK_DATE", nullptr); }
  std::unique_ptr<Processes> processes = MakeHostProcesses();
  // Declared after processes because members are built in order and this one needs *processes.
  std::unique_ptr<Clock> clock = MakeHostClock(*processes);
};

TEST_F(Win32Clock, QuorvikDateFixesTheDay) {
  SetEnvironmentVariableW(L"QUORVIK_DATE", L"2024-02-29");
  EXPECT_EQ(clock->Today(), (Date{2024, 2, 29, 4}));  // a Thursday
  // A day outside a leap year, another notation and a trailing space each give no day, not the
  // system's.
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

// The C runtime takes the zone from TZ ("NAME[+|-]H[:MM][DST]", west of
// Greenwich positive) where it is set, else from the system's settings,
// which a test cannot set; a zone with a summer name keeps the runtime's
// own summer rules, which Wine need not share, so only fixed zones count.
TEST_F(Win32Clock, LocalTimeOfAUtcMomentFollowsTheZoneOfTz) {
  const int64_t winter = DaysFromCivil(2026, 12, 22) * 86400 + 21 * 3600 + 30 * 60;
  const struct {
    const char* zone;
    int64_t offset;
  } cases[] = {
      {"UTC0", 0},
      {"MSK-3", 3 * 3600},  // past midnight there: the next day
      {"EST5", -5 * 3600},
      {"IST-5:30", 5 * 3600 + 30 * 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ASSERT_EQ(_putenv_s("TZ", c.zone), 0);
    _tzset();
    EXPECT_EQ(clock->LocalSeconds(winter), winter + c.offset);
  }
  // A moment the runtime cannot convert (before 1970, after 3000) stays UTC.
  ASSERT_EQ(_putenv_s("TZ", "MSK-3"), 0);
  _tzset();
  const int64_t after_3000 = DaysFromCivil(3001, 1, 2) * 86400;
  for (const int64_t moment : {int64_t{-86400}, after_3000}) {
    EXPECT_EQ(clock->LocalSeconds(moment), moment);
  }
  _putenv_s("TZ", "");
  _tzset();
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
