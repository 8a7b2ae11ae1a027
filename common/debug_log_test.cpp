/*
 * Checks what DebugLog leaves in its two files on a fake platform: lines and shots are appended, a
 * switch that is off leaves no file, and a failed create or write throws nothing. NumberedPage
 * builds a screen page and ExpectedShot the text it must give, so the shot tests compare whole
 * files byte for byte.
 */
#include "common/debug_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_platform.h"

namespace qv {
namespace {

TEST(DebugLog, AppendsLinesOnlyWhenOn) {
  FakePlatform fake;
  // Screen shots are on here, so this also shows that they don't switch the notes on.
  DebugLog(fake.files, false, true).Note("Main: Opening LogFile for read ...");
  EXPECT_FALSE(fake.files.Has(kDebugLogFile));

  DebugLog journal(fake.files, true, false);
  journal.Note("first");
  // Bytes above 0x7F must reach the file unchanged.
  journal.Note("\x8D\xA0\xA9\xA4\xA5\xAD");
  EXPECT_EQ(fake.files.Get(kDebugLogFile), "first\r\n\x8D\xA0\xA9\xA4\xA5\xAD\r\n");
}

TEST(DebugLog, KeepsEarlierRuns) {
  FakePlatform fake;
  fake.files.Put(kDebugLogFile, "=---====----====----====\r\nold\r\n");
  DebugLog(fake.files, true, false).Note("=---====----====----====");
  EXPECT_EQ(fake.files.Get(kDebugLogFile),
            "=---====----====----====\r\nold\r\n=---====----====----====\r\n");
}

TEST(DebugLog, ALineThatCannotBeWrittenIsLost) {
  FakePlatform fake;
  DebugLog journal(fake.files, true, false);
  fake.files.FailOn("create", 1, 28);
  EXPECT_NO_THROW(journal.Note("lost"));
  // With the file in place the append opens, so the next failure hits the write instead of the
  // create.
  fake.files.Put(kDebugLogFile, "");
  fake.files.FailOn("write", 1, 28);
  EXPECT_NO_THROW(journal.Note("lost too"));
  journal.Note("kept");
  EXPECT_EQ(fake.files.Get(kDebugLogFile), "kept\r\n");
}

// A page whose every character byte tells its position: rows hold letters by
// row, the 48 characters of the tail are digits.
TextPage NumberedPage(char first_row_letter) {
  TextPage page;
  for (int row = 0; row < TextPage::kRows; ++row) {
    for (int col = 0; col < TextPage::kColumns; ++col) {
      page.bytes[(row * TextPage::kColumns + col) * 2] =
          static_cast<uint8_t>(first_row_letter + row);
      // A colour byte, which must not turn up in the shot.
      page.bytes[(row * TextPage::kColumns + col) * 2 + 1] = 0x1F;
    }
  }
  // The tail starts after 25 rows of 160 bytes; byte 4022 is its character 11 and holds '1'.
  for (size_t i = 4000; i < TextPage::kBytes; i += 2) {
    page.bytes[i] = static_cast<uint8_t>('0' + (i - 4000) / 2 % 10);
    page.bytes[i + 1] = 0x07;
  }
  // The cursor position, where the console's next Write lands once the page is restored.
  page.column = 17;
  page.row = 4;
  return page;
}

std::string ExpectedShot(char first_row_letter) {
  std::string shot;
  for (int row = 0; row < TextPage::kRows; ++row) {
    shot += std::string(TextPage::kColumns, static_cast<char>(first_row_letter + row)) + "\r\n";
  }
  for (int i = 0; i < 48; ++i) shot += static_cast<char>('0' + i % 10);
  return shot;
}

TEST(ScreenShot, ShotsFollowOneAnother) {
  FakePlatform fake;
  DebugLog journal(fake.files, false, true);
  journal.Shot(NumberedPage('A'));
  EXPECT_EQ(fake.files.Get(kScreenShotFile), ExpectedShot('A'));

  fake.console.RestorePage(NumberedPage('a'));
  fake.console.Write("\xFE output");
  journal.Shot(fake.console.Page());
  std::string second = ExpectedShot('a');
  // Each row takes 82 characters with its line end, so row 4, column 17 is at 345; the written
  // text is 8 characters long.
  second.replace(4 * 82 + 17, 8, "\xFE output");
  EXPECT_EQ(fake.files.Get(kScreenShotFile), ExpectedShot('A') + second);
}

TEST(ScreenShot, OffTakesNoShot) {
  FakePlatform fake;
  DebugLog(fake.files, true, false).Shot(NumberedPage('A'));
  EXPECT_FALSE(fake.files.Has(kScreenShotFile));
}

TEST(ScreenShot, ALostShotIsNoFailure) {
  FakePlatform fake;
  fake.files.FailOn("create", 1, 13);
  EXPECT_NO_THROW(DebugLog(fake.files, false, true).Shot(NumberedPage('A')));
  EXPECT_FALSE(fake.files.Has(kScreenShotFile));
}

}  // namespace
}  // namespace qv
