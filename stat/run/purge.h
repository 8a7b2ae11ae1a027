// Cutting the log and the archive back below their size limits.
#pragma once

#include <cstdint>
#include <string>

#include "common/journal.h"
#include "platform/platform.h"
#include "stat/log/log_format.h"

namespace qv {

// Its notes in the debug log.
inline constexpr const char* kNotePurgeProbeOpen = "PurgeAFile: Opening f for read...";
inline constexpr const char* kNotePurgeProbeClose = "PurgeAFile: Closing f...";
inline constexpr const char* kNotePurgeReadOpen = "PurgeAFile: Opening pr for read...";
inline constexpr const char* kNotePurgeWriteOpen = "PurgeAFile: Opening rf for write...";
inline constexpr const char* kNotePurgeWriteClose = "PurgeAFile: Closing rf ...";
inline constexpr const char* kNotePurgeReadClose = "PurgeAFile: Closing pf ...";

// How a file is cut.
struct CutRule {
  // How its lines count against the limit (a log's from its format's row).
  LineCount count = LineCount::kPlusCrLf;
  // The sessions archive: the cut always keeps the newest day block whole,
  // so the file never loses its last day block header.
  bool keep_newest_day_block = false;
  // For kWholeRecords: the size of a record.
  uint32_t record_size = 0;
};
inline constexpr CutRule kArchiveCut{LineCount::kPlusCrLf, true};

inline constexpr const char* kPurgeTempName = "$$$$$$$.$$$";

// Drops the oldest lines of a text file until what is left counts less than
// `limit` bytes (every line counts as its rule says); a file of records loses
// whole records, never the last one being written. The kept lines are
// written to a temporary file in the same folder that then replaces the file.
void PurgeAFile(Platform& platform, DebugJournal& journal, const std::string& name, int32_t limit,
                CutRule rule = CutRule{});

}  // namespace qv
