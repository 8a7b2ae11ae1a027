// What every mailer log reader's day must hold, whatever the log: the field
// widths of the session table, every session counted and every second
// booked once, the empty calls and the lost time in their bounds. A fault
// aborts, for the fuzzer to keep the input.
#pragma once

#include <cstdlib>
#include <numeric>
#include <string>

#include "stat/log/day_builder.h"
#include "stat/log/day_log.h"

namespace qv::fuzz {

// H:MM:SS of a number of seconds, as the reader writes a duration.
inline std::string DurationOf(int32_t seconds) {
  const int32_t minutes = seconds / 60 % 60;
  const int32_t rest = seconds % 60;
  return std::to_string(seconds / 3600) + ":" + static_cast<char>('0' + minutes / 10) +
         static_cast<char>('0' + minutes % 10) + ":" + static_cast<char>('0' + rest / 10) +
         static_cast<char>('0' + rest % 10);
}

inline void CheckDay(const qv::DayLog& day, int32_t work_minutes) {
  if (day.Sessions.size() != static_cast<size_t>(day.Count()) && day.Sessions.size() < 65536) {
    std::abort();  // every session counted once as incoming or outgoing
  }
  int64_t booked = 0;
  size_t aborted = 0;
  for (const qv::SessionRecord& s : day.Sessions) {
    if (s.Address.Text().size() > 20 || s.BytesReceived.Text().size() > 10 ||
        s.BytesSent.Text().size() > 10 || qv::FtnAddress::Parse(s.Address.Text()) != s.Address ||
        s.Duration.size() > 10 || s.Speed != "TCP" || s.StartTime.size() != 8) {
      std::abort();  // the field widths of the session table
    }
    if (s.DurationSeconds < 0 || s.DurationSeconds >= 86400 ||
        s.Duration != DurationOf(s.DurationSeconds) || s.Outgoing > 1 || s.Failed > 1) {
      std::abort();  // a duration within a day, written as it counts
    }
    booked += s.DurationSeconds;
    aborted += s.Failed && s.Address.Connected();
  }
  const int64_t busy = std::accumulate(day.BusySeconds.begin(), day.BusySeconds.end(), int64_t{0});
  if (busy != booked || day.BusyGraphSeconds != qv::SpillOver(day.BusySeconds)) {
    std::abort();  // every second booked once, the graph spilled from it
  }
  if (day.AbortedSessions != static_cast<int16_t>(aborted)) std::abort();
  uint64_t empty = 0;
  for (size_t i = 0; i < day.EmptyCalls.size(); ++i) {
    const qv::EmptyCall& c = day.EmptyCalls[i];
    if (c.Address.size() > 30 || c.Count == 0) std::abort();
    for (size_t j = 0; j < i; ++j) {
      if (day.EmptyCalls[j].Address == c.Address) std::abort();  // one entry per address
    }
    empty += c.Count;
  }
  if (empty > day.Sessions.size()) std::abort();
  if (day.LostTime < 0 || day.WorkMinutes != work_minutes - day.LostTime) std::abort();
}

}  // namespace qv::fuzz
