// The reading of the working day from the station's mailer log, as one
// stage: the reader of Log_Format's row, and the logs beside it.
#pragma once

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "stat/log/day_log.h"

namespace qv {

// The day of Log_Path, read as its format's row reads it. The sessions of a
// binkd log beside it (Binkd_Log_Path) and of the Side_Log logs join the
// day's in the order of their times. Stops the run when a log cannot be opened or Log_Path holds no
// line of the day.
DayLog ReadDay(Platform& platform, const Config& config, const Date& today, DebugJournal& journal);

}  // namespace qv
