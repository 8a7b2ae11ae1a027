// The mailer log formats a station's Log_Path may hold, one row each: what
// the settings, the check, the reading of the day, the console and the cut
// ask of a format. Nothing outside this folder tells one format from another;
// it finds the row and asks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/text_reader.h"
#include "stat/log/day_log.h"
#include "stat/log/working_day.h"

namespace qv {

// How the cut counts the lines of a log against its size limit.
enum class LineCount : uint8_t {
  // Every line counts its length plus 2, its CR LF, as the DOS mailer's log.
  kPlusCrLf,
  // Every line counts the bytes it takes: a log of bare LF ends stays below
  // its limit when cut.
  kAsStored,
  // The log is fixed records of `record_size` bytes: it is cut by whole
  // records from its start, keeping the newest.
  kWholeRecords,
};

struct LogFormatRow {
  LogFormat format;
  // The name Log_Format takes for it, in any letter case.
  std::string_view name;
  LineCount cut_count;
  // The size of a record, for kWholeRecords; 0 for a log of lines.
  uint32_t record_size;
  // Whether the log names its calls in the phrases of a language set (which
  // the settings then detect or take from LangSet).
  bool needs_language_set;
  // The console's line of a format read without a language set: "Using log
  // format   : <shown>".
  std::string_view shown;
  // Whether a binkd log named by Binkd_Log_Path is read beside this log (not
  // beside binkd's own).
  bool takes_binkd_log_beside;
  // The day search: whether a line opens the working day. Null for a log
  // of records, whose reader searches the records' times itself.
  bool (*opens_day)(std::string_view line, const WorkingDay& day);
  // Whether a line carries its date, for telling whether the working day
  // begins before a log's first line and its rotated predecessors are read.
  // Null for a format whose logs have no predecessors (T-Mail's, which the
  // run cuts itself).
  bool (*dated_line)(std::string_view line);
  // For a format of dated lines (read by ReadDatedStation and
  // ReadDatedSideLog, dated_log.h): the bytes of a line its reader sees
  // whole, and its pass from the working day's first line to the log's end.
  // 0 and null for a format whose reader opens its log itself.
  size_t line_limit;
  DayLog (*read_lines)(TextReader& log, int32_t work_minutes);
  // The whole day of the station from Log_Path, with the console's status
  // lines; stops the run when the log cannot be read or holds no line of
  // the day.
  DayLog (*read_station)(Platform& platform, const Config& config, const Date& today,
                         DebugJournal& journal);
  // The day of a log of this format beside the station's: a log without a
  // line of the day is an empty day. Null where the format cannot be so read.
  DayLog (*read_beside)(Platform& platform, const std::string& path, const Config& config,
                        const Date& today, DebugJournal& journal);
};

// The row of a Log_Format value; empty is T-Mail, the first row. Null for a
// name no row takes.
const LogFormatRow* FindLogFormat(std::string_view setting_value);
const LogFormatRow& FormatRow(LogFormat format);
// Which formats a list of choices names: all, or those a log beside the
// station's may be written in.
enum class LogFormats : uint8_t { kAll, kReadBeside };
// The names of the formats for a message, the last two joined by
// `conjunction`: "T-Mail, binkd or qico".
std::string LogFormatChoices(std::string_view conjunction = "or",
                             LogFormats which = LogFormats::kAll);

// The console's line of the log's reading: its label and its value ("Using
// language set : <caption>", or the format's name where it needs none).
struct LogReadingCaption {
  std::string_view label;
  std::string value;
};
LogReadingCaption ReadingCaption(const Config& config);

}  // namespace qv
