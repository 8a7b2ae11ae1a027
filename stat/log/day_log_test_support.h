// Printers of the day's values, so that a test compares whole records and a
// failure shows what differs.
#pragma once

#include <ostream>

#include "stat/log/day_log.h"

namespace qv {

inline void PrintTo(const SessionRecord& s, std::ostream* out) {
  *out << "{" << s.StartTime << " " << s.Address << (s.Outgoing ? " out" : " in") << " speed "
       << s.Speed << " bytes " << s.BytesReceived << "/" << s.BytesSent << " time " << s.Duration
       << " (" << s.DurationSeconds << " s)" << (s.Failed ? " failed" : "") << "}";
}

inline void PrintTo(const EmptyCall& c, std::ostream* out) {
  *out << "{" << c.Address << " x" << c.Count << "}";
}

inline void PrintTo(const DayLog& d, std::ostream* out) {
  *out << "{" << d.Sessions.size() << " sessions (" << d.IncomingSessions << " in, "
       << d.OutgoingSessions << " out, " << d.AbortedSessions << " aborted)";
  for (const SessionRecord& s : d.Sessions) {
    *out << "\n  ";
    PrintTo(s, out);
  }
  *out << "\n  busy";
  for (const int32_t seconds : d.BusySeconds) *out << " " << seconds;
  *out << "\n  empty calls";
  for (const EmptyCall& c : d.EmptyCalls) {
    *out << " ";
    PrintTo(c, out);
  }
  *out << "\n  failed calls " << d.FailedCalls << ", lost " << d.LostTime << " min, work "
       << d.WorkMinutes << " min}";
}

}  // namespace qv
