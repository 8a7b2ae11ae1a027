// The archive's whole blocks summed, as the history reads them: how many
// days, the first and the latest, and what all their sessions add up to.
// Each day's figures are the history's (SessionTally); these are their sums.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "stat/archive/archive_history.h"

namespace qv {

struct ArchiveTotals {
  int64_t Days = 0;
  Date First;
  std::optional<ArchivedDay> Latest;  // the archive's last whole block
  int64_t Sessions = 0;
  int64_t Incoming = 0;
  int64_t Outgoing = 0;
  int64_t Aborted = 0;
  int64_t SessionsFailed = 0;
  int64_t BytesReceived = 0;
  int64_t BytesSent = 0;
  int64_t LeftOut = 0;  // the stretches that do not read, left out of the sums

  // The next day of the history, in the archive's order.
  void Add(const ArchivedDay& day);
};

// The archive at `path` read once, its whole blocks summed; each stretch
// left out is counted and named to `problems`. Throws IoFailure.
ArchiveTotals ReadArchiveTotals(
    FileSystem& files, const std::string& path,
    const std::function<void(int64_t line, std::string_view what)>& problems);

}  // namespace qv
