// A run whose working day reaches back over hours an earlier run already
// archived (a run late in the evening, then the next morning's) would count
// those sessions in two day blocks. This stage leaves them out of the day.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "stat/archive/archive_history.h"
#include "stat/log/day_log.h"

namespace qv {

// The sessions of the archive's last whole block of a day before `today`,
// with their calendar days (the history's dating, by the working hours'
// start hour, WorkStartHour); none when there is no archive or no such
// block. Throws IoFailure when the archive is there and cannot be read.
std::vector<ArchivedSession> PreviousBlockSessions(FileSystem& files, const std::string& path,
                                                   const Date& today, int work_start_hour);

struct DayWithoutRepeats {
  DayLog day;
  size_t left_out = 0;  // sessions of `previous` found in the day
};

// The day without the sessions `previous` holds already: the same calendar
// day, start time and address. A session whose log line bears no date is
// kept. Each archived session stands for one session of the day at most.
DayWithoutRepeats LeaveOutArchivedSessions(const DayLog& day,
                                           const std::vector<ArchivedSession>& previous);

}  // namespace qv
