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
#include <string>
#include <string_view>

#include "platform/files.h"
#include "stat/archive/archive_history.h"
#include "stat/export/export_writer.h"

namespace qv {

struct HourCell {
  int64_t Sessions = 0;
  int64_t Bytes = 0;  // received and sent, each count as the day's figures take it
  bool operator==(const HourCell&) const = default;
};

class HourGrid : public SessionSink {
 public:
  static constexpr size_t kRows = 7;
  static constexpr size_t kHours = 24;

  explicit HourGrid(DateRange range = {}) : range_(range) {}
  // A session of a working day in the range counts; any other is passed over.
  void Session(const ArchivedDay& day, const ArchivedSession& session) override;
  // The sessions another grid counted (of other parts of the archive).
  void Add(const HourGrid& other);

  // Row 0 is Monday, 6 Sunday.
  const HourCell& At(size_t row, size_t hour) const { return cells_[row][hour]; }
  HourCell Total() const;
  const DateRange& Range() const { return range_; }

  // The archived working days of the range, as ReadHistoryWithHours counts
  // them: how many, the first and the last.
  int64_t Days = 0;
  Date First;
  Date Last;

 private:
  DateRange range_;
  std::array<std::array<HourCell, kHours>, kRows> cells_{};
};

// The grid's row of a day: 0 for a Monday to 6 for a Sunday.
size_t WeekRow(const Date& day);
// The row's day: "Monday" to "Sunday".
std::string_view WeekRowName(size_t row);

// The archive read once: its days and what it leaves out in order to `days`
// (without sessions), and its sessions, on several processors, into the
// grid of `range` that it returns with the range's days counted. Throws as
// ReadArchiveHistory does.
HourGrid ReadHistoryWithHours(FileSystem& files, const std::string& path, HistoryVisitor& days,
                              const DateRange& range, int work_start_hour);

}  // namespace qv
