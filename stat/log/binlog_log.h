// The reader of a binary session log: fixed records of 28 bytes, one a
// session, appended when the session ends. Two writers fill the same layout
// with different meanings (`BinlogWriter`): the start time in local time
// or in UTC, and the status bits. The log is streamed record by record; a
// last record cut short is one being written, and is left for the next run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "stat/log/day_log.h"

namespace qv {

inline constexpr uint32_t kBinlogRecordSize = 28;

inline constexpr const char* kNoteReadingBinlog = "Reading the binary session log...";

// The fields of one record as stored (little-endian).
struct BinlogRecord {
  uint16_t zone = 0, net = 0, node = 0, point = 0;
  uint32_t start = 0;   // seconds since 1970: local time (binkd) or UTC (argus)
  uint32_t length = 0;  // seconds
  uint32_t received = 0;
  uint32_t sent = 0;
  uint8_t files_received = 0;
  uint8_t files_sent = 0;
  uint16_t status = 0;
};
// `bytes` holds at least kBinlogRecordSize bytes.
BinlogRecord DecodeBinlogRecord(std::string_view bytes);

// What a record says of its session, read with its writer's bits.
struct BinlogSession {
  int64_t local_start = 0;  // seconds since 1970 of the station's local time
  bool outgoing = false;
  bool failed = false;
  bool addressed = false;  // the remote's address is known (not 0:0/0.0)
  bool over_ip = true;
};
BinlogSession ReadBinlogSession(const BinlogRecord& record, BinlogWriter writer, Clock& clock);

// The writer a Binlog_Writer value names, in any letter case; nullopt for a
// name of none. An empty value is binkd.
std::optional<BinlogWriter> FindBinlogWriter(std::string_view setting_value);
// "binkd or argus", for a message.
std::string BinlogWriterChoices(std::string_view conjunction = "or");

// The day of the records of `file` from the first whose start opens the
// working day of `today` (a start on today or the day before, as
// WorkingDay::Opens reads it) to the log's end, leaving out records after it
// that started before it (sessions of the day before that ended late),
// ordered by start time. nullopt when no record opens the day. The log
// tells no call that never connected: no failed call, no lost time.
std::optional<DayLog> ReadBinlogDay(InputFile& file, BinlogWriter writer, Clock& clock,
                                    const Date& today, int start_hour, int32_t work_minutes,
                                    DebugJournal& journal);

// The day of a station whose Log_Path is a binary session log. Stops the run
// when the log cannot be opened or holds no record of the day.
DayLog ReadBinlogStation(Platform& platform, const Config& config, const Date& today,
                         DebugJournal& journal);

// The day of a binary session log at `path` beside the station's log: a log
// without a record of the day is an empty day. Stops the run when the log
// cannot be opened.
DayLog ReadSideBinlog(Platform& platform, const std::string& path, const Config& config,
                      const Date& today, DebugJournal& journal);

}  // namespace qv
