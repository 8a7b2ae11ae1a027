#include "stat/export/export_options.h"

#include <string_view>

#include "common/config.h"
#include "common/exit_status.h"
#include "common/ini.h"
#include "common/messages.h"
#include "stat/archive/archive_check.h"
#include "stat/archive/archive_history.h"
#include "stat/export/station_page.h"

namespace qv {

namespace {

// The console of these runs: whole lines as diagnostics, so that no message
// mixes with the data on the standard output. The empty lines and colours
// that frame a message on the screen are left out.
class ErrorLines : public Terminal {
 public:
  explicit ErrorLines(Console& console) : console_(console) {}
  ~ErrorLines() override { Flush(); }
  void Put(std::string_view cp866, uint8_t /*colour*/) override { line_ += cp866; }
  void LineEnd() override {
    if (!line_.empty()) WriteLine(line_);
    line_.clear();
  }
  void Clear() override {}
  void Redraw(const TextPage& /*page*/) override {}
  void Flush() override {
    LineEnd();
    console_.Device().Flush();
  }
  void WriteData(std::string_view bytes) override { console_.Device().WriteData(bytes); }

  void WriteLine(std::string_view cp866) {
    const DiagnosticLines diagnostic(console_);
    console_.Write(kGrey, cp866);
    console_.LineEnd();
  }

 private:
  Console& console_;
  std::string line_;
};

int RunRequest(Platform& platform, ErrorLines& lines, const ExportRequest& request,
               const std::string& settings) {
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
    lines.WriteLine(archive + ":" + std::to_string(line) + ": " + std::string(what));
  };

  if (request.format) {
    ExportWriter writer(
        *request.format, request.sessions, request.range,
        [&](std::string_view bytes) { device.WriteData(bytes); }, problems);
    HistoryOptions options;
    options.Sessions = request.sessions;
    ReadArchiveHistory(platform.files, archive, writer, options);
    writer.Finish();
    return kExitDone;
  }

  StationPage page;
  page.StationName = setting("Station_Name");
  page.Address = setting("Network_Address");
  page.Sysop = setting("Sysop_Name");
  page.ArchiveName = archive;
  page.Watched = ReadWatchedStations(platform, ReadNotifyList(settings_file));
  WriteStationPage(platform.files, std::move(page), *request.page, problems);
  return kExitDone;
}

}  // namespace

int RunExport(Platform& platform, const ExportRequest& request, const std::string& settings) {
  ErrorLines lines(platform.console);
  Console console(lines);
  Platform quiet{platform.files, platform.clock, console, platform.processes, platform.drives};
  int status = kExitDone;
  try {
    status = RunRequest(quiet, lines, request, settings);
  } catch (const StopError& stop) {
    ShowStopError(console, stop);
    status = kExitStopped;
  } catch (const IoFailure& failure) {
    lines.WriteLine(DescribeIoFailure(failure.error, failure.action, failure.path));
    status = ExitStatusOfFileFailure(failure.error);
  }
  lines.Flush();
  return status;
}

}  // namespace qv
