/*
 * Checks what DebugLog appends to "debug.log", and what SaveScreen and RestoreScreen do to the
 * console page and "scrshot.dat". Each test makes its own FakePlatform and a Run over it, so no
 * file, page or setting carries over. The screen tests save a page, overwrite it as a started
 * program would, restore it, and compare the page, the cursor and the shots.
 */
#include "stat/run/debug_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_platform.h"
#include "stat/run/run.h"

namespace qv {
namespace {

TEST(DebugLog, AppendsLinesOnlyWhenOn) {
  FakePlatform fake;
  qv::Run run(fake.platform);
  DebugLog(run, "Main: Opening LogFile for read ...");
  EXPECT_FALSE(fake.files.Has("debug.log"));

  run.settings.Debug = true;
  DebugLog(run, "first");
  // Bytes above 0x7F have to reach the file unchanged, with only "\r\n" added.
  DebugLog(run, "\x8D\xA0\xA9\xA4\xA5\xAD");
  EXPECT_EQ(fake.files.Get("debug.log"), "first\r\n\x8D\xA0\xA9\xA4\xA5\xAD\r\n");
}

TEST(DebugLog, KeepsEarlierRuns) {
  FakePlatform fake;
  fake.files.Put("debug.log", "=---====----====----====\r\nold\r\n");
  qv::Run run(fake.platform);
  run.settings.Debug = true;
  DebugLog(run, "=---====----====----====");
  EXPECT_EQ(fake.files.Get("debug.log"),
            "=---====----====----====\r\nold\r\n=---====----====----====\r\n");
}

TEST(DebugLog, ALineThatCannotBeWrittenIsLost) {
  FakePlatform fake;
  qv::Run run(fake.platform);
  run.settings.Debug = true;
  // With no "debug.log" yet, the append has to create it and fails there; the empty file put below
  // moves the second failure to the write.
  fake.files.FailOn("create", 1, 28);
  EXPECT_NO_THROW(DebugLog(run, "lost"));
  fake.files.Put("debug.log", "");
  fake.files.FailOn("write", 1, 28);
  EXPECT_NO_THROW(DebugLog(run, "lost too"));
  // A lost line must not silence the log: the next one is written again.
  DebugLog(run, "kept");
  EXPECT_EQ(fake.files.Get("debug.log"), "kept\r\n");
}

// A page whose every character byte tells its position: rows hold letters by
// row, the 48 characters of the tail are digits.
TextPage NumberedPage(char first_row_letter) {
  TextPage page;
  for (int row = 0; row < TextPage::kRows; ++row) {
    for (int col = 0; col < TextPage::kColumns; ++col) {
      // A cell is two bytes, the character and then its attribute, so row 1, column 0 starts at
      // byte 160.
      page.bytes[(row * TextPage::kColumns + col) * 2] =
          static_cast<uint8_t>(first_row_letter + row);
      page.bytes[(row * TextPage::kColumns + col) * 2 + 1] = 0x1F;
    }
  }
  // 25 rows of 80 cells fill 4000 bytes; the rest of the page is 48 more cells.
  for (size_t i = 4000; i < TextPage::kBytes; i += 2) {
    page.bytes[i] = static_cast<uint8_t>('0' + (i - 4000) / 2 % 10);
    page.bytes[i + 1] = 0x07;
  }
  page.column = 17;
  page.row = 4;
  return page;
}

std::string ExpectedShot(char first_row_letter) {
  std::string shot;
  for (int row = 0; row < TextPage::kRows; ++row) {
    // A shot leaves the attributes out and ends each row with CR LF; the tail gets no line end, so
    // the next shot follows directly.
    shot += std::string(TextPage::kColumns, static_cast<char>(first_row_letter + row)) + "\r\n";
  }
  for (int i = 0; i < 48; ++i) shot += static_cast<char>('0' + i % 10);
  return shot;
}

TEST(ScreenShot, ShotsFollowOneAnotherAndTheScreenComesBack) {
  FakePlatform fake;
  qv::Run run(fake.platform);
  run.settings.ScreenShot = true;
  const TextPage ours = NumberedPage('a');
  fake.console.RestorePage(ours);
  SaveScreen(run);

  fake.console.RestorePage(NumberedPage('A'));  // what the started program left
  RestoreScreen(run);
  EXPECT_EQ(fake.console.Page().bytes, ours.bytes);
  EXPECT_EQ(fake.console.Page().column, 17);
  EXPECT_EQ(fake.console.Page().row, 4);
  EXPECT_EQ(fake.files.Get("scrshot.dat"), ExpectedShot('A'));

  fake.console.Write("\xFE output");
  // One SaveScreen serves two restores, so restoring must not use up the kept page.
  RestoreScreen(run);
  std::string second = ExpectedShot('a');
  // A row takes 82 bytes in the shot, so the restored cursor at row 4, column 17 is byte 345,
  // where the 8 written bytes begin.
  second.replace(4 * 82 + 17, 8, "\xFE output");
  EXPECT_EQ(fake.files.Get("scrshot.dat"), ExpectedShot('A') + second);
  EXPECT_EQ(fake.console.Page().bytes, ours.bytes);
}

TEST(ScreenShot, OffTakesNoShotButRestores) {
  FakePlatform fake;
  qv::Run run(fake.platform);
  fake.console.Write("before");
  SaveScreen(run);
  fake.console.LineEnd();
  fake.console.Write("program output");
  RestoreScreen(run);
  EXPECT_FALSE(fake.files.Has("scrshot.dat"));
  EXPECT_EQ(fake.console.Page().RowText(0).substr(0, 6), "before");
  EXPECT_EQ(fake.console.Page().RowText(1), std::string(80, ' '));
  EXPECT_EQ(fake.console.Page().column, 6);
  EXPECT_EQ(fake.console.Page().row, 0);
}

TEST(ScreenShot, ALostShotStillRestores) {
  FakePlatform fake;
  qv::Run run(fake.platform);
  run.settings.ScreenShot = true;
  SaveScreen(run);
  fake.console.Write("program output");
  fake.files.FailOn("create", 1, 13);
  EXPECT_NO_THROW(RestoreScreen(run));
  EXPECT_EQ(fake.console.Page().column, 0);
  EXPECT_NE(fake.console.Page().RowText(0).substr(0, 7), "program");
}

}  // namespace
}  // namespace qv
