// The reader of a binkd log's lines: the line test of the search for the
// working day and the day's sessions and calls, read into the same day's
// values as the T-Mail log gives. Its row in the table of formats has them
// read by the reader of dated logs (dated_log.h), for a binkd station and for
// a binkd log beside another station's.
//
// A binkd line is "<mark> DD Mon HH:MM:SS [id] <text>"; the lines of one
// session carry its process's id, and the sessions of several processes
// interleave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text_reader.h"
#include "stat/log/dated_log.h"
#include "stat/log/day_log.h"
#include "stat/log/working_day.h"

namespace qv {

// binkd cuts a message at 1023 bytes: a reader of its log opened with this
// limit sees every line whole (a file name's size ends a long "sent:" line).
inline constexpr size_t kBinkdLineLimit = 1100;

// Whether a binkd line carries its date and whether it opens the working
// day: the day from columns 3-4, the month from its English name in
// columns 6-8, the hour from columns 10-11.
inline constexpr auto BinkdLineDated = DatedAt<2, 5, 9>;
inline constexpr auto BinkdLineOpensDay = OpensDayAt<2, 5, 9>;

// Reads the log from its position to its end into the day's values, as a
// row's read_lines (ReadDatedDay, dated_log.h, notes the pass).
DayLog ReadBinkdLines(TextReader& log, int32_t work_minutes);

}  // namespace qv
