/*
 * Keeps one constant row per log format and answers questions about formats from that table. A
 * setting's text becomes a row through FindLogFormat, and the format stored in the settings leads
 * back to the same row through FormatRow. Callers then read the row's values or call its function
 * pointers, several of which are null where a format has no such step. The rows live as long as
 * the program, so pointers and references to them stay valid.
 */
#include "stat/log/log_format.h"

#include <iterator>
#include <vector>

#include "common/text.h"
#include "stat/log/binkd_log.h"
#include "stat/log/binlog_log.h"
#include "stat/log/dated_log.h"
#include "stat/log/log_passes.h"
#include "stat/log/qico_log.h"

namespace qv {

namespace {

// In the order of the enumeration; the first is the format of an empty
// Log_Format.
constexpr LogFormatRow kFormats[] = {
    {.format = LogFormat::kTMail,
     .name = "T-Mail",
     .cut_count = LineCount::kPlusCrLf,
     .record_size = 0,
     .needs_language_set = true,
     .shown = "",
     .takes_binkd_log_beside = true,
     .opens_day = TMailLineOpensDay,
     .dated_line = nullptr,
     .line_limit = 0,
     .read_lines = nullptr,
     .read_station = ReadTMailStation,
     .read_beside = nullptr},
    {.format = LogFormat::kBinkd,
     .name = "binkd",
     .cut_count = LineCount::kAsStored,
     .record_size = 0,
     .needs_language_set = false,
     .shown = "binkd",
     .takes_binkd_log_beside = false,
     .opens_day = BinkdLineOpensDay,
     .dated_line = BinkdLineDated,
     .line_limit = kBinkdLineLimit,
     .read_lines = ReadBinkdLines,
     .read_station = ReadDatedStationOf<LogFormat::kBinkd>,
     .read_beside = ReadDatedSideLogOf<LogFormat::kBinkd>},
    {.format = LogFormat::kBinlog,
     .name = "binlog",
     .cut_count = LineCount::kWholeRecords,
     .record_size = kBinlogRecordSize,
     .needs_language_set = false,
     .shown = "binary session log",
     .takes_binkd_log_beside = false,
     .opens_day = nullptr,
     .dated_line = nullptr,
     .line_limit = 0,
     .read_lines = nullptr,
     .read_station = ReadBinlogStation,
     .read_beside = ReadSideBinlog},
    {.format = LogFormat::kQico,
     .name = "qico",
     .cut_count = LineCount::kAsStored,
     .record_size = 0,
     .needs_language_set = false,
     .shown = "qico",
     .takes_binkd_log_beside = true,
     .opens_day = QicoLineOpensDay,
     .dated_line = QicoLineDated,
     .line_limit = kQicoLineLimit,
     .read_lines = ReadQicoLines,
     .read_station = ReadDatedStationOf<LogFormat::kQico>,
     .read_beside = ReadDatedSideLogOf<LogFormat::kQico>},
};

}  // namespace

const LogFormatRow* FindLogFormat(std::string_view setting_value) {
  // No row has an empty name, so the loop would return null here; this relies on T-Mail staying
  // first in the table.
  if (setting_value.empty()) return &kFormats[0];
  for (const LogFormatRow& row : kFormats) {
    // The whole name must match: "BINKD" finds binkd, while "bink" and "binkd2" find nothing.
    if (EqualIgnoringCase(setting_value, row.name)) return &row;
  }
  return nullptr;
}

const LogFormatRow& FormatRow(LogFormat format) {
  for (const LogFormatRow& row : kFormats) {
    if (row.format == format) return row;
  }
  // A format without a row is handled as T-Mail, so a new enumerator needs its own row above.
  return kFormats[0];
}

std::string LogFormatChoices(std::string_view conjunction, LogFormats which) {
  std::vector<std::string_view> names;
  for (const LogFormatRow& row : kFormats) {
    // T-Mail's null read_beside keeps it out of the kReadBeside list.
    if (which == LogFormats::kAll || row.read_beside != nullptr) names.push_back(row.name);
  }
  std::string text;
  for (size_t k = 0; k < names.size(); ++k) {
    // With four names, k = 1 and 2 put a comma before the name and k = 3 the conjunction; a single
    // name gets neither, as k is 0.
    if (k + 1 == names.size() && k > 0) {
      text.append(" ").append(conjunction).append(" ");
    } else if (k > 0) {
      text.append(", ");
    }
    text.append(names[k]);
  }
  return text;
}

LogReadingCaption ReadingCaption(const Config& config) {
  const LogFormatRow& row = FormatRow(config.settings.Log_Format);
  // Both labels are 21 characters wide, so the values line up on the console.
  if (row.needs_language_set) {
    return {"Using language set : ", config.language.LanguageSet_Caption};
  }
  return {"Using log format   : ", std::string(row.shown)};
}

}  // namespace qv
