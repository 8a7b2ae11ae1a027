#include "stat/export/export_options.h"

#include <string_view>

#include "common/config.h"
#include "common/ini.h"
#include "common/messages.h"
#include "stat/archive/archive_history.h"
#include "stat/export/export_writer.h"
#include "stat/export/station_page.h"

namespace qv {

namespace {

// The console of these options: whole lines to the standard error, so that
// no message mixes with the data on the standard output. The empty lines
// that frame a message on the screen are left out.
class ErrorLines : public Terminal {
 public:
  explicit ErrorLines(Terminal& device) : device_(device) {}
  ~ErrorLines() override { Flush(); }
  void Put(std::string_view cp866, uint8_t /*colour*/) override { line_ += cp866; }
  void LineEnd() override {
    if (!line_.empty()) device_.WriteErrorLine(line_);
    line_.clear();
  }
  void Clear() override {}
  void Redraw(const TextPage& /*page*/) override {}
  void Flush() override { LineEnd(); }
  void WriteData(std::string_view bytes) override { device_.WriteData(bytes); }
  void WriteErrorLine(std::string_view cp866) override { device_.WriteErrorLine(cp866); }

 private:
  Terminal& device_;
  std::string line_;
};

struct Request {
  std::optional<ExportFormat> format;
  std::optional<std::string> page;  // --html's file
  DateRange range;
  bool sessions = false;
  std::optional<std::string> settings;
};

bool StartsWith(std::string_view text, std::string_view lead) {
  return text.substr(0, lead.size()) == lead;
}

bool IsOurs(std::string_view arg) {
  for (const std::string_view name : {"--export", "--html", "--from", "--to", "--sessions"}) {
    if (arg == name || StartsWith(arg, std::string(name) + "=")) return true;
  }
  return false;
}

// A bad option: the message, and the status 2 that an unknown option gets.
struct BadOption {
  std::string message;
};

Request Parse(const std::vector<std::string>& args) {
  Request request;
  const auto value = [&](size_t& i, std::string_view name) {
    const std::string& arg = args[i];
    if (arg.size() > name.size()) return arg.substr(name.size() + 1);
    if (i + 1 >= args.size()) throw BadOption{std::string(name) + " needs a value"};
    return args[++i];
  };
  const auto date = [&](size_t& i, std::string_view name, std::optional<Date>& end) {
    if (end) throw BadOption{std::string(name) + " is given twice"};
    const std::string text = value(i, name);
    end = ParseIsoDate(text);
    if (!end) {
      throw BadOption{std::string(name) + ": \"" + text +
                      "\" is not a date of the form YYYY-MM-DD"};
    }
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (StartsWith(arg, "--export")) {
      if (arg.size() > 8 && arg[8] != '=') throw BadOption{"Unknown option " + arg};
      if (request.format) throw BadOption{"--export is given twice"};
      const std::string format = arg.size() > 9 ? arg.substr(9) : std::string();
      if (format == "csv") {
        request.format = ExportFormat::kCsv;
      } else if (format == "json") {
        request.format = ExportFormat::kJson;
      } else {
        throw BadOption{"--export takes csv or json (--export=csv), not \"" + format + "\""};
      }
    } else if (StartsWith(arg, "--html")) {
      if (arg.size() > 6 && arg[6] != '=') throw BadOption{"Unknown option " + arg};
      if (request.page) throw BadOption{"--html is given twice"};
      request.page = arg.size() > 7 ? arg.substr(7) : std::string();
      if (request.page->empty()) throw BadOption{"--html needs the page's file: --html=FILE"};
    } else if (arg == "--from" || StartsWith(arg, "--from=")) {
      date(i, "--from", request.range.From);
    } else if (arg == "--to" || StartsWith(arg, "--to=")) {
      date(i, "--to", request.range.To);
    } else if (arg == "--sessions") {
      request.sessions = true;
    } else if (StartsWith(arg, "--")) {
      throw BadOption{"Unknown option " + arg};
    } else if (!request.settings) {
      request.settings = arg;
    } else {
      throw BadOption{"One settings file, please: \"" + *request.settings + "\" and \"" + arg +
                      "\" were given"};
    }
  }
  if (request.format && request.page) {
    throw BadOption{"--export and --html are two runs: give one of them"};
  }
  if (!request.format) {
    for (const char* name : {"--from", "--to", "--sessions"}) {
      for (const std::string& arg : args) {
        if (arg == name || StartsWith(arg, std::string(name) + "=")) {
          throw BadOption{std::string(name) + " goes with --export"};
        }
      }
    }
  }
  const DateRange& r = request.range;
  if (r.From && r.To && !r.Holds(*r.From)) {
    throw BadOption{"--from is after --to: no day lies between them"};
  }
  return request;
}

std::string Setting(Platform& platform, const std::string& file, std::string_view key) {
  return GetIniValue(platform, file, key, SettingsKeys());
}

int RunRequest(Platform& platform, Console& console, const Request& request) {
  const std::string settings = request.settings.value_or(kDefaultSettingsFile);
  const std::string archive = Setting(platform, settings, "Archive_Name");
  if (archive.empty()) {
    FatalError(console, "Check \"Archive_Name\" setting in \"" + settings + "\"");
  }
  Terminal& device = console.Device();
  const auto problems = [&](int64_t line, std::string_view what) {
    device.WriteErrorLine(archive + ":" + std::to_string(line) + ": " + std::string(what));
  };

  if (request.format) {
    ExportWriter writer(
        *request.format, request.sessions, request.range,
        [&](std::string_view bytes) { device.WriteData(bytes); }, problems);
    HistoryOptions options;
    options.Sessions = request.sessions;
    ReadArchiveHistory(platform.files, archive, writer, options);
    writer.Finish();
    return 0;
  }

  StationPage page;
  page.StationName = Setting(platform, settings, "Station_Name");
  page.Address = Setting(platform, settings, "Network_Address");
  page.Sysop = Setting(platform, settings, "Sysop_Name");
  page.ArchiveName = archive;
  page.Watched = ReadWatchedStations(platform, settings);
  WriteStationPage(platform.files, std::move(page), *request.page, problems);
  return 0;
}

}  // namespace

std::optional<int> RunExportOptions(Platform& platform, const std::vector<std::string>& args) {
  bool ours = false;
  for (const std::string& arg : args) ours = ours || IsOurs(arg);
  if (!ours) return std::nullopt;

  ErrorLines lines(platform.console.Device());
  Console console(lines);
  Platform quiet{platform.files, platform.clock, console, platform.processes, platform.drives};
  int status = 0;
  try {
    status = RunRequest(quiet, console, Parse(args));
  } catch (const BadOption& bad) {
    lines.WriteErrorLine(bad.message + " (try --help)");
    status = 2;
  } catch (const FatalStop&) {
    status = 1;
  } catch (const IoFailure& failure) {
    lines.WriteErrorLine(DescribeIoFailure(failure.error, failure.action, failure.path));
    status = failure.error;
  }
  lines.Flush();
  return status;
}

}  // namespace qv
