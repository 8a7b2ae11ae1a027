// The day's sessions as extracted from the mailer log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct SessionRecord {
  std::string Address;        // normalised, at most 20; "- Connect failed -"
  std::string BytesReceived;  // at most 10; "0" for a failed connect, "?" unknown
  std::string BytesSent;      // at most 10
  std::string StartTime;      // HH:MM:SS of the address line
  std::string Duration;       // H:MM:SS as written, at most 10
  int32_t DurationSeconds = 0;
  uint8_t Outgoing = 0;
  std::string UniqueAddress;  // the n-th distinct Address of the day, in record n
  std::string Speed;          // at most 6
  uint8_t Failed = 0;
};

struct EmptyCall {
  std::string Address;  // raw text as in the log, at most 30
  uint32_t Count = 0;
};

// The day's sessions. A busy hub may exceed the old fixed tables (300
// sessions, 30 empty-call addresses), so they grow instead of dropping data.
struct SessionTable {
  std::vector<SessionRecord> Sessions;  // in log order
  uint16_t FailedCalls = 0;
  uint16_t IncomingSessions = 0;
  uint16_t OutgoingSessions = 0;
  int16_t AbortedSessions = 0;
  // Half-hour slots: index 0 is 00:00-00:29, index 47 is 23:30-23:59.
  std::array<int32_t, 48> BusySeconds{};
  std::vector<EmptyCall> EmptyCalls;  // in order of first empty call
  int32_t LostTime = 0;               // minutes after Tuning

  // The count every consumer walks: IncomingSessions + OutgoingSessions.
  int Count() const { return IncomingSessions + OutgoingSessions; }
};

}  // namespace qv
