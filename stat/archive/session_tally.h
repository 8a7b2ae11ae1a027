// What a day's sessions add up to: the one definition of the figures that
// the report shows (from the day's log) and the history shows (from the
// archive's blocks). Both feed each session to a SessionTally.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A session's byte count as the figures take it: "?" (the log did not
// tell) and anything that is no 32-bit number count 0.
int32_t SessionBytes(std::string_view text);

class SessionTally {
 public:
  // One session of the day, its byte counts as the log or the archive
  // gives them.
  void Add(std::string_view address, bool outgoing, bool failed, std::string_view received,
           std::string_view sent);
  // For the next day; the memory of the address set is kept.
  void Clear();
  const SessionTotals& Totals() const { return totals_; }

 private:
  // The distinct addresses of one day, by open addressing: an address is a
  // dozen bytes or so, and a busy archive has millions of sessions.
  class AddressSet {
   public:
    void Clear();
    // True when the address was not in the set yet.
    bool Add(std::string_view address);

   private:
    struct Slot {
      uint64_t generation = 0;
      uint64_t hash = 0;
      size_t at = 0;
      size_t size = 0;
    };
    void Grow();
    std::string_view TextOf(const Slot& slot) const {
      return std::string_view(text_).substr(slot.at, slot.size);
    }
    std::vector<Slot> slots_;
    std::string text_;
    uint64_t generation_ = 1;
    size_t count_ = 0;
  };

  SessionTotals totals_;
  AddressSet stations_;
  int64_t received_ = 0;
  int64_t sent_ = 0;
};

}  // namespace qv
