// LoadWeeklyTotals: the traffic of the last seven day blocks of the archive.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "platform/text_reader.h"
#include "stat/archive/archive_format.h"
#include "stat/archive/statistics.h"

namespace qv {

namespace {

constexpr int32_t kWindow = 7;
// The lines of an analyse block's figures and of the next block's header.
constexpr int kLinesAfterAnalyze = 8;
// The lines of a session record after its address, speed and byte counts.
constexpr int kLinesAfterBytes = 4;

// Null when the archive is not there; any other failure is thrown: a week
// read as empty would be posted as a week without traffic.
std::unique_ptr<TextReader> OpenArchive(FileSystem& files, const std::string& name) {
  auto file = files.OpenRead(name);
  if (!file && IsNotFound(file.error())) return nullptr;
  if (!file) ThrowIoFailure(file.error(), "open", name);
  return std::make_unique<TextReader>(std::move(*file));
}

void SkipLines(TextReader& archive, int count) {
  std::string_view line;
  for (int i = 0; i < count; ++i) archive.ReadLineView(line);
}

int32_t Add32(int32_t sum, int32_t value) { return static_cast<int32_t>(int64_t{sum} + value); }

}  // namespace

WeeklyTotals LoadWeeklyTotals(FileSystem& files, const std::string& archive_name) {
  WeeklyTotals week;
  // A first run on a day without sessions finds no archive: all stays 0.
  std::unique_ptr<TextReader> archive = OpenArchive(files, archive_name);
  if (!archive) return week;
  // The window starts just behind the header of its first block: the
  // seventh header from the end, or the first when there are fewer. They
  // are looked for from the end back where the archive allows, else
  // counted in one pass that keeps where the last seven end.
  std::vector<int64_t> behind;
  if (auto last = archive->EndsOfLastLinesWith(kArchiveDayMark, kWindow)) {
    behind = std::move(*last);
  } else {
    int64_t headers = 0;
    std::array<int64_t, kWindow> ring{};
    std::string_view header;
    while (archive->SkipToLineWith(kArchiveDayMark)) {
      archive->ReadLineView(header);
      ring[static_cast<size_t>(headers % kWindow)] = archive->Offset();
      ++headers;
    }
    for (int64_t n = std::max<int64_t>(0, headers - kWindow); n < headers; ++n) {
      behind.push_back(ring[static_cast<size_t>(n % kWindow)]);
    }
  }
  if (behind.empty()) return week;  // no block: nothing to count
  archive->Seek(behind.front());

  std::string_view line;
  int32_t day = 1;
  while (archive->ReadLineView(line)) {
    if (Contains(line, kArchiveAnalyzeMark)) {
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
  return week;
}

}  // namespace qv
