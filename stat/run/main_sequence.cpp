#include "stat/run/main_sequence.h"

#include <algorithm>
#include <memory>

#include "common/debug_log.h"
#include "common/exit_status.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/station_lock.h"
#include "common/text.h"
#include "platform/dry_run.h"
#include "platform/held_terminal.h"
#include "platform/memory_file.h"
#include "platform/replace_file.h"
#include "platform/station_folder.h"
#include "platform/text_reader.h"
#include "platform/wildcard.h"
#include "stat/archive/repeated_sessions.h"
#include "stat/archive/statistics.h"
#include "stat/export/export_options.h"
#include "stat/log/day_reader.h"
#include "stat/log/log_format.h"
#include "stat/log/nodelist.h"
#include "stat/run/check.h"
#include "stat/run/export_run.h"
#include "stat/run/initialize.h"
#include "stat/run/purge.h"
#include "stat/run/run_options.h"
#include "stat/run/station.h"
#include "stat/template/engine.h"

namespace qv {
namespace {

// The language set that reads the log, or the log's format where it is read
// in its mailer's own words.
void ShowLanguageSet(Console& console, const Config& config) {
  console.EndLine();
  const LogReadingCaption caption = ReadingCaption(config);
  console.Write(kGrey, caption.label);
  console.Write(kWhite, caption.value);
  console.SetColour(kGrey);
  console.LineEnd();
  console.LineEnd();
}

// The hint of the sessions left out of the day because the archive's last
// block holds them already: it only informs, as a run late in the evening
// and the next morning's leave some out every day.
void ShowLeftOut(Console& console, size_t left_out) {
  if (left_out == 0) return;
  ShowHintLine(console,
               IntToText(static_cast<int64_t>(left_out)) +
                   (left_out == 1 ? " session is" : " sessions are") +
                   " in the archive's last day block already and not counted again.",
               HintKind::kInformation);
}

// What a day's run made: the reports, with what went wrong with them, and
// whether every state file was kept.
struct DayRun {
  ReportOutcome reports;
  bool notify_kept = true;
  bool Whole() const { return !reports.Failed() && notify_kept; }
};

// The station's nodelist, read once for every report of the run. It only
// names systems: one that cannot be read is a hint, and the reports go on
// without names.
Nodelist ReadAddressBook(Platform& platform, const Settings& settings) {
  if (settings.Nodelist_Path.empty()) return {};
  const int32_t zone = FtnAddress::Read(settings.Network_Address).Zone();
  IoResult<StationNodelist> read =
      ReadStationNodelist(platform.files, settings.Nodelist_Path, zone);
  if (!read) {
    ShowHintLine(platform.console, "The nodelist \"" + settings.Nodelist_Path +
                                       "\" cannot be read (" + ErrorText(read.error()) +
                                       "); the reports name no systems.");
    return {};
  }
  for (const std::string& hint : read->hints) ShowHintLine(platform.console, hint);
  return std::move(read->book);
}

// The run goes to its end, so that the day is kept whole; what is left for
// the operator to do by hand is named last.
DayRun RunSteps(Platform& platform, const RunOptions& options) {
  Console& console = platform.console;
  ShowBanner(console, kQuorvikTitle);
  const Date today = ReadToday(platform, options.date);
  const Station station = LoadStation(platform, options.station, options.settings);
  const Config& config = station.config;
  DebugLog journal(platform.files, config.settings);
  ShowLanguageSet(console, config);

  const Settings& settings = config.settings;
  // A run whose working day reaches back over an earlier run's hours counts
  // the sessions that run archived once. (The log is read first, then the
  // archive, as the run has always met their faults.)
  const DayLog log_day = ReadDay(platform, config, today, journal);
  const DayWithoutRepeats read = LeaveOutArchivedSessions(
      log_day,
      PreviousBlockSessions(platform.files, settings.Archive_Name, today, settings.WorkStartHour));
  const DayLog& day = read.day;
  const DayFigures figures = PrepareData(platform, settings, day, today, journal);
  ShowLeftOut(console, read.left_out);
  ShowStatus(console, "Processing template . . .");
  const Nodelist book = ReadAddressBook(platform, settings);
  NotifyFile notify(platform.files, console, journal);
  DayRun run{TemplateEngine(ReportInputs{config, day, figures, today, options.repost, &book},
                            platform, journal, notify)};
  // A program that failed is named below; the line tells of the reports.
  if (!run.reports.ReportsFailed()) {
    console.Write("done");
  } else {
    console.Write(kLightRed, "failed");
    console.SetColour(kGrey);
  }
  console.LineEnd();
  console.EndLine();

  // The day's run is whole: the log and the archive are cut, and a later run
  // of the day is a run of its own. One that left a report unwritten or
  // unposted, a program failed, or notify.log unwritten, keeps the note of
  // its day and leaves both files uncut, so that a run made again after the
  // trouble is mended finishes the day from the same log and archive: it
  // counts the money once, posts only what was not posted, and cuts.
  run.notify_kept = !notify.WriteFailed();
  // What --check calls an error would pass the run in silence: the run reads
  // the files its way, and the operator learns of it at its end. Counted on
  // the files the run read, before the cuts and while the day is still open.
  const size_t problems = CountCheckErrors(platform, options.SettingsFile());
  if (run.Whole()) {
    if (settings.Purge_LogFile) {
      const LogFormatRow& format = FormatRow(settings.Log_Format);
      PurgeAFile(platform, journal, settings.Log_Path, settings.LogFile_Size_Limit,
                 CutRule{format.cut_count, false, format.record_size});
    }
    if (settings.Purge_ArchiveFile) {
      PurgeAFile(platform, journal, settings.Archive_Name, settings.ArchiveFile_Size_Limit,
                 kArchiveCut);
    }
    EndDayRun(platform.files, journal);
  }
  for (const ReportTrouble& trouble : run.reports.troubles) {
    ShowHintLine(console, TroubleHint(trouble));
  }
  if (problems > 0) {
    ShowHintLine(console, "The settings or templates have " + IntToText(int64_t(problems)) +
                              (problems == 1 ? " problem" : " problems") +
                              "; quorvik --check lists them.");
  }
  return run;
}

// The text of a file as lines, as the console shows them.
void ShowLines(Console& console, const std::string& text) {
  TextReader reader(std::make_unique<MemoryInputFile>(text));
  std::string line;
  while (reader.ReadFullLine(line)) {
    console.Write(line);
    console.LineEnd();
  }
}

// The files a run names, whatever it does with them: those of the station
// that a dry run's copies must never replace.
class NamingFileSystem : public FileSystem {
 public:
  explicit NamingFileSystem(FileSystem& below) : below_(below) {}
  IoResult<FileTarget> Target(const std::string& path) override {
    return below_.Target(Named(path));
  }
  IoResult<std::unique_ptr<InputFile>> OpenRead(const std::string& path) override {
    return below_.OpenRead(Named(path));
  }
  IoResult<std::unique_ptr<OutputFile>> Create(const std::string& path) override {
    return below_.Create(Named(path));
  }
  IoResult<std::unique_ptr<OutputFile>> OpenAppend(const std::string& path) override {
    return below_.OpenAppend(Named(path));
  }
  IoResult<int64_t> Size(const std::string& path) override { return below_.Size(Named(path)); }
  bool IsDirectory(const std::string& path) override { return below_.IsDirectory(path); }
  IoResult<void> Erase(const std::string& path) override { return below_.Erase(Named(path)); }
  IoResult<void> Rename(const std::string& from, const std::string& to) override {
    return below_.Rename(Named(from), Named(to));
  }
  IoResult<void> Truncate(const std::string& path, int64_t size) override {
    return below_.Truncate(Named(path), size);
  }
  IoResult<void> SyncDirectory(const std::string& dir) override {
    return below_.SyncDirectory(dir);
  }
  IoResult<std::vector<DirEntry>> List(const std::string& dir,
                                       const std::string& pattern) override {
    return below_.List(dir, pattern);
  }
  IoResult<void> CheckFolder(const std::string& dir) override { return below_.CheckFolder(dir); }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  const std::string& Named(const std::string& path) {
    if (std::find(names_.begin(), names_.end(), path) == names_.end()) names_.push_back(path);
    return path;
  }
  FileSystem& below_;
  std::vector<std::string> names_;
};

// Whether two paths name one file that is there: by the host's identity of
// the file where it tells one, else by the path its links lead to.
bool SameFile(FileSystem& files, const std::string& a, const std::string& b) {
  IoResult<std::unique_ptr<InputFile>> first = files.OpenRead(a);
  IoResult<std::unique_ptr<InputFile>> second = files.OpenRead(b);
  if (!first || !second) return false;
  const std::optional<FileStamp> x = (*first)->Stamp();
  const std::optional<FileStamp> y = (*second)->Stamp();
  if (x && y && (x->device != 0 || x->file != 0)) {
    return x->device == y->device && x->file == y->file;
  }
  const IoResult<FileTarget> p = files.Target(a);
  const IoResult<FileTarget> q = files.Target(b);
  const auto plain = [](std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.starts_with("./")) path.erase(0, 2);
    return path;
  };
  return p && q && plain(p->path) == plain(q->path);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The copies of a dry run's reports go to a folder of their own: one that
// is the station's folder, or where a copy would replace a file the run
// named, would change the station the dry run promised to leave alone.
void RefuseStationFolder(Platform& platform, const std::string& output,
                         const std::vector<std::string>& station_files,
                         const std::vector<std::string>& reports) {
  FileSystem& files = platform.files;
  for (const std::string& file : station_files) {
    if (!FolderOf(file).empty() || !SameFile(files, file, output + "/" + file)) continue;
    throw StopError("The folder \"" + output +
                    "\" of --output is the station's folder: its reports would replace the "
                    "station's own. Name another folder.");
  }
  for (const std::string& report : reports) {
    const std::string copy = output + "/" + NameOf(report);
    for (const std::string& file : station_files) {
      if (!SameFile(files, copy, file)) continue;
      throw StopError("The copy \"" + copy + "\" of report \"" + report +
                      "\" would replace the station's file \"" + file +
                      "\". Name another folder for --output.");
    }
  }
}

// --dry-run: the whole day's run on files that keep every change in memory
// and programs that are listed rather than started; then the programs, and
// the reports on the console or in the folder of --output.
DayRun DryRun(Platform& platform, const RunOptions& options) {
  Console& console = platform.console;
  if (!options.output.empty() && !platform.files.IsDirectory(options.output)) {
    const IoResult<FileTarget> there = platform.files.Target(options.output);
    if (there && there->kind != FileKind::kMissing) {
      throw StopError("\"" + options.output + "\" of --output is not a folder.");
    }
    throw StopError("The folder \"" + options.output + "\" of --output is not there.");
  }
  NamingFileSystem named(platform.files);
  MemoryOverlayFileSystem kept(named);
  ListingProcesses programs(platform.processes);
  Platform dry{kept, platform.clock, console, programs, platform.drives, platform.locks};
  const DayRun run = RunSteps(dry, options);
  if (!options.output.empty()) {
    RefuseStationFolder(platform, options.output, named.Names(), run.reports.reports);
  }

  console.EndLine();
  console.Write(kWhite, "Dry run: no file was changed and no program started.");
  console.SetColour(kGrey);
  console.LineEnd();
  if (!programs.Commands().empty()) {
    console.Write("The programs the run would have started:");
    console.LineEnd();
    for (const std::string& command : programs.Commands()) {
      console.Write("  " + command);
      console.LineEnd();
    }
  }
  std::vector<std::string> shown;
  for (const std::string& report : run.reports.reports) {
    if (std::find(shown.begin(), shown.end(), report) != shown.end()) continue;
    shown.push_back(report);
    const std::string text = kept.LastContent(report).value_or("");
    if (options.output.empty()) {
      console.Write(kWhite, "Report \"" + report + "\":");
      console.SetColour(kGrey);
      console.LineEnd();
      ShowLines(console, text);
      continue;
    }
    const std::string copy = options.output + "/" + NameOf(report);
    ReplaceFile(platform.files, copy, [&](OutputFile& out) { out.Write(text); });
    console.Write("Report \"" + report + "\" is in \"" + copy + "\".");
    console.LineEnd();
  }
  return run;
}

// The mode the command line asks for, on the station's folder: the export or
// the page, the check, or the day's run (dry or not).
int RunMode(Platform& platform, const RunOptions& options) {
  Console& console = platform.console;
  int status = kExitDone;
  try {
    // -C DIR: the run works in the station's folder, as `make -C` does, every
    // relative path of it (the settings file's too) read against the folder.
    CheckStationFolder(platform, options.station);
    StationPlatform station(platform, options.station);
    Platform& here = station.Get();
    // The export and the page read the station's files and make no day's run.
    if (options.exports.Wanted()) {
      return RunExport(here, options.exports, options.SettingsFile());
    }
    if (options.check) {
      status = CheckStation(here, options.SettingsFile());
      console.Device().Flush();
      return status;
    }
    // One run of a station at a time: a second one would count the day's
    // money again and post its reports twice. A dry run changes nothing and
    // needs none, so it also runs in a folder it may not write.
    const std::unique_ptr<HeldLock> lock =
        options.dry_run ? std::make_unique<HeldLock>() : LockStation(here, options.wait);
    if (!lock) {
      console.Device().Flush();
      return kExitStationBusy;
    }
    const DayRun run = options.dry_run ? DryRun(here, options) : RunSteps(here, options);
    if (!run.Whole()) status = kExitFinishedWithFailures;
  } catch (const StopError& stop) {
    ShowStopError(console, stop);
    status = kExitStopped;
  } catch (const IoFailure& failure) {
    ShowIoFailure(console, failure);
    status = ExitStatusOfFileFailure(failure.error);
  }
  console.Device().Flush();
  return status;
}

}  // namespace

int Main(Platform& platform, const std::vector<std::string>& args) {
  RunOptions options = ParseRunOptions(args);
  Console& console = platform.console;
  if (options.error.empty()) {
    // A day counted back is the clock's day read once, here, so that one
    // before the first day a run can have is refused as a wrong command line.
    DateOption counted = CountDateBack(platform.clock, options.date);
    options.date = counted.date;
    options.error = std::move(counted.error);
  }
  if (!options.error.empty()) return ShowUsageError(console, options.error);
  if (options.help) {
    ShowHelp(console, RunHelp());
    return kExitDone;
  }
  if (options.version) {
    ShowVersion(console);
    return kExitDone;
  }
  if (!options.quiet) return RunMode(platform, options);
  // Silent when all is well, for cron, which mails whatever a job writes: a
  // run that fails or has troubles shows its whole screen after all.
  HeldTerminal held(console.Device());
  Console held_console(held);
  Platform quiet{platform.files,     platform.clock,  held_console,
                 platform.processes, platform.drives, platform.locks};
  const int status = RunMode(quiet, options);
  held.Release(status != kExitDone);
  return status;
}

}  // namespace qv
