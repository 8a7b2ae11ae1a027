/*
 * Sums sessions into cells by weekday and start hour. Parts made by Part are filled by Add and
 * merged by Join, while CountDay separately tracks the working days seen.
 */
#include "stat/export/hour_grid.h"

#include "stat/export/export_columns.h"

namespace qv {

std::unique_ptr<SessionSummary> HourGrid::Part() const {
  return std::make_unique<HourGrid>(range_);
}

void HourGrid::Add(const ArchivedDay& day, const ArchivedSession& session) {
  // The range tests the working day; the row below comes from the session's calendar day.
  if (!range_.Holds(day.Day)) return;
  const auto hour = static_cast<size_t>(session.StartSeconds / 3600);
  if (hour >= kHours) return;  // the reader reads no later start
  HourCell& cell = cells_[WeekRow(session.Day)][hour];
  ++cell.Sessions;
  cell.Bytes += session.BytesReceived.value_or(0) + session.BytesSent.value_or(0);
}

// The part must be an HourGrid, as the cast is unchecked. Day counts are not joined.
void HourGrid::Join(const SessionSummary& part) {
  const auto& other = static_cast<const HourGrid&>(part);
  for (size_t row = 0; row < kRows; ++row) {
    for (size_t hour = 0; hour < kHours; ++hour) {
      cells_[row][hour].Sessions += other.cells_[row][hour].Sessions;
      cells_[row][hour].Bytes += other.cells_[row][hour].Bytes;
    }
  }
}

HourCell HourGrid::Total() const {
  HourCell total;
  for (const auto& row : cells_) {
    for (const HourCell& cell : row) {
      total.Sessions += cell.Sessions;
      total.Bytes += cell.Bytes;
    }
  }
  return total;
}

void HourGrid::CountDay(const ArchivedDay& day) {
  if (!range_.Holds(day.Day)) return;
  // Days must arrive in date order for First and Last to be the range's ends.
  if (Days++ == 0) First = day.Day;
  Last = day.Day;
}

// Sunday, day 0, becomes row 6.
size_t WeekRow(const Date& day) { return (day.DayOfWeek + 6u) % 7u; }

std::string_view WeekRowName(size_t row) { return kWeekdayNames[(row + 1) % 7]; }

}  // namespace qv
