#include "stat/run/main_sequence.h"

#include "common/messages.h"
#include "common/options.h"
#include "stat/archive/statistics.h"
#include "stat/export/export_options.h"
#include "stat/log/day_reader.h"
#include "common/debug_log.h"
#include "stat/run/initialize.h"
#include "stat/run/purge.h"
#include "stat/template/engine.h"

namespace qv {
namespace {

// The language set that reads a T-Mail log; a binkd log is read in binkd's
// own words, so its format is named instead.
void ShowLanguageSet(Console& console, const Config& config) {
  console.EndLine();
  if (config.settings.Log_Format == LogFormat::kBinkd) {
    console.Write(kGrey, "Using log format   : ");
    console.Write(kWhite, "binkd");
  } else {
    console.Write(kGrey, "Using language set : ");
    console.Write(kWhite, config.language.LanguageSet_Caption);
  }
  console.SetColour(kGrey);
  console.LineEnd();
  console.LineEnd();
}

// "Not written: "a". Not posted: "a", "b"."
std::string Failures(const ReportOutcome& outcome) {
  std::string text;
  const auto list = [&text](const char* what, const std::vector<std::string>& names) {
    if (names.empty()) return;
    if (!text.empty()) text += " ";
    text += what;
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? " \"" : ", \"") + names[i] + "\"";
    text += ".";
  };
  list("Not written:", outcome.not_written);
  list("Not posted:", outcome.not_posted);
  return text;
}

// True when every report was written and posted and every state file kept.
bool RunSteps(Platform& platform, const std::vector<std::string>& args) {
  Console& console = platform.console;
  ShowBanner(console, kQuorvikTitle);
  const Date today = ReadToday(platform);
  const Config config = Initialize(platform, args);
  DebugLog journal(platform.files, config.settings);
  ShowLanguageSet(console, config);

  const Settings& settings = config.settings;
  const DayLog day = ReadDay(platform, config, today, journal);
  const DayTotals totals = PrepareData(platform, settings, day, today, journal);
  ShowStatus(console, "Processing template . . .");
  const DayFigures figures{totals, LoadWeeklyTotals(platform.files, settings.Archive_Name)};
  NotifyFile notify(platform.files, console, journal);
  const ReportOutcome outcome =
      TemplateEngine(ReportInputs{config, day, figures, today}, platform, journal, notify);
  if (outcome.Clean()) {
    console.Write("done");
  } else {
    console.Write(kLightRed, "failed");
    console.SetColour(kGrey);
  }
  console.LineEnd();
  console.EndLine();
  if (!outcome.Clean()) ShowHintLine(console, Failures(outcome));

  if (settings.Purge_LogFile) {
    PurgeAFile(platform, journal, settings.Log_Path, settings.LogFile_Size_Limit,
               settings.Log_Format == LogFormat::kBinkd ? PurgeKind::kBinkdLog : PurgeKind::kLog);
  }
  if (settings.Purge_ArchiveFile) {
    PurgeAFile(platform, journal, settings.Archive_Name, settings.ArchiveFile_Size_Limit,
               PurgeKind::kArchive);
  }
  // The day's run is whole: a later run of the day is a run of its own. One
  // that left a report unwritten or unposted, or notify.log unwritten, keeps
  // the note of its day, so that a run made again after the trouble is
  // mended finishes the day: it counts the money once and posts only what
  // was not posted.
  const bool whole = outcome.Clean() && !notify.WriteFailed();
  if (whole) EndDayRun(platform.files, journal);
  return whole;
}

}  // namespace

int Main(Platform& platform, const std::vector<std::string>& args) {
  // The export and the page read the station's files and make no day's run.
  if (auto status = RunExportOptions(platform, args)) return *status;
  if (auto status = HandleOptions(
          platform.console, args,
          {"Usage: quorvik [settings-file]",
           "       quorvik --export=csv|json [--from YYYY-MM-DD] [--to YYYY-MM-DD]",
           "               [--sessions] [settings-file]",
           "       quorvik --html=FILE [settings-file]",
           "Reads the mailer log of the working day, keeps the sessions archive,",
           "writes and posts the reports its templates describe, and cuts the",
           "log and archive to size. The settings file defaults to Quorvik.ini.",
           "QUORVIK_DATE=YYYY-MM-DD sets the date of the run.",
           "Exit status: 0 done, 1 stopped with an error message, 75 done but a",
           "report not written or not posted, otherwise the error number of a",
           "failed file operation.",
           "--export writes the archived days, or with --sessions the archived",
           "sessions, to standard output as CSV or JSON; --html writes a web page",
           "of the station's figures and charts. Both only read the station's files."})) {
    return *status;
  }
  int status = 0;
  try {
    if (!RunSteps(platform, args)) status = kExitFinishedWithFailures;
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
  platform.console.Device().Flush();
  return status;
}

}  // namespace qv
