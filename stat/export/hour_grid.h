// The sessions of a range of working days by the hour of the week they
// started in, for the page's hours: seven rows, Monday first, of 24 hours
// each, with their sessions and their traffic. A session takes its place by
// the calendar day and the start time the archive reader gives it, so one of
// the evening before that a working day takes in lies on the row of the day
// before; the range chooses working days, as the export's --from and --to do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "stat/archive/archive_history.h"
#include "stat/archive/date_range.h"

namespace qv {

struct HourCell {
  int64_t Sessions = 0;
  int64_t Bytes = 0;  // received and sent; a count the log did not tell adds nothing
  bool operator==(const HourCell&) const = default;
};

// Summed in parts on several processors (SummarizeArchiveSessions).
class HourGrid : public SessionSummary {
 public:
  static constexpr size_t kRows = 7;
  static constexpr size_t kHours = 24;

  explicit HourGrid(DateRange range = {}) : range_(range) {}
  std::unique_ptr<SessionSummary> Part() const override;
  // A session of a working day in the range counts; any other is passed over.
  void Add(const ArchivedDay& day, const ArchivedSession& session) override;
  void Join(const SessionSummary& part) override;

  // Row 0 is Monday, 6 Sunday.
  const HourCell& At(size_t row, size_t hour) const { return cells_[row][hour]; }
  HourCell Total() const;
  const DateRange& Range() const { return range_; }

  // The archived working days of the range, as the day visitor of the read
  // counts them (CountDay): how many, the first and the last.
  void CountDay(const ArchivedDay& day);
  int64_t Days = 0;
  Date First;
  Date Last;

 private:
  DateRange range_;
  std::array<std::array<HourCell, kHours>, kRows> cells_{};
};

// The days of a read of the history, handed on to `days` and counted for
// the grid's range (its sessions go to the grid through the read's summary).
class CountedDays : public HistoryVisitor {
 public:
  CountedDays(HistoryVisitor& days, HourGrid& grid) : days_(days), grid_(grid) {}
  void Day(const ArchivedDay& day) override {
    days_.Day(day);
    grid_.CountDay(day);
  }
  void Problem(int64_t line, std::string_view what) override { days_.Problem(line, what); }

 private:
  HistoryVisitor& days_;
  HourGrid& grid_;
};

// The grid's row of a day: 0 for a Monday to 6 for a Sunday.
size_t WeekRow(const Date& day);
// The row's day: "Monday" to "Sunday".
std::string_view WeekRowName(size_t row);

}  // namespace qv
