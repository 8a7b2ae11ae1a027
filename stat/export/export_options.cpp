#include "stat/export/export_options.h"

#include <functional>
#include <string_view>

#include "common/config.h"
#include "common/ini.h"
#include "common/messages.h"
#include "common/station_lock.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/station_folder.h"
#include "stat/archive/archive_check.h"
#include "stat/archive/archive_history.h"
#include "stat/archive/station_summary.h"
#include "stat/export/day_pages.h"
#include "stat/export/metrics_export.h"
#include "stat/export/station_page.h"

namespace qv {

namespace {

// Two runs filling one folder of pages would trip over each other's
// temporary files, so the later one waits for the earlier (a daily update
// takes a fraction of a second, a first build some seconds), up to a
// minute. A folder that is not there is left to the pages' own check.
constexpr int kPagesWaitSeconds = 60;
constexpr uint32_t kPagesRetryMilliseconds = 100;

std::unique_ptr<HeldLock> LockPagesFolder(Platform& platform, const std::string& dir) {
  if (!platform.files.CheckFolder(dir)) return std::make_unique<HeldLock>();
  const std::string path = InFolder(dir, kStationLockFile);
  LockHolder holder;
  constexpr int kTries = kPagesWaitSeconds * 1000 / kPagesRetryMilliseconds;
  for (int tried = 1;; ++tried) {
    if (auto held = platform.locks.TryLock(path, holder)) return held;
    if (tried >= kTries) break;
    platform.processes.Sleep(kPagesRetryMilliseconds);
  }
  throw StopError("Another run is writing the pages into the folder \"" + dir + "\" (process " +
                  (holder.process.empty() ? std::string("unknown") : holder.process) +
                  (holder.since.empty() ? std::string() : ", since " + holder.since) + ").");
}

// One row a remote station of the range, from one read of the archive.
void WriteStations(FileSystem& files, const ExportRequest& request, const std::string& archive,
                   int work_start_hour, Terminal& device, const ExportWriter::Problems& problems,
                   const Nodelist* book) {
  ExportWriter writer(
      *request.format, ExportRows::kStations, request.range,
      [&](std::string_view bytes) { device.WriteData(bytes); }, problems, book);
  StationSummary stations(request.range);
  HistoryOptions options;
  options.WorkStartHour = work_start_hour;
  // The writer takes the read's problems; its station rows follow the read.
  SummarizeArchiveSessions(files, archive, writer, stations, options);
  for (const StationTotals& station : stations.Stations()) writer.Station(station);
  writer.Finish();
}

}  // namespace

void WriteExport(Platform& platform, const ExportRequest& request, const std::string& settings,
                 const std::function<void(std::string_view)>& problem) {
  Console& console = platform.console;
  const IniFile settings_file = IniFile::Load(platform, settings);
  const auto setting = [&](std::string_view key) {
    return settings_file.Value(key, SettingsKeys());
  };
  const std::string archive = setting("Archive_Name");
  // Refused as the daily run refuses it: a FIFO would read as an empty archive.
  CheckArchiveName(platform, archive, settings);
  Terminal& device = console.Device();
  const auto problems = [&](int64_t line, std::string_view what) {
    problem(archive + ":" + std::to_string(line) + ": " + std::string(what));
  };

  // The sessions' rows and the page name systems; the days' rows do not.
  // The list is read once, here; one that cannot be read leaves the names
  // empty and the columns stand all the same.
  std::optional<StationNodelist> book;
  const std::string nodelist = setting("Nodelist_Path");
  if (!nodelist.empty() && (request.sessions || request.stations || !request.format)) {
    IoResult<StationNodelist> read = ReadStationNodelist(
        platform.files, nodelist, FtnAddress::Read(setting("Network_Address")).Zone());
    if (read) {
      for (const std::string& hint : read->hints) problem(hint);
      book = std::move(*read);
    } else {
      problem("The nodelist \"" + nodelist + "\" cannot be read (" + ErrorText(read.error()) +
              "); the systems are not named.");
      book.emplace();
    }
  }

  if (request.format == ExportFormat::kOpenMetrics) {
    const StationMetrics metrics{setting("Network_Address"), setting("Station_Name"),
                                 setting("Sysop_Name"),
                                 ReadArchiveTotals(platform.files, archive, problems)};
    device.WriteData(RenderMetrics(metrics));
    return;
  }

  if (request.format && request.stations) {
    WriteStations(platform.files, request, archive, WorkStartHour(setting("Work_Time")), device,
                  problems, book ? &book->book : nullptr);
    return;
  }

  if (request.format) {
    ExportWriter writer(
        *request.format, request.sessions ? ExportRows::kSessions : ExportRows::kDays,
        request.range, [&](std::string_view bytes) { device.WriteData(bytes); }, problems,
        book ? &book->book : nullptr);
    HistoryOptions options;
    options.Sessions = request.sessions;
    options.WorkStartHour = WorkStartHour(setting("Work_Time"));
    ReadArchiveHistory(platform.files, archive, writer, options);
    writer.Finish();
    return;
  }

  StationPage page;
  page.StationName = setting("Station_Name");
  page.Address = setting("Network_Address");
  page.Sysop = setting("Sysop_Name");
  page.ArchiveName = archive;
  page.WorkStartHour = WorkStartHour(setting("Work_Time"));
  page.Watched = ReadWatchedStations(platform, ReadNotifyList(settings_file));
  if (book) page.Book = &book->book;
  page.Range = request.range;
  if (request.pages) {
    const std::unique_ptr<HeldLock> lock = LockPagesFolder(platform, *request.pages);
    WriteStationPages(platform.files, std::move(page), *request.pages, problems);
    return;
  }
  WriteStationPage(platform.files, std::move(page), *request.page, problems);
}

}  // namespace qv
