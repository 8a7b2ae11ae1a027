#include "stat/export/export_options.h"

#include <functional>
#include <string_view>

#include "common/config.h"
#include "common/ini.h"
#include "common/messages.h"
#include "common/text.h"
#include "stat/archive/archive_check.h"
#include "stat/archive/archive_history.h"
#include "stat/export/station_page.h"

namespace qv {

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

  if (request.format) {
    // Only the sessions name their systems; the list is read once, here.
    std::optional<StationNodelist> book;
    if (const std::string nodelist = setting("Nodelist_Path"); request.sessions && !nodelist.empty()) {
      IoResult<StationNodelist> read = ReadStationNodelist(
          platform.files, nodelist, FtnAddress::Read(setting("Network_Address")).Zone());
      if (read) {
        for (const std::string& hint : read->hints) problem(hint);
        book = std::move(*read);
      } else {
        // The columns stand all the same, so that a reader sees the same shape.
        problem("The nodelist \"" + nodelist + "\" cannot be read (" + ErrorText(read.error()) +
                "); the sessions name no systems.");
        book.emplace();
      }
    }
    ExportWriter writer(
        *request.format, request.sessions, request.range,
        [&](std::string_view bytes) { device.WriteData(bytes); }, problems,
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
  WriteStationPage(platform.files, std::move(page), *request.page, problems);
}

}  // namespace qv
