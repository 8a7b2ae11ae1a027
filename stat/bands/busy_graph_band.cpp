#include <array>
#include <cstdint>
#include <string>

#include "common/text.h"
#include "stat/bands/bands.h"

namespace qv {

namespace {

constexpr double kRowSeconds = 120;
constexpr int kRows = 15;
// Reached cells need a visible mark even when the setting gives none.
constexpr char kDefaultUsedChar = '#';

const char* RowLabel(int row) {
  switch (row) {
    case 15:
      return "   100% \xb3";
    case 11:
      return "> 0.707 \xb3";
    case 8:
      return "    50% \xb3";
    case 1:
      return "     0% \xb3";
    default:
      return "        \xb3";
  }
}

}  // namespace

void BusyGraphBand(const HalfHourSeconds& busy, const Settings& settings, ReportSink& report) {
  const std::string& used_setting = settings.BusyGraph_UsedChar;
  const char used = used_setting.empty() ? kDefaultUsedChar : used_setting[0];
  std::string not_used;
  for (size_t k = 0; k < busy.size(); ++k) not_used += settings.BusyGraph_NotUsedChar;
  for (int row = kRows; row >= 1; --row) {
    report.Write(RowLabel(row));
    std::string cells = Cut(not_used, kMaxText);
    // Cells exist only where the not-used mark made room for them.
    for (size_t k = 0; k < busy.size() && k < cells.size(); ++k) {
      if (busy[k] / kRowSeconds >= row || (row == 1 && busy[k] != 0)) cells[k] = used;
    }
    report.WriteLine(cells);
  }
  report.WriteLine("       \xc4\xc5" + std::string(48, '\xc4'));
  std::string labels = "        \xb3";
  for (int hour = 0; hour < 24; ++hour) {
    if (hour % 2 == 0) {
      labels += static_cast<char>('0' + hour / 10);
      labels += static_cast<char>('0' + hour % 10);
    } else {
      labels += "  ";
    }
  }
  // No line end: the rest of the template line continues the last line.
  report.Write(labels);
}

}  // namespace qv
