// The passes over the mailer log: the day search, session extraction and the
// call outcome pass.
#pragma once

#include <cstdint>

#include "platform/text_reader.h"

namespace qv {

struct Run;

// Positions the log at the first line of the working day, so that the pass
// that follows reads that line first; stops the run when there is none.
void SeekToday(Run& run, TextReader& log, uint16_t day, uint16_t month);
// Positions the log where SeekToday found the working day before, for a pass
// over the same, unchanged log (the log's FileStamp tells).
void SeekTodayAt(Run& run, TextReader& log, int64_t offset);
// Reads the log to its end into run.sessions.
void Analyze(Run& run, TextReader& log);
// Counts the calls without connection and lowers WorkMinutes by the lost time.
void Tuning(Run& run, TextReader& log);

}  // namespace qv
