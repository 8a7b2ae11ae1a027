// Printers of the day's values, so that a test compares whole records and a
// failure shows what differs, field by field.
#pragma once

#include <ostream>

#include "common/ftn_address_test_support.h"
#include "stat/log/day_log.h"

namespace qv {

// A session's record with the fields a reader fills from the log; the
// calendar day its start line is dated is left to the case.
inline SessionRecord Record(const char* address, const char* received, const char* sent,
                            const char* start, const char* duration, int32_t seconds, int outgoing,
                            const char* speed, int failed) {
  SessionRecord s;
  s.Address = AddressOf(address);
  s.BytesReceived = ByteCount::Read(received);
  s.BytesSent = ByteCount::Read(sent);
  s.StartTime = start;
  s.Duration = duration;
  s.DurationSeconds = seconds;
  s.Outgoing = static_cast<uint8_t>(outgoing);
  s.Speed = speed;
  s.Failed = static_cast<uint8_t>(failed);
  return s;
}

inline void PrintTo(const SessionRecord& s, std::ostream* os) {
  *os << "{Address \"" << s.Address.Text() << "\", BytesReceived \"" << s.BytesReceived.Text()
      << "\", BytesSent \"" << s.BytesSent.Text() << "\", StartTime \"" << s.StartTime
      << "\", Duration \"" << s.Duration << "\", DurationSeconds " << s.DurationSeconds
      << ", Outgoing " << int{s.Outgoing} << ", Speed \"" << s.Speed << "\", Failed "
      << int{s.Failed} << "}";
}

inline void PrintTo(const EmptyCall& c, std::ostream* os) {
  *os << "{\"" << c.Address << "\" x" << c.Count << "}";
}

// Writes only the half hours that hold time, each with its index: 65 seconds at index 0 and 30 at
// index 25 give {[0] 65, [25] 30}, and an idle day gives {}.
inline void PrintTo(const HalfHourSeconds& busy, std::ostream* os) {
  *os << "{";
  bool any = false;
  for (size_t k = 0; k < busy.size(); ++k) {
    if (busy[k] == 0) continue;
    *os << (any ? ", " : "") << "[" << k << "] " << busy[k];
    any = true;
  }
  *os << "}";
}

// Leaves the nested values to the printers above, which must be declared before it.
inline void PrintTo(const DayLog& d, std::ostream* os) {
  *os << "DayLog{Incoming " << d.IncomingSessions << ", Outgoing " << d.OutgoingSessions
      << ", Aborted " << d.AbortedSessions << ", FailedCalls " << d.FailedCalls << ", LostTime "
      << d.LostTime << ", WorkMinutes " << d.WorkMinutes << ",\n  BusySeconds ";
  PrintTo(d.BusySeconds, os);
  *os << ", BusyGraphSeconds ";
  PrintTo(d.BusyGraphSeconds, os);
  *os << ",\n  EmptyCalls {";
  for (const EmptyCall& c : d.EmptyCalls) {
    *os << " ";
    PrintTo(c, os);
  }
  *os << " },\n  Sessions {";
  for (const SessionRecord& s : d.Sessions) {
    *os << "\n    ";
    PrintTo(s, os);
  }
  *os << "}}";
}

}  // namespace qv
