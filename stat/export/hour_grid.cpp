#include "stat/export/hour_grid.h"

#include <vector>

#include "stat/archive/session_tally.h"
#include "stat/export/export_columns.h"

namespace qv {

void HourGrid::Session(const ArchivedDay& day, const ArchivedSession& session) {
  if (!range_.Holds(day.Day)) return;
  const auto hour = static_cast<size_t>(session.StartSeconds / 3600);
  if (hour >= kHours) return;  // the reader reads no later start
  HourCell& cell = cells_[WeekRow(session.Day)][hour];
  ++cell.Sessions;
  cell.Bytes += int64_t{SessionBytes(session.BytesReceived)} + SessionBytes(session.BytesSent);
}

void HourGrid::Add(const HourGrid& other) {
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

size_t WeekRow(const Date& day) { return (day.DayOfWeek + 6u) % 7u; }

std::string_view WeekRowName(size_t row) { return kWeekdayNames[(row + 1) % 7]; }

namespace {

// Hands the days on and counts those of the range.
class RangeDays : public HistoryVisitor {
 public:
  RangeDays(HistoryVisitor& days, HourGrid& grid) : days_(days), grid_(grid) {}
  void Day(const ArchivedDay& day) override {
    days_.Day(day);
    if (!grid_.Range().Holds(day.Day)) return;
    if (grid_.Days++ == 0) grid_.First = day.Day;
    grid_.Last = day.Day;
  }
  void Problem(int64_t line, std::string_view what) override { days_.Problem(line, what); }

 private:
  HistoryVisitor& days_;
  HourGrid& grid_;
};

}  // namespace

HourGrid ReadHistoryWithHours(FileSystem& files, const std::string& path, HistoryVisitor& days,
                              const DateRange& range, int work_start_hour) {
  // A grid for each worker the read may use: each adds up its own parts.
  std::vector<HourGrid> grids(kMaxHistoryWorkers, HourGrid(range));
  HistoryOptions options;
  options.WorkStartHour = work_start_hour;
  for (HourGrid& grid : grids) options.SessionSinks.push_back(&grid);
  HourGrid sum(range);
  RangeDays counted(days, sum);
  ReadArchiveHistory(files, path, counted, options);
  for (const HourGrid& grid : grids) sum.Add(grid);
  return sum;
}

}  // namespace qv
