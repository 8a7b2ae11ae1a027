// The reading of a mailer's text log whose every line carries its date and
// hour (binkd's, qico's), for a station of the format and for a log of it
// beside another station's: the log opened with its rotated predecessors,
// the search for the working day and the day's pass, all asked of the
// format's row. A format brings only its row: the line limit, the day
// search's line test and the pass that reads its lines into a DayBuilder.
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
#include "stat/log/log_fields.h"
#include "stat/log/log_format.h"
#include "stat/log/working_day.h"

namespace qv {

// A format's row's dated_line and opens_day where its lines carry the day
// of the month in two digits at column kDay (from 0), the month's English
// name at kMonth and the hour in two digits at kHour. A line without them
// (a blank line, a pasted text) carries no date and opens nothing.
template <size_t kDay, size_t kMonth, size_t kHour>
bool DatedAt(std::string_view line) {
  return TwoDigitsAt(line, kDay) >= 0 && EnglishMonthAt(line, kMonth) != 0 &&
         TwoDigitsAt(line, kHour) >= 0;
}
template <size_t kDay, size_t kMonth, size_t kHour>
bool OpensDayAt(std::string_view line, const WorkingDay& day) {
  // The day of the month first: the search passes over all but the lines of
  // two days of a month, and the month's name costs a dozen comparisons.
  const int line_day = TwoDigitsAt(line, kDay);
  if (!day.MayOpen(line_day)) return false;
  const int month = EnglishMonthAt(line, kMonth);
  const int hour = TwoDigitsAt(line, kHour);
  return month != 0 && hour >= 0 && day.Opens(line_day, month, hour);
}

// Positions the log at the first line that opens `day` (the row's
// opens_day), so that ReadDatedDay reads that line first, noting the search
// in the debug log; stops the run when there is none.
void SeekDatedDay(TextReader& log, const LogFormatRow& row, const WorkingDay& day,
                  DebugJournal& journal);

// Reads the log from its position to its end with the row's read_lines:
// the sessions in the order of their start lines, the calls that never
// reached a session and their lost time; WorkMinutes is `work_minutes` less
// the lost time. Notes the pass and its counts in the debug log.
DayLog ReadDatedDay(TextReader& log, const LogFormatRow& row, int32_t work_minutes,
                    DebugJournal& journal);

// The day of a station of the row's format from Log_Path: one pass, with
// the console's status lines. Stops the run when the log cannot be opened or
// holds no line of the day.
DayLog ReadDatedStation(const LogFormatRow& row, Platform& platform, const Config& config,
                        const Date& today, DebugJournal& journal);

// The day of a log of the row's format at `path` beside the station's own
// log. A log without a line of the day is a day its mailer made no call: an
// empty day. Stops the run when the log cannot be opened.
DayLog ReadDatedSideLog(const LogFormatRow& row, Platform& platform, const std::string& path,
                        const Config& config, const Date& today, DebugJournal& journal);

// The two as a format's row names them: its read_station and read_beside.
template <LogFormat kFormat>
DayLog ReadDatedStationOf(Platform& platform, const Config& config, const Date& today,
                          DebugJournal& journal) {
  return ReadDatedStation(FormatRow(kFormat), platform, config, today, journal);
}
template <LogFormat kFormat>
DayLog ReadDatedSideLogOf(Platform& platform, const std::string& path, const Config& config,
                          const Date& today, DebugJournal& journal) {
  return ReadDatedSideLog(FormatRow(kFormat), platform, path, config, today, journal);
}

// A format's read_lines in one loop: every line from the log's position to
// its end that `parse` reads is told to `reader` (a class with Take(const
// Line&) and Finish() -> DayLog); the lines of another shape are skipped.
template <typename Line, typename Reader>
DayLog TakeEveryLine(TextReader& log, bool (*parse)(std::string_view, Line&), Reader reader) {
  std::string_view text;
  Line line;
  while (log.ReadLineView(text)) {
    if (parse(text, line)) reader.Take(line);
  }
  return reader.Finish();
}

}  // namespace qv
