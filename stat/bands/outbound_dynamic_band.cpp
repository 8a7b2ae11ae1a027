/*
 * Draws the day's outbound change as a bar growing left or right from a centre axis, by rounding
 * the percentage, scaling it to at most 20 cells a side and writing the lines to the sink.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/text.h"
#include "stat/bands/bands.h"

namespace qv {

namespace {

// The no-data mark of the day's figures: no outbound to compare with.
constexpr double kNoOutboundData = 999.999;
constexpr int kCells = 41;
constexpr int kAxis = 21;            // 1-based cell of the centre axis
constexpr char kEmptyCell = '\xb0';  // ░
constexpr char kBarCell = '\xb1';    // ▒
constexpr char kBarEnd = '\xb2';     // ▓
constexpr char kAxisCell = '\xb3';   // │
// " Раздача │ " and " │ Hакопление" (a Latin H).
constexpr const char* kShrinkCaption = " \x90\xa0\xa7\xa4\xa0\xe7\xa0 \xb3 ";
constexpr const char* kGrowCaption = " \xb3 H\xa0\xaa\xae\xaf\xab\xa5\xad\xa8\xa5";

}  // namespace

void OutboundDynamicBand(double change, ReportSink& report) {
  if (change == kNoOutboundData) return;
  // The clamp keeps n within -20 to 20, so the bar stays inside cells 1 to 41.
  const int32_t v = RoundEven(std::clamp(change, -100.0, 100.0));
  const int32_t n = RoundEven(v * 20 / 100.0);
  std::string cells(kCells, kEmptyCell);
  auto cell = [&](int number) -> char& { return cells[number - 1]; };
  if (n > 0) {
    for (int i = kAxis + 1; i <= kAxis + n; ++i) cell(i) = kBarCell;
    cell(kAxis + n) = kBarEnd;
  } else if (n < 0) {
    for (int i = kAxis + n; i < kAxis; ++i) cell(i) = kBarCell;
    cell(kAxis + n) = kBarEnd;
  }
  cell(kAxis) = kAxisCell;
  // The caption's 11 characters and the 20 cells left of the axis make 31, which puts the tick
  // right above it.
  report.WriteLine(std::string(31, ' ') + "\xc2");
  report.WriteLine(kShrinkCaption + cells + kGrowCaption);
  // The arrow follows v, not n: a change of 2 gives 0.4 cells, so no bar but still an arrow.
  if (v > 0) report.WriteLine(std::string(31, ' ') + "\xc1\xc4>");
  if (v < 0) report.WriteLine(std::string(29, ' ') + "<\xc4\xc1");
}

}  // namespace qv
