// What every reader of a mailer log does alike: opening the log for one
// pass and the search for the working day's first line.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "common/journal.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/text_reader.h"
#include "stat/log/log_format.h"
#include "stat/log/working_day.h"

namespace qv {

inline constexpr const char* kNoteOpeningLog = "Main: Opening LogFile for read ...";
inline constexpr const char* kNoteSeeking = "Seeking...";
inline constexpr const char* kNoteSeekDone = "Done";
// The stop of a log that holds nothing of the working day.
inline constexpr const char* kNoWorkingDay = "It is impossible to detect today's station activity.";

struct OpenedLog {
  std::unique_ptr<TextReader> reader;
  std::optional<FileStamp> stamp;  // the log as it was opened
};

// Opens the log at `path` for one pass whose lines are read up to `limit`
// bytes, noting `note`; stops the run with `failure` (the error named unless
// the log is not there) when it cannot be opened.
OpenedLog OpenLog(Platform& platform, const std::string& path, DebugJournal& journal,
                  const std::string& failure, const char* note = kNoteOpeningLog,
                  size_t limit = kMaxText);

// As OpenLog, for a log of the format `row` whose working day is `day`:
// where the format's logs are rotated and the day may begin before the
// log's first line (its first dated line opens the day, or it has none),
// the log's rotated predecessors are read before it, the newest first until
// one begins before the day, so that the pass reads them oldest first and
// the log last as one. Stops the run with `failure` when the log cannot be
// opened, and naming the file when a predecessor cannot; a damaged .gz
// throws DamagedFile as it is read. The stamp is the log's own.
OpenedLog OpenDayLog(Platform& platform, const std::string& path, const LogFormatRow& row,
                     const WorkingDay& day, DebugJournal& journal, const std::string& failure,
                     const char* note = kNoteOpeningLog, size_t limit = kMaxText);

// Positions the log at the first line for which `opens_day` holds, so that
// the pass that follows reads that line first, noting the search in the debug
// log; stops the run when there is none.
void SeekWorkingDay(TextReader& log, const LineTest& opens_day, DebugJournal& journal);

}  // namespace qv
