// The day's, the archive's and the week's figures, as PrepareData and
// LoadWeeklyTotals make them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qv {

// One day's figures. On a day without a counted session PrepareData returns early, and the fields
// from SessionsPerNode down stay 0.
struct DayTotals {
  std::string DateText;  // D/M/YYYY
  int32_t OutboundSize = 0;
  int32_t PriorOutboundSize = 0;
  // Change of the outbound in percent of today's size: 1000 after 800 gives 100 - 80 = 20. An
  // empty outbound gives 999.999 instead.
  double OutboundDynamic = 0;
  int16_t TotalNodes = 0;
  int32_t TotalBytesReceived = 0;
  int32_t TotalBytesSent = 0;
  int32_t OutgoingMinutes = 0;
  int32_t IncomingMinutes = 0;
  int32_t CallsTime = 0;
  double SessionsPerNode = 0;
  double FailedSessionsPercent = 0;
  double AbsoluteStationLoad = 0;
  double LostPercent = 0;
  double MaxKBytes = 0;
  int16_t MaxSessions = 0;
  double MaxKBytesPerSession = 0;
  int16_t MaxNodes = 0;
  double Efficiency = 0;
  double MoneySpent = 0;
  double MoneySpentFromBeginning = 0;
  int32_t TotalDays = 0;
  // The Archive fields are averages per archived day, not sums, and are 0 when the archive holds
  // no whole day block.
  double ArchiveMaxKBytes = 0;
  double ArchiveAbsoluteStationLoad = 0;
  double ArchiveLostPercent = 0;
  int32_t ArchiveMaxSessions = 0;
  int32_t ArchiveMaxNodes = 0;
  bool operator==(const DayTotals&) const = default;
};

// The weekly sums keep 32 bits, like the day's own.
struct WeeklyTotals {
  std::array<int32_t, 7> DayTraffic{};  // oldest day first
  int32_t WeekDays = 0;
  int32_t TotalWeeklySessions = 0;
  int32_t TotalWeeklyBytesReceived = 0;
  int32_t TotalWeeklyBytesSent = 0;
  bool operator==(const WeeklyTotals&) const = default;
};

struct DayFigures {
  DayTotals day;
  WeeklyTotals week;
  bool operator==(const DayFigures&) const = default;
};

}  // namespace qv
