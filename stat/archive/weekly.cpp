// LoadWeeklyTotals: the traffic of the last seven day blocks of the archive.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/text.h"
#include "platform/files.h"
#include "stat/archive/statistics.h"
#include "stat/run/run.h"

namespace qv {

namespace {

constexpr std::string_view kSessionsMarker = "Sessions archive";
constexpr std::string_view kAnalyzeMarker = "Analyze archive";
constexpr int32_t kWindow = 7;
// The lines of an analyse block's figures and of the next block's header.
constexpr int kLinesAfterAnalyze = 8;
// The lines of a session record after its address, speed and byte counts.
constexpr int kLinesAfterBytes = 4;

std::unique_ptr<TextReader> OpenArchive(Run& run) {
  std::unique_ptr<InputFile> file = run.platform.files.OpenRead(run.settings.Archive_Name);
  if (!file) return nullptr;
  return std::make_unique<TextReader>(std::move(file));
}

void SkipLines(TextReader& archive, int count) {
  std::string_view line;
  for (int i = 0; i < count; ++i) archive.ReadLineView(line);
}

int32_t Add32(int32_t sum, int32_t value) { return static_cast<int32_t>(int64_t{sum} + value); }

}  // namespace

void LoadWeeklyTotals(Run& run) {
  WeeklyTotals& week = run.week;
  week.DayTraffic.fill(0);
  week.TotalWeeklySessions = 0;
  week.TotalWeeklyBytesReceived = 0;
  week.TotalWeeklyBytesSent = 0;
  week.WeekDays = 0;

  // A first run on a day without sessions finds no archive: all stays 0.
  std::unique_ptr<TextReader> archive = OpenArchive(run);
  if (!archive) return;
  // The headers are counted in one pass that keeps where the last seven of
  // them end; the window starts behind the first of those.
  int64_t headers = 0;
  std::array<int64_t, kWindow> behind{};
  std::string_view line;
  while (archive->SkipToLineWith(kSessionsMarker)) {
    archive->ReadLineView(line);
    behind[static_cast<size_t>(headers % kWindow)] = archive->Offset();
    ++headers;
  }
  const int64_t end = archive->Offset();

  // Just behind the header of the window's first block: the header numbered
  // `skip`, counted from 1; with no header at all, the end.
  const int64_t skip = headers > kWindow ? headers - (kWindow - 1) : 1;
  archive->Seek(headers == 0 ? end : behind[static_cast<size_t>((skip - 1) % kWindow)]);

  int32_t day = 1;
  while (archive->ReadLineView(line)) {
    if (Contains(line, kAnalyzeMarker)) {
      ++day;
      SkipLines(*archive, kLinesAfterAnalyze);
      if (archive->AtEnd()) break;
      continue;
    }
    // The line is a session record's address.
    week.TotalWeeklySessions = Add32(week.TotalWeeklySessions, 1);
    SkipLines(*archive, 1);
    std::string_view bytes;
    archive->ReadLineView(bytes);
    const int32_t received = TextToInt(bytes);
    archive->ReadLineView(bytes);
    const int32_t sent = TextToInt(bytes);
    week.TotalWeeklyBytesReceived = Add32(week.TotalWeeklyBytesReceived, received);
    week.TotalWeeklyBytesSent = Add32(week.TotalWeeklyBytesSent, sent);
    // A hand-edited archive may hold more analyse lines than day headers;
    // the chart has seven days and no more.
    if (day <= kWindow) {
      int32_t& traffic = week.DayTraffic[static_cast<size_t>(day - 1)];
      traffic = Add32(Add32(traffic, received), sent);
    }
    SkipLines(*archive, kLinesAfterBytes);
  }
  week.WeekDays = day - 1 < kWindow ? day - 1 : kWindow;
}

}  // namespace qv
