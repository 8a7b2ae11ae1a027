// The reader of a qico text log's lines: the line test of the search for the
// working day and the day's sessions and calls, read into the same day's
// values as the other logs give. Its row in the table of formats has them
// read by the reader of dated logs (dated_log.h), for a qico station and for
// a qico log beside another station's.
//
// A qico line is "DD Mon YY HH:MM:SS tty[pid]: text" ("binkp" in place of
// the tty for a TCP session); the lines of one session carry its process's
// id, and the sessions of several processes interleave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text_reader.h"
#include "stat/log/dated_log.h"
#include "stat/log/day_log.h"
#include "stat/log/working_day.h"

namespace qv {

// qico writes a message of at most a few hundred bytes behind its stamp; a
// reader opened with this limit sees every line whole (a long file name
// still ends in its size).
inline constexpr size_t kQicoLineLimit = 1100;

// Whether a qico line carries its date and whether it opens the working
// day: the day from columns 1-2, the month from its English name in
// columns 4-6, the hour from columns 11-12.
inline constexpr auto QicoLineDated = DatedAt<0, 3, 10>;
inline constexpr auto QicoLineOpensDay = OpensDayAt<0, 3, 10>;

// Reads the log from its position to its end into the day's values, as a
// row's read_lines (ReadDatedDay, dated_log.h, notes the pass).
DayLog ReadQicoLines(TextReader& log, int32_t work_minutes);

}  // namespace qv
