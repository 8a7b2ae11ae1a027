// The reader of a qico text log: the search for the working day and the
// day's sessions and calls, read into the same day's values as the other
// logs give, for a qico station and for a qico log beside another station's.
//
// A qico line is "DD Mon YY HH:MM:SS tty[pid]: text" ("binkp" in place of
// the tty for a TCP session); the lines of one session carry its process's
// id, and the sessions of several processes interleave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/text_reader.h"
#include "stat/log/day_log.h"
#include "stat/log/working_day.h"

namespace qv {

// qico writes a message of at most a few hundred bytes behind its stamp; a
// reader opened with this limit sees every line whole (a long file name
// still ends in its size).
inline constexpr size_t kQicoLineLimit = 1100;

// Its notes in the debug log.
inline constexpr const char* kNoteReadingQicoLog = "Reading the qico log...";
inline constexpr const char* kNoteOpeningQicoLog = "Main: Opening qico log for read ...";
inline constexpr const char* kNoteQicoLogQuiet = "Main: No line of the day in the qico log";

// Whether a qico line opens the working day: the day from columns 1-2, the
// month from its English name in columns 4-6, the hour from columns 11-12.
// A line without them (a blank line, a pasted text) opens nothing.
bool QicoLineOpensDay(std::string_view line, const WorkingDay& day);

// Whether a line carries qico's date and hour in those columns.
bool QicoLineDated(std::string_view line);

// Positions the log at the first line of the working day, so that
// ReadQicoDay reads that line first; stops the run when there is none.
void SeekQicoDay(TextReader& log, const Date& today, int start_hour, Console& console,
                 DebugJournal& journal);

// Reads the log from its position to its end: the sessions in the order of
// their start lines, the calls that never reached a session and their lost
// time; WorkMinutes is `work_minutes` less the lost time.
DayLog ReadQicoDay(TextReader& log, int32_t work_minutes, DebugJournal& journal);

// The day of a qico station from Log_Path: one pass. Stops the run when the
// log cannot be opened or holds no line of the day.
DayLog ReadQicoStation(Platform& platform, const Config& config, const Date& today,
                       DebugJournal& journal);

// The day of a qico log at `path` beside the station's own log. A log
// without a line of the day is an empty day. Stops the run when the log
// cannot be opened.
DayLog ReadSideQicoLog(Platform& platform, const std::string& path, const Config& config,
                       const Date& today, DebugJournal& journal);

}  // namespace qv
