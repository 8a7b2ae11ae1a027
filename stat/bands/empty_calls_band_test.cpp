/*
 * Runs the empty calls band over a small template and checks both the report and where the reader
 * stops.
 */
#include <gtest/gtest.h>

#include "stat/bands/band_test_support.h"
#include "stat/bands/bands.h"

namespace qv {
namespace {

// The count 1234 is wider than its field of 3 and is printed whole. "@Time()" is no column here
// and vanishes, and the blank template line writes nothing.
TEST(EmptyCallsBand, OneBlockPerAddressInTableOrder) {
  BandRun t;
  t.settings.Digits_Divider.assign(1, '.');
  t.day.EmptyCalls = {{"2:5020/1.1", 3}, {"2:5020/1", 1234}};
  auto reader = t.Template(
      "@Address(12,r)@EmptyCalls(3,l) call(s)@Time()\r\n"
      "\r\n-\r\n@/EmptyCallsBand\r\nafter\r\n");
  EmptyCallsBand(*reader, t.day, t.report);
  EXPECT_EQ(t.Report(), "2:5020/1.1    3 call(s)\r\n-\r\n2:5020/1    1234 call(s)\r\n-\r\n");
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

TEST(EmptyCallsBand, ADayWithoutEmptyCallsConsumesTheSection) {
  BandRun t;
  auto reader = t.Template("@Address()\r\n@/EmptyCallsBand\r\nafter\r\n");
  EmptyCallsBand(*reader, t.day, t.report);
  EXPECT_EQ(t.Report(), "");
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

}  // namespace
}  // namespace qv
