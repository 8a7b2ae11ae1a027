#include <algorithm>
#include <cstdint>
#include <string>

#include "common/text.h"
#include "stat/bands/bands.h"

namespace qv {

namespace {

constexpr double kScale = 50;
constexpr char kBarCell = '\xfe';  // ■
constexpr size_t kNameWidth = 12;
// A day's share cannot outgrow a report line, whatever the totals say.
constexpr int32_t kMaxBar = static_cast<int32_t>(kMaxText - kNameWidth - 1);

}  // namespace

void WeeklyOutcomeBand(const WeeklyTotals& week, const Date& today, const BandTexts& texts,
                       ReportSink& report) {
  const auto total = static_cast<int32_t>(static_cast<int64_t>(week.TotalWeeklyBytesReceived) +
                                          week.TotalWeeklyBytesSent);
  // The first line is the oldest archived day, the last archived day
  // counting as today: a full week ends with today's name.
  // Monday = 1 to Sunday = 7.
  int day = ((today.DayOfWeek + 1 - week.WeekDays - 1) % 7 + 7) % 7 + 1;
  for (size_t i = 0; i < week.DayTraffic.size(); ++i) {
    // A week without traffic has no shares: its bars stay empty.
    const int32_t cells =
        total == 0 ? 0 : RoundEven(static_cast<double>(week.DayTraffic[i]) * kScale / total);
    std::string line = PadText(texts.weekdays[day - 1], static_cast<int16_t>(kNameWidth), 0) + "|";
    if (cells > 0) line += std::string(std::min(cells, kMaxBar), kBarCell);
    report.WriteLine(line);
    day = day % 7 + 1;
  }
}

}  // namespace qv
