#include "stat/run/main_sequence.h"

#include "common/messages.h"
#include "common/options.h"
#include "stat/archive/statistics.h"
#include "stat/log/day_reader.h"
#include "stat/run/debug_log.h"
#include "stat/run/initialize.h"
#include "stat/run/purge.h"
#include "stat/template/engine.h"

namespace qv {
namespace {

void ShowLanguageSet(Console& console, const LanguageSet& language) {
  console.EndLine();
  console.Write(kGrey, "Using language set : ");
  console.Write(kWhite, language.LanguageSet_Caption);
  console.SetColour(kGrey);
  console.LineEnd();
  console.LineEnd();
}

void RunSteps(Platform& platform, const std::vector<std::string>& args) {
  Console& console = platform.console;
  ShowBanner(console, kQuorvikTitle);
  const Date today = ReadToday(platform);
  const Config config = Initialize(platform, args);
  DebugLog journal(platform.files, config.settings);
  ShowLanguageSet(console, config.language);

  const Settings& settings = config.settings;
  const DayLog day = ReadDay(platform, config, today, journal);
  const DayTotals totals = PrepareData(platform, settings, day, today, journal);
  ShowStatus(console, "Processing template . . .");
  const DayFigures figures{totals, LoadWeeklyTotals(platform.files, settings.Archive_Name)};
  NotifyFile notify(platform.files, console, journal);
  TemplateEngine(ReportInputs{config, day, figures, today}, platform, journal, notify);
  console.Write("done");
  console.LineEnd();
  console.EndLine();

  if (settings.Purge_LogFile) {
    PurgeAFile(platform, journal, settings.Log_Path, settings.LogFile_Size_Limit);
  }
  if (settings.Purge_ArchiveFile) {
    PurgeAFile(platform, journal, settings.Archive_Name, settings.ArchiveFile_Size_Limit,
               PurgeKind::kArchive);
  }
  // The day's run is whole: a later run of the day is a run of its own.
  EndDayRun(platform.files, journal);
}

}  // namespace

int Main(Platform& platform, const std::vector<std::string>& args) {
  if (auto status =
          HandleOptions(platform.console, args,
                        {"Usage: quorvik [settings-file]",
                         "Reads the mailer log of the working day, keeps the sessions archive,",
                         "writes and posts the reports its templates describe, and cuts the",
                         "log and archive to size. The settings file defaults to Quorvik.ini.",
                         "QUORVIK_DATE=YYYY-MM-DD sets the date of the run.",
                         "Exit status: 0 done, 1 stopped with an error message, otherwise the",
                         "error number of a failed file operation."})) {
    return *status;
  }
  int status = 0;
  try {
    RunSteps(platform, args);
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
