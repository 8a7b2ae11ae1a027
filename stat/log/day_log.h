// The day as read from a mailer log: its sessions, the half hours they kept
// the line busy, the calls that brought nothing, and the calls that never
// connected. Every reader of a log returns this value; the stages after the
// reading only read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_count.h"
#include "common/ftn_address.h"

namespace qv {

struct SessionRecord {
  FtnAddress Address;       // FtnAddress::ConnectFailed() for a call that never connected
  ByteCount BytesReceived;  // 0 for a failed connect, unknown where the log did not tell
  ByteCount BytesSent;
  std::string StartTime;  // HH:MM:SS of the address line
  std::string Duration;   // H:MM:SS as written, at most 10
  int32_t DurationSeconds = 0;
  uint8_t Outgoing = 0;
  std::string Speed;  // at most 6
  uint8_t Failed = 0;
  // The calendar day of the line that opened it, as the log writes it (day
  // of the month, month); 0 where the reader was not told.
  uint8_t StartDay = 0;
  uint8_t StartMonth = 0;
  bool operator==(const SessionRecord&) const = default;
};

struct EmptyCall {
  std::string Address;  // raw text as in the log, at most 30
  uint32_t Count = 0;
  bool operator==(const EmptyCall&) const = default;
};

inline constexpr size_t kHalfHours = 48;
// Half-hour slots: index 0 is 00:00-00:29, index 47 is 23:30-23:59.
using HalfHourSeconds = std::array<int32_t, kHalfHours>;

// A slot of the busy graph never holds more than its half hour: the excess
// moves on to the following slots, and past the last one it is dropped.
HalfHourSeconds SpillOver(HalfHourSeconds busy);

struct DayLog {
  // A busy hub may exceed the old fixed tables (300 sessions, 30 empty-call
  // addresses), so they grow instead of dropping data.
  std::vector<SessionRecord> Sessions;  // in log order
  uint16_t IncomingSessions = 0;
  uint16_t OutgoingSessions = 0;
  int16_t AbortedSessions = 0;
  HalfHourSeconds BusySeconds{};       // each session booked to its start's half hour
  HalfHourSeconds BusyGraphSeconds{};  // the same after SpillOver, as the graph shows it
  std::vector<EmptyCall> EmptyCalls;   // in order of first empty call
  uint16_t FailedCalls = 0;            // calls without connection
  int32_t LostTime = 0;                // their minutes
  int32_t WorkMinutes = 0;             // the setting's working minutes less LostTime

  // The count every consumer walks: IncomingSessions + OutgoingSessions.
  int Count() const { return IncomingSessions + OutgoingSessions; }
  bool operator==(const DayLog&) const = default;
};

}  // namespace qv
