// The reader of a binkd log: the search for the working day and the day's
// sessions and calls, read into the same day's values as the T-Mail log
// gives, for a binkd station and for a binkd log beside another station's.
//
// A binkd line is "<mark> DD Mon HH:MM:SS [id] <text>"; the lines of one
// session carry its process's id, and the sessions of several processes
// interleave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/text_reader.h"
#include "stat/log/day_log.h"
#include "stat/log/working_day.h"

namespace qv {

// binkd cuts a message at 1023 bytes: a reader of its log opened with this
// limit sees every line whole (a file name's size ends a long "sent:" line).
inline constexpr size_t kBinkdLineLimit = 1100;

// Its notes in the debug log.
inline constexpr const char* kNoteReadingBinkdLog = "Reading the binkd log...";
inline constexpr const char* kNoteOpeningBinkdLog = "Main: Opening binkd log for read ...";
inline constexpr const char* kNoteBinkdLogQuiet = "Main: No line of the day in the binkd log";

// Whether a binkd line opens the working day: the day from columns 3-4, the
// month from its English name in columns 6-8, the hour from columns 10-11.
// A line without them (a blank line, a pasted text) opens nothing.
bool BinkdLineOpensDay(std::string_view line, const WorkingDay& day);

// Whether a line carries binkd's date and hour in those columns.
bool BinkdLineDated(std::string_view line);

// Positions the log at the first line of the working day, so that
// ReadBinkdDay reads that line first; stops the run when there is none.
void SeekBinkdDay(TextReader& log, const Date& today, int start_hour, Console& console,
                  DebugJournal& journal);

// Reads the log from its position to its end: the sessions in the order of
// their start lines, the calls that never reached a session and their lost
// time; WorkMinutes is `work_minutes` less the lost time.
DayLog ReadBinkdDay(TextReader& log, int32_t work_minutes, DebugJournal& journal);

// The day of a binkd station from Log_Path: one pass. Stops the run when the
// log cannot be opened or holds no line of the day.
DayLog ReadBinkdStation(Platform& platform, const Config& config, const Date& today,
                        DebugJournal& journal);

// The day of a binkd log at `path` beside the station's own log. A log
// without a line of the day is a day binkd made no call: an empty day. Stops
// the run when the log cannot be opened.
DayLog ReadSideBinkdLog(Platform& platform, const std::string& path, const Config& config,
                        const Date& today, DebugJournal& journal);

}  // namespace qv
