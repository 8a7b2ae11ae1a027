/*
 * Compares the whole drawn busy graph, labels and axis included, with a picture built from 15
 * strings of cells. Each test sets seconds per half hour in the day log, and Draw passes them
 * through SpillOver before the band sees them. The expected rows are listed top first, so index i
 * stands for the band's row 15 - i. SpillOver is also checked directly, without drawing.
 */
#include <gtest/gtest.h>

#include "stat/bands/band_test_support.h"
#include "stat/bands/bands.h"

namespace qv {
namespace {

// Kept as readable UTF-8 and converted by Cp when the picture is built, because the band writes
// code page 866 bytes. Index 4 is row 11, index 7 is row 8 and index 14 is row 1.
const char* const kLabels[15] = {"   100% │", "        │", "        │", "        │", "> 0.707 │",
                                 "        │", "        │", "    50% │", "        │", "        │",
                                 "        │", "        │", "        │", "        │", "     0% │"};

// The whole picture from its 15 rows of cells, top row first.
std::string Picture(const std::vector<std::string>& rows) {
  std::string picture;
  for (size_t i = 0; i < 15; ++i) picture += Cp(kLabels[i]) + rows[i] + "\r\n";
  picture += Cp("       ─┼────────────────────────────────────────────────") + "\r\n";
  // The last line has no line end, because the band leaves it open for the rest of the template
  // line.
  picture += Cp("        │00  02  04  06  08  10  12  14  16  18  20  22  ");
  return picture;
}

// 48 cells with `used` marked at the given 0-based slots.
std::string Cells(std::initializer_list<int> slots, char used = '*', char free = '.') {
  std::string cells(48, free);
  for (int slot : slots) cells[slot] = used;
  return cells;
}

class BusyGraphBandTest : public ::testing::Test {
 protected:
  // The graph of the day's half hours, as the engine hands them to the band.
  void Draw() { BusyGraphBand(SpillOver(t.day.BusySeconds), t.settings, t.report); }

  // The marks match the defaults of Cells, so most expected rows need only their slots.
  BusyGraphBandTest() {
    t.settings.BusyGraph_UsedChar.assign(1, '*');
    t.settings.BusyGraph_NotUsedChar.assign(1, '.');
  }
  BandRun t;
};

TEST_F(BusyGraphBandTest, ADayWithoutSessions) {
  Draw();
  EXPECT_EQ(t.Report(), Picture(std::vector<std::string>(15, Cells({}))));
}

// 60 seconds is half of the 120 a row stands for, so only the special rule for row 1 marks the
// cell.
TEST_F(BusyGraphBandTest, AnyTimeAtAllMarksTheBottomRow) {
  t.day.BusySeconds[0] = 60;  // a minute from 00:10
  std::vector<std::string> rows(15, Cells({}));
  rows[14] = Cells({0});
  Draw();
  EXPECT_EQ(t.Report(), Picture(rows));
}

// Of the 3000 seconds, 1800 stay in slot 20 and fill all 15 rows, and 1200 move to slot 21 and
// reach row 10, which is index 5.
TEST_F(BusyGraphBandTest, ALongSessionSpillsIntoTheNextHalfHour) {
  t.day.BusySeconds[20] = 3000;  // 50 minutes from 10:20
  std::vector<std::string> rows(15, Cells({20}));
  for (size_t row = 5; row < 15; ++row) rows[row] = Cells({20, 21});
  Draw();
  EXPECT_EQ(t.Report(), Picture(rows));
  const HalfHourSeconds spilled = SpillOver(t.day.BusySeconds);
  EXPECT_EQ(spilled[20], 1800);
  EXPECT_EQ(spilled[21], 1200);
  // The capped values spill no further.
  EXPECT_EQ(SpillOver(spilled), spilled);
}

// 960 / 120 is exactly 8 and marks row 8, index 7. One second less falls short of it and stops at
// row 7, index 8.
TEST_F(BusyGraphBandTest, HalfAnHourReachesTheFiftyPerCentRowAndNoHigher) {
  t.day.BusySeconds[5] = 960;
  t.day.BusySeconds[6] = 959;
  std::vector<std::string> rows(15, Cells({}));
  rows[7] = Cells({5});
  for (size_t row = 8; row < 15; ++row) rows[row] = Cells({5, 6});
  Draw();
  EXPECT_EQ(t.Report(), Picture(rows));
}

// Slot 46 keeps 1800 of 4000 and passes on 2200. Slot 47 keeps 1800 of those, and the last 400
// have no slot to go to.
TEST(SpillOver, TimePastTheLastHalfHourIsDropped) {
  HalfHourSeconds busy{};
  busy[46] = 4000;
  HalfHourSeconds expected{};
  expected[46] = 1800;
  expected[47] = 1800;
  EXPECT_EQ(SpillOver(busy), expected);
}

// The empty mark builds empty rows, so even the full slot 3 has no cell to be drawn in.
TEST_F(BusyGraphBandTest, WithoutANotUsedMarkTheRowsShowOnlyTheirLabels) {
  t.settings.BusyGraph_NotUsedChar = "";
  t.day.BusySeconds[3] = 1800;
  Draw();
  EXPECT_EQ(t.Report(), Picture(std::vector<std::string>(15, "")));
}

TEST_F(BusyGraphBandTest, WithoutAUsedMarkReachedCellsShowAHash) {
  t.settings.BusyGraph_UsedChar = "";
  t.day.BusySeconds[47] = 1;
  std::vector<std::string> rows(15, Cells({}));
  rows[14] = Cells({47}, '#');
  Draw();
  EXPECT_EQ(t.Report(), Picture(rows));
}

}  // namespace
}  // namespace qv
