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
}  // namespace

void OutboundDynamicBand(double change, const BandTexts& texts, ReportSink& report) {
  if (change == kNoOutboundData) return;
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
  // The marks above and below stand at the axis, wherever the caption puts it.
  const size_t axis = texts.shrink_caption.size() + kAxis - 1;
  report.WriteLine(std::string(axis, ' ') + "\xc2");
  report.WriteLine(std::string(texts.shrink_caption) + cells + std::string(texts.grow_caption));
  if (v > 0) report.WriteLine(std::string(axis, ' ') + "\xc1\xc4>");
  if (v < 0) report.WriteLine(std::string(axis - 2, ' ') + "<\xc4\xc1");
}

}  // namespace qv
