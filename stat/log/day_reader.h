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

// Reads Log_Path twice: the first pass finds the day and its sessions, the
// second (from the same place when the log is unchanged) its failed calls.
// Stops the run when the log cannot be opened or holds no line of the day.
DayLog ReadDay(Platform& platform, const Config& config, const Date& today, DebugJournal& journal);

}  // namespace qv
