// The reading of the working day from the station's mailer log: the day
// search, the session pass and the call outcome pass, as one stage.
#pragma once

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "stat/log/day_log.h"

namespace qv {

inline constexpr const char* kNoteOpeningLog = "Main: Opening LogFile for read ...";
inline constexpr const char* kNoteOpeningBinkdLog = "Main: Opening binkd log for read ...";
inline constexpr const char* kNoteBinkdLogQuiet = "Main: No line of the day in the binkd log";

// The day of Log_Path. A T-Mail log is read twice: the first pass finds the
// day and its sessions, the second (from the same place when the log is
// unchanged) its failed calls; a binkd log once. The sessions of a binkd
// log beside a T-Mail one (Binkd_Log_Path) join the day's in the order of
// their times. Stops the run when a log cannot be opened or Log_Path holds
// no line of the day.
DayLog ReadDay(Platform& platform, const Config& config, const Date& today, DebugJournal& journal);

}  // namespace qv
