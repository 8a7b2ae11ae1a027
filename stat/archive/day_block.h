// The sessions archive's day block, as every reader of the archive takes
// it: its header, its session records of eight lines, the analyse header
// and the seven figure lines. AppendDayBlock writes it in this layout; the
// daily run's reading (archive_pass.h) and the history (archive_history.h)
// read it by these marks and positions, the first as the old program read
// it, the second strictly.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/archive/archive_format.h"

namespace qv {

// A session record's lines, in their order.
enum RecordLine : size_t {
  kRecordAddress,
  kRecordSpeed,
  kRecordReceived,
  kRecordSent,
  kRecordStart,
  kRecordDuration,
  kRecordOutgoing,
  kRecordFailed,
  kRecordLines
};

// The analyse part's figure lines, in their order.
enum FigureLine : size_t {
  kFigureSessionCount,
  kFigureMaxKBytes,
  kFigureLoad,
  kFigureFailedPercent,
  kFigureMaxSessions,
  kFigureMaxNodes,
  kFigureOutboundSize,
  kFigureLines
};

// A line that holds a mark anywhere is taken for the header it marks.
inline bool IsDayHeader(std::string_view line) {
  return line.find(kArchiveDayMark) != std::string_view::npos;
}
inline bool IsAnalyzeHeader(std::string_view line) {
  return line.find(kArchiveAnalyzeMark) != std::string_view::npos;
}
// Both marks hold this, so one search finds every header of either kind.
inline constexpr std::string_view kArchiveMarksCommon = " archive";

// The text behind the date lead of a header: the day it names as written,
// or nullopt when the line has no date lead.
std::optional<std::string_view> HeaderDateText(std::string_view line);
// The header of exactly the day `date` (D/M/YYYY): "1/3" must not be taken
// for the block of "11/3".
bool IsHeaderOf(std::string_view line, std::string_view date);
std::string DayHeader(std::string_view date);
std::string AnalyzeHeader(std::string_view date);

struct OpenedArchive {
  std::unique_ptr<TextReader> reader;
  int64_t size = 0;
  // The last byte before a closing ^Z; '\n' for an empty archive. Anything
  // else leaves the last line without its line end, as a killed run may.
  char last = '\n';
};

// The one opening of the archive. The one error it returns is the archive's
// not being there (IsNotFound); any other failure is thrown, since an
// archive taken for missing would be written anew without the station's
// history.
IoResult<OpenedArchive> OpenArchive(FileSystem& files, const std::string& path);

// An archive of the format before day blocks: it holds lines, but no day
// header with a date lead. An empty or missing archive is none.
bool IsOldFormatArchive(FileSystem& files, const std::string& path);

}  // namespace qv
