// The passes over a T-Mail log: the day search, session extraction and the
// call outcome pass.
#pragma once

#include <cstdint>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/log/day_log.h"

namespace qv {

// Notes of the passes in the debug log.
inline constexpr const char* kNoteSeeking = "Seeking...";
inline constexpr const char* kNoteSeekDone = "Done";
inline constexpr const char* kNoteAnalyzeClosing = "Analyze: Closing LogFile ...";
inline constexpr const char* kNoteTuningClosing = "Tuning: Closing LogFile ...";

// Positions the log at the first line for which `opens_day` holds, so that
// the pass that follows reads that line first, noting the search in the debug
// log; stops the run when there is none. The day search of either log format.
void SeekWorkingDay(TextReader& log, const LineTest& opens_day, Console& console,
                    DebugJournal& journal);
// SeekWorkingDay in a T-Mail log, for the working day of `today`.
void SeekToday(TextReader& log, const Date& today, int16_t work_start_hour, Console& console,
               DebugJournal& journal);
// Positions the log where SeekToday found the working day before, for a pass
// over the same, unchanged log (the log's FileStamp tells).
void SeekTodayAt(TextReader& log, int64_t offset, DebugJournal& journal);

// Reads the log to its end: the sessions, their busy half hours and the
// empty calls. The call outcomes are Tuning's.
DayLog Analyze(TextReader& log, const LanguageSet& phrases, Console& console,
               DebugJournal& journal);

struct CallOutcomes {
  uint16_t FailedCalls = 0;  // NO CARRIER, BUSY, No Answer
  int32_t LostTime = 0;      // their minutes
  bool operator==(const CallOutcomes&) const = default;
};
// Counts the calls without connection and the time they cost.
CallOutcomes Tuning(TextReader& log, DebugJournal& journal);

}  // namespace qv
