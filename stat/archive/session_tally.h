// What a day's sessions add up to: the one definition of the figures that
// the report shows (from the day's log) and the history shows (from the
// archive's blocks). Both feed each session to a SessionTally.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ftn_address.h"

namespace qv {

struct SessionTotals {
  int64_t Sessions = 0;
  int64_t Incoming = 0;
  int64_t Outgoing = 0;
  // Sessions that connected and were then cut off: @AbortedSessions. A
  // failed connect is no aborted session.
  int64_t Aborted = 0;
  // Every session marked failed, failed connects too.
  int64_t SessionsFailed = 0;
  // Distinct addresses, "- Connect failed -" one of them: @TotalNodes.
  int64_t Stations = 0;
  // Distinct addresses of sessions that connected.
  int64_t StationsReached = 0;
  // @TotalBytesReceived and @TotalBytesSent: each session's count read as
  // the report reads it, the sum kept in the report's 32 bits.
  int32_t BytesReceived = 0;
  int32_t BytesSent = 0;
  bool operator==(const SessionTotals&) const = default;
};

// A byte count of the archive as the figures take it: "?" (the log did not
// tell) and anything that is no 32-bit number count 0, as ByteCount::Count
// gives the day's.
int32_t SessionBytes(std::string_view text);
// The same of a count as the history gives it (none for "?").
int32_t SessionBytes(std::optional<int64_t> count);

class SessionTally {
 public:
  // One session of the day, its byte counts as the figures take them
  // (ByteCount::Count, SessionBytes).
  void Add(const FtnAddress& address, bool outgoing, bool failed, int32_t received, int32_t sent);
  // For the next day; the memory of the address set is kept.
  void Clear();
  const SessionTotals& Totals() const { return totals_; }

 private:
  // The distinct addresses of one day, by open addressing: a busy archive
  // has millions of sessions.
  class AddressSet {
   public:
    void Clear();
    // True when the address was not in the set yet.
    bool Add(const FtnAddress& address);

   private:
    struct Slot {
      uint64_t generation = 0;
      uint64_t hash = 0;
      FtnAddress address;
    };
    void Grow();
    std::vector<Slot> slots_;
    uint64_t generation_ = 1;
    size_t count_ = 0;
  };

  SessionTotals totals_;
  AddressSet stations_;
  int64_t received_ = 0;
  int64_t sent_ = 0;
};

}  // namespace qv
