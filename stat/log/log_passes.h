// The reader of a T-Mail log: the day search, the session pass and the call
// outcome pass, which tell the day's builder what the log's lines say.
#pragma once

#include <cstdint>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/text_reader.h"
#include "stat/log/day_builder.h"
#include "stat/log/day_log.h"
#include "stat/log/log_open.h"
#include "stat/log/working_day.h"

namespace qv {

// Notes of the passes in the debug log.
inline constexpr const char* kNoteAnalyzeClosing = "Analyze: Closing LogFile ...";
inline constexpr const char* kNoteTuningClosing = "Tuning: Closing LogFile ...";

// Whether a T-Mail line opens a session with `call_phrase` (a language
// set's outgoing or incoming phrase): "\xFE <phrase>" is the line's message,
// from column 16, never a text inside it.
bool TMailLineOpensSession(std::string_view line, std::string_view call_phrase);
// Whether a T-Mail line opens the working day: only its date columns (day
// 1-2, month 4-5, hour 7-8) decide, read as numbers.
bool TMailLineOpensDay(std::string_view line, const WorkingDay& day);
// SeekWorkingDay in a T-Mail log, for the working day of `today`.
void SeekToday(TextReader& log, const Date& today, int16_t work_start_hour, DebugJournal& journal);
// Positions the log where SeekToday found the working day before, for a pass
// over the same, unchanged log (the log's FileStamp tells).
void SeekTodayAt(TextReader& log, int64_t offset, DebugJournal& journal);

// Reads the log to its end and tells `day` its sessions. The call outcomes
// are Tuning's.
void Analyze(TextReader& log, const LanguageSet& phrases, DayBuilder& day, Console& console,
             DebugJournal& journal);

// Tells `day` the calls without connection (NO CARRIER, BUSY, No Answer)
// and the seconds each cost.
void Tuning(TextReader& log, DayBuilder& day, DebugJournal& journal);

// The day of a T-Mail station from Log_Path: the session pass, then the call
// outcome pass from the same place when the log is unchanged (else the day
// is searched again). Stops the run when the log cannot be opened or holds no
// line of the day.
DayLog ReadTMailStation(Platform& platform, const Config& config, const Date& today,
                        DebugJournal& journal);

}  // namespace qv
