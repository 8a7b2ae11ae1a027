// The station's pages as a folder (--html-dir): the station's page as
// index.html, one page per archived day (YYYY-MM-DD.html) with that day's
// figures, and one page per month (YYYY-MM.html) that lists its days. Each
// day page leads to the day before and after it in the archive, to its month
// and to the index; each month page to its days, the months around it and
// the index; the index to the latest day and every month. Like the station's
// page, each is self-contained, without script, every text escaped.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "stat/archive/archive_history.h"
#include "stat/export/html.h"
#include "stat/export/page_folder.h"
#include "stat/export/station_page.h"

namespace qv {

inline constexpr std::string_view kIndexPageName = "index.html";
// "2026-12-22.html".
std::string DayPageName(const Date& day);
// "2026-12.html".
std::string MonthPageName(int year, int month);
// Whether `name` has the shape of a day's or a month's page.
bool IsDayOrMonthPageName(std::string_view name);

// The archive's days as the pages take them: each day once, in the order of
// the calendar. A later block of a day already read replaces the earlier
// one, as the newer run's; `problems` is told. What does not read is left to
// the station page's read of the archive to name.
class ArchivedDays : public HistoryVisitor {
 public:
  explicit ArchivedDays(ProblemSink problems) : problems_(std::move(problems)) {}
  void Day(const ArchivedDay& day) override { days_.push_back(day); }
  void Problem(int64_t /*line*/, std::string_view /*what*/) override {}
  // The day of the archive's last block, the latest the station's page
  // shows (a clock set back can make it not the latest date).
  std::optional<Date> LastBlock() const {
    return days_.empty() ? std::nullopt : std::optional<Date>(days_.back().Day);
  }
  // The days once the archive has been read.
  std::vector<ArchivedDay> Sorted();

 private:
  ProblemSink problems_;
  std::vector<ArchivedDay> days_;
};

// A month of the sorted days: its days are Count days from First.
struct ArchivedMonth {
  int Year = 0;
  int Month = 0;
  size_t First = 0;
  size_t Count = 0;
  bool operator==(const ArchivedMonth&) const = default;
};
std::vector<ArchivedMonth> MonthsOf(std::span<const ArchivedDay> days);

// The texts of the settings that every page shows, in code page 866.
struct PageStation {
  std::string Name;
  std::string Address;
  std::string Sysop;
};

// The page of `day`; `before` and `after` are its neighbours in the
// archive, null at either end.
Html RenderDayPage(const PageStation& station, const ArchivedDay& day, const ArchivedDay* before,
                   const ArchivedDay* after);
// The page of months[k], its days taken from `days`.
Html RenderMonthPage(const PageStation& station, std::span<const ArchivedDay> days,
                     std::span<const ArchivedMonth> months, size_t k);
// The index's card that leads to the latest day's page and every month's.
Html DayPagesCard(std::span<const ArchivedMonth> months, const Date& latest);

// Makes every page of `dir` from one read of the archive for the days and
// the station's page's own (MakeStationPage), and writes those whose bytes
// changed, the index last; erases the pages of days no longer archived.
// `page` as WriteStationPage takes it. Throws StopError and IoFailure.
PageFolderCounts WriteStationPages(FileSystem& files, StationPage page, const std::string& dir,
                                   const ProblemSink& problems);

}  // namespace qv
