// The sessions archive read back as history, for the export and the page:
// every whole day block once, oldest first, with the seven figures the daily
// run wrote for it and what its session records add up to. Nothing is
// written. A block that is not whole, or that holds a line that does not
// read, is named to the visitor with its line number and left out whole:
// its sums would otherwise be guesses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/ftn_address.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace qv {

struct ArchivedSession {
  FtnAddress Address;
  std::string Speed;                     // as archived: "TCP", "33600", ...
  std::optional<int64_t> BytesReceived;  // none where the log did not tell ("?")
  std::optional<int64_t> BytesSent;
  std::string StartTime;  // HH:MM:SS
  int32_t StartSeconds = 0;
  std::string Duration;  // H:MM:SS as archived
  int32_t DurationSeconds = 0;
  bool Outgoing = false;
  bool Failed = false;
  // The calendar day it started: the block's day, or the day before for a
  // session of the evening before that the working day takes in (before the
  // block's first midnight and in the working hours of the day before).
  Date Day;
};

struct ArchivedDay {
  Date Day;            // DayOfWeek filled in
  int64_t Line = 0;    // of the block's header, counted from 1
  int64_t Offset = 0;  // of the block's header, in bytes
  // What the block's session records add up to, by the definitions of the
  // report's figures (SessionTally).
  int64_t Sessions = 0;
  int64_t Incoming = 0;
  int64_t Outgoing = 0;
  int64_t Aborted = 0;          // @AbortedSessions: failed after connecting
  int64_t SessionsFailed = 0;   // marked failed, failed connects too
  int64_t BytesReceived = 0;    // @TotalBytesReceived
  int64_t BytesSent = 0;        // @TotalBytesSent
  int64_t Stations = 0;         // @TotalNodes: a failed connect counts as a station
  int64_t StationsReached = 0;  // distinct addresses of sessions that connected
  // The figures of the analyse part, as the daily run wrote them.
  int64_t SessionCount = 0;
  double MaxKBytes = 0;
  double AbsoluteStationLoad = 0;
  double FailedSessionsPercent = 0;
  int64_t MaxSessions = 0;
  int64_t MaxNodes = 0;
  int64_t OutboundSize = 0;
};

class HistoryVisitor {
 public:
  virtual ~HistoryVisitor() = default;
  virtual void Day(const ArchivedDay& day) = 0;
  // When sessions are asked for: each session of the day, in archive order,
  // right after its Day.
  virtual void Session(const ArchivedDay& /*day*/, const ArchivedSession& /*session*/) {}
  // What was left out, named by the line (counted from 1) that shows it.
  virtual void Problem(int64_t line, std::string_view what) = 0;
};

struct HistoryOptions {
  bool Sessions = false;
  // Without sessions a big archive is read in parts on several processors;
  // the calls keep the archive's order. 0: as many as there are processors
  // (at most 12), 1: on this thread only.
  unsigned Workers = 0;
  int64_t PartBytes = 0;  // the size of those parts; 0 chooses
  // The hour the working hours start at (Work_Time's, 0 for CM), which
  // tells the sessions of the evening before from the day's own.
  int WorkStartHour = 20;
};

// The archive at `path`, read once. Throws IoFailure when it cannot be
// opened or read, and whatever the visitor throws.
void ReadArchiveHistory(FileSystem& files, const std::string& path, HistoryVisitor& visitor,
                        const HistoryOptions& options = {});

// A sum over sessions that does not depend on their order: the parts of a
// big archive are then summed on several processors, as the days alone are
// read, and the parts' sums joined.
class SessionSummary {
 public:
  virtual ~SessionSummary() = default;
  // An empty summary of the same kind, for one part of the archive; called
  // on the part's thread.
  virtual std::unique_ptr<SessionSummary> Part() const = 0;
  virtual void Add(const ArchivedDay& day, const ArchivedSession& session) = 0;
  // Adds what `part`, made by Part(), summed.
  virtual void Join(const SessionSummary& part) = 0;
};

// The archive read once: the days and problems to `visitor` as
// ReadArchiveHistory gives them without sessions, and every session of the
// days handed on to `summary` (options.Sessions is not read). Throws as
// ReadArchiveHistory does.
void SummarizeArchiveSessions(FileSystem& files, const std::string& path, HistoryVisitor& visitor,
                              SessionSummary& summary, const HistoryOptions& options = {});

// The days of the archive's last `tail` bytes, from the first day header in
// them on (the whole archive when it is no longer), for a reader that wants
// only the newest days; lines are counted from there. Returns where the
// reading began: 0 when it read the whole archive, the archive's size when
// the tail holds no day header.
int64_t ReadArchiveTail(FileSystem& files, const std::string& path, int64_t tail,
                        HistoryVisitor& visitor, const HistoryOptions& options = {});

// The one block whose header `day` names (its Offset and Line, as a read
// of the history gave them), with its sessions: the visitor gets Day and
// Session calls as ReadArchiveHistory gives them, or a Problem.
void ReadArchivedBlock(FileSystem& files, const std::string& path, const ArchivedDay& day,
                       int work_start_hour, HistoryVisitor& visitor);

// "D/M/YYYY" as the archive writes it; nullopt for anything else.
std::optional<Date> ParseArchiveDate(std::string_view text);

}  // namespace qv
