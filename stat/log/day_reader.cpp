#include "stat/log/day_reader.h"

#include <memory>
#include <optional>

#include "common/messages.h"
#include "stat/log/log_passes.h"

namespace qv {

namespace {

struct OpenedLog {
  std::unique_ptr<TextReader> reader;
  std::optional<FileStamp> stamp;  // the log as it was opened
};

// Opens the mailer log for one pass; `failure` is the message when it cannot
// be opened, the error named unless the log is not there.
OpenedLog OpenLog(Platform& platform, const std::string& path, DebugJournal& journal,
                  const std::string& failure) {
  auto file = platform.files.OpenRead(path);
  journal.Note(kNoteOpeningLog);
  if (!file) FatalError(platform.console, failure + UnlessMissing(file.error()) + ".");
  OpenedLog log;
  log.stamp = (*file)->Stamp();
  log.reader = std::make_unique<TextReader>(std::move(*file));
  return log;
}

}  // namespace

DayLog ReadDay(Platform& platform, const Config& config, const Date& today,
               DebugJournal& journal) {
  Console& console = platform.console;
  const Settings& settings = config.settings;
  ShowStatus(console, "Analyzing a log-file . . . ");
  // Where the day begins, and in which state of the log that was found.
  int64_t day_start = 0;
  std::optional<FileStamp> searched;
  DayLog day;
  {
    OpenedLog log = OpenLog(platform, settings.Log_Path, journal, "Failed to load log-file");
    SeekToday(*log.reader, today, settings.WorkStartHour, console, journal);
    day_start = log.reader->Offset();
    searched = log.stamp;
    console.Write("done");
    console.LineEnd();
    day = Analyze(*log.reader, config.language, console, journal);
  }
  CallOutcomes calls;
  {
    // A log the mailer has not touched since holds the day where it was
    // found; otherwise it is searched again.
    OpenedLog log = OpenLog(platform, settings.Log_Path, journal, "Cannot load T-mail's log file");
    if (searched && log.stamp == searched) {
      SeekTodayAt(*log.reader, day_start, journal);
    } else {
      SeekToday(*log.reader, today, settings.WorkStartHour, console, journal);
    }
    calls = Tuning(*log.reader, journal);
  }
  day.FailedCalls = calls.FailedCalls;
  day.LostTime = calls.LostTime;
  day.WorkMinutes =
      static_cast<int32_t>(static_cast<int64_t>(settings.WorkMinutes) - calls.LostTime);
  return day;
}

}  // namespace qv
