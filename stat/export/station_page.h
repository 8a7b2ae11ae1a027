// The station's page: one self-contained UTF-8 HTML file, without script
// and without anything fetched from elsewhere, of the latest archived day
// (its figures, its busy half hours), the week's traffic and the history of
// the whole archive, the watched stations and the station's identity.
// Everything it shows is gathered in one read of the archive and one more of
// its latest block, in memory that does not grow with the archive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "stat/archive/archive_history.h"
#include "stat/archive/archive_totals.h"
#include "stat/archive/session_tally.h"
#include "stat/export/hour_grid.h"
#include "stat/export/html.h"
#include "stat/log/day_log.h"
#include "stat/log/nodelist.h"

namespace qv {

using ProblemSink = std::function<void(int64_t line, std::string_view what)>;

struct WatchedStation {
  FtnAddress Address;
  std::string SilentSince;  // D/M/YYYY as "notify.log" keeps it; empty when it holds none
  int64_t Incoming = 0;     // the station's sessions on the latest day
  int64_t Outgoing = 0;
};

// The archive's days as the page needs them: the latest, the last seven
// blocks, and the whole history in at most kMaxBars groups of equal numbers
// of consecutive days.
class PageHistory : public HistoryVisitor {
 public:
  static constexpr size_t kMaxBars = 128;
  struct Group {
    Date First;
    Date Last;
    int64_t Days = 0;
    int64_t Received = 0;
    int64_t Sent = 0;
    int64_t Incoming = 0;
    int64_t Outgoing = 0;
    double Load = 0;  // the sum of the days' AbsoluteStationLoad
  };

  explicit PageHistory(ProblemSink problems) : problems_(std::move(problems)) {}
  void Day(const ArchivedDay& day) override;
  void Problem(int64_t line, std::string_view what) override;

  // The whole archive's sums, as the metrics export gives them; the latest
  // day among them.
  ArchiveTotals Totals;
  std::vector<ArchivedDay> Week;  // the last seven blocks, oldest first
  std::vector<Group> Groups;
  int64_t DaysPerGroup = 1;

 private:
  ProblemSink problems_;
};

struct StationPage {
  std::string StationName;  // code page 866, as the settings give them
  std::string Address;
  std::string Sysop;
  std::string ArchiveName;
  int WorkStartHour = 20;  // Work_Time's, for the latest day's sessions' dates
  std::vector<WatchedStation> Watched;
  const PageHistory* History = nullptr;
  HalfHourSeconds BusyGraph{};  // the latest day's, after SpillOver
  // The station's nodelist: the watched stations' table names their
  // systems. Null: no nodelist is set, and the table has no such columns.
  const Nodelist* Book = nullptr;
  // The remote stations of the whole archive (StationSummary); they grow
  // with the stations, not with the archive.
  std::vector<StationTotals> Stations;
  // The working days of the hours of the week (--from, --to), and their
  // sessions by weekday and hour; null: the page has no hours.
  DateRange Range;
  const HourGrid* Hours = nullptr;
  // The card that leads to the pages of every archived day and month, on
  // the index of --html-dir; empty on the page of --html.
  Html DayPages;
};

// The page's HTML.
Html RenderStationPage(const StationPage& page);

// The watched stations of the settings' "%Notify list" section (as
// ReadNotifyList gives it), with their silent days from "notify.log" when it
// can be read.
std::vector<WatchedStation> ReadWatchedStations(Platform& platform,
                                                const std::vector<FtnAddress>& notify_list);

// Reads the archive, fills in the latest day's sessions and makes the page.
// Throws IoFailure.
Html MakeStationPage(FileSystem& files, StationPage page, const ProblemSink& problems);
// The same page written to `path`, replaced atomically. Throws IoFailure.
void WriteStationPage(FileSystem& files, StationPage page, const std::string& path,
                      const ProblemSink& problems);

}  // namespace qv
