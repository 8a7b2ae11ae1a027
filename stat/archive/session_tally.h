// What a day's sessions add up to: the one definition of the figures that
// the report shows (from the day's log) and the history shows (from the
// archive's blocks). Both feed each session to a SessionTally. What a
// remote station's sessions add up to over many days (StationTally) counts
// by the same definitions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/ftn_address.h"
#include "platform/clock.h"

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

// A session that connected and was then cut off (@AbortedSessions).
inline bool IsAborted(const FtnAddress& address, bool failed) {
  return failed && address.Connected();
}
// A call that never reached a station: archived as "- Connect failed -",
// with no address.
inline bool IsFailedCall(const FtnAddress& address) { return !address.Connected(); }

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

// What one remote station's sessions add up to over a range of days.
struct StationTotals {
  // FtnAddress::ConnectFailed() for the calls that never connected.
  FtnAddress Address;
  int64_t Incoming = 0;
  int64_t Outgoing = 0;
  // The counts as archived, a "?" adding nothing, summed in 64 bits: a
  // range of days is no 32-bit field of a day's report.
  int64_t BytesReceived = 0;
  int64_t BytesSent = 0;
  int64_t Aborted = 0;
  // The archive records a failed call only as a session without an
  // address: none for a station it names.
  std::optional<int64_t> FailedCalls;
  // The calendar days of its first and last session.
  Date FirstDay;
  Date LastDay;
  int64_t Sessions() const { return Incoming + Outgoing; }
  int64_t Traffic() const { return BytesReceived + BytesSent; }
  bool operator==(const StationTotals&) const = default;
};

// The sessions of many days by remote station. Sums and first and last
// days do not depend on the order of the sessions, so tallies of parts of
// the archive join into the tally of the whole.
class StationTally {
 public:
  void Add(const FtnAddress& address, bool outgoing, bool failed, std::optional<int64_t> received,
           std::optional<int64_t> sent, const Date& day);
  void Join(const StationTally& other);
  // By address, the calls that never connected last.
  std::vector<StationTotals> Stations() const;

 private:
  struct AddressHash {
    size_t operator()(const FtnAddress& address) const;
  };
  void Take(const StationTotals& totals);
  std::unordered_map<FtnAddress, StationTotals, AddressHash> stations_;
};

}  // namespace qv
