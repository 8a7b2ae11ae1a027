#include "stat/run/main_sequence.h"

#include <memory>
#include <optional>

#include "common/messages.h"
#include "common/options.h"
#include "stat/archive/statistics.h"
#include "stat/export/export_options.h"
#include "stat/log/log_passes.h"
#include "stat/run/debug_log.h"
#include "stat/run/initialize.h"
#include "stat/run/purge.h"
#include "stat/run/run.h"
#include "stat/template/engine.h"

namespace qv {
namespace {

struct OpenedLog {
  std::unique_ptr<TextReader> reader;
  std::optional<FileStamp> stamp;  // the log as it was opened
};

// Opens the mailer log for one pass; `failure` is the message when it cannot be opened.
OpenedLog OpenLog(Run& run, const char* failure) {
  auto file = run.platform.files.OpenRead(run.settings.Log_Path);
  DebugLog(run, "Main: Opening LogFile for read ...");
  if (!file) FatalError(run.platform.console, failure);
  OpenedLog log;
  log.stamp = file->Stamp();
  log.reader = std::make_unique<TextReader>(std::move(file));
  return log;
}

void RunSteps(Run& run) {
  Console& console = run.platform.console;
  ShowBanner(console, kQuorvikTitle);
  Initialize(run);
  console.EndLine();
  console.Write(kGrey, "Using language set : ");
  console.Write(kWhite, run.language.LanguageSet_Caption);
  console.SetColour(kGrey);
  console.LineEnd();
  console.LineEnd();

  ShowStatus(console, "Analyzing a log-file . . . ");
  // Where the day begins, and in which state of the log that was found.
  int64_t day_start = 0;
  std::optional<FileStamp> searched;
  {
    OpenedLog log = OpenLog(run, "Failed to load log-file.");
    SeekToday(run, *log.reader, run.today.Day, run.today.Month);
    day_start = log.reader->Offset();
    searched = log.stamp;
    console.Write("done");
    console.LineEnd();
    Analyze(run, *log.reader);
  }
  {
    // A log the mailer has not touched since holds the day where it was
    // found; otherwise it is searched again.
    OpenedLog log = OpenLog(run, "Cannot load T-mail's log file.");
    if (searched && log.stamp == searched) {
      SeekTodayAt(run, *log.reader, day_start);
    } else {
      SeekToday(run, *log.reader, run.today.Day, run.today.Month);
    }
    Tuning(run, *log.reader);
  }

  BuildReport(run);
  console.EndLine();

  if (run.settings.Purge_LogFile) {
    PurgeAFile(run, run.settings.Log_Path, run.settings.LogFile_Size_Limit);
  }
  if (run.settings.Purge_ArchiveFile) {
    PurgeAFile(run, run.settings.Archive_Name, run.settings.ArchiveFile_Size_Limit,
               PurgeKind::kArchive);
  }
  // The day's run is whole: a later run of the day is a run of its own.
  EndDayRun(run);
}

}  // namespace

void BuildReport(Run& run) {
  run.engine.TemplatesStarted = 0;
  PrepareData(run);
  TemplateEngine(run, run.settings.Template_FileName);
  // A report the template left open still gets every line it was given.
  CloseReportAtEnd(run);
  run.platform.console.Write("done");
  run.platform.console.LineEnd();
}

int Main(Platform& platform, const std::vector<std::string>& args) {
  // The export and the page read the station's files and make no day's run.
  if (auto status = RunExportOptions(platform, args)) return *status;
  if (auto status =
          HandleOptions(platform.console, args,
                        {"Usage: quorvik [settings-file]",
                         "       quorvik --export=csv|json [--from YYYY-MM-DD] [--to YYYY-MM-DD]",
                         "               [--sessions] [settings-file]",
                         "       quorvik --html=FILE [settings-file]",
                         "Reads the mailer log of the working day, keeps the sessions archive,",
                         "writes and posts the reports its templates describe, and cuts the",
                         "log and archive to size. The settings file defaults to Quorvik.ini.",
                         "QUORVIK_DATE=YYYY-MM-DD sets the date of the run.",
                         "Exit status: 0 done, 1 stopped with an error message, otherwise the",
                         "error number of a failed file operation.",
                         "--export writes the archived days, or with --sessions the archived",
                         "sessions, to standard output as CSV or JSON; --html writes a web page",
                         "of the station's figures and charts. Both only read the station's files."})) {
    return *status;
  }
  Run run(platform);
  run.args = args;
  int status = 0;
  try {
    RunSteps(run);
  } catch (const FatalStop&) {
    status = 1;
  } catch (const IoFailure& failure) {
    platform.console.EndLine();
    platform.console.Write(kLightRed,
                           DescribeIoFailure(failure.error, failure.action, failure.path));
    platform.console.SetColour(kGrey);
    platform.console.LineEnd();
    status = failure.error;
  }
  // A report cut off by the failure would replace a whole one.
  if (status != 0) AbandonReport(run);
  platform.console.Device().Flush();
  return status;
}

}  // namespace qv
