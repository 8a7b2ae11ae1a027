#include "stat/log/day_reader.h"

#include <memory>
#include <optional>

#include "common/messages.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/text_reader.h"
#include "stat/log/binkd_log.h"
#include "stat/log/log_passes.h"
#include "stat/log/working_day.h"

namespace qv {

namespace {

struct OpenedLog {
  std::unique_ptr<TextReader> reader;
  std::optional<FileStamp> stamp;  // the log as it was opened
};

// Opens the mailer log for one pass; `failure` is the message when it cannot
// be opened, the error named unless the log is not there.
OpenedLog OpenLog(Platform& platform, const std::string& path, DebugJournal& journal,
                  const std::string& failure, const char* note = kNoteOpeningLog,
                  size_t limit = kMaxText) {
  auto file = platform.files.OpenRead(path);
  journal.Note(note);
  if (!file) throw StopError(failure + UnlessMissing(file.error()) + ".");
  OpenedLog log;
  log.stamp = (*file)->Stamp();
  log.reader = std::make_unique<TextReader>(std::move(*file), limit);
  return log;
}

// A station whose mailer is binkd: one pass over its log.
DayLog ReadBinkdStation(Platform& platform, const Settings& settings, const Date& today,
                        DebugJournal& journal) {
  Console& console = platform.console;
  ShowStatus(console, "Analyzing a log-file . . . ");
  OpenedLog log = OpenLog(platform, settings.Log_Path, journal, "Failed to load log-file",
                          kNoteOpeningLog, kBinkdLineLimit);
  SeekBinkdDay(*log.reader, today, settings.WorkStartHour, console, journal);
  console.Write("done");
  console.LineEnd();
  ShowStatus(console, "Preparing report data . . .");
  DayLog day = ReadBinkdDay(*log.reader, settings.WorkMinutes, journal);
  console.Write("done");
  console.LineEnd();
  return day;
}

// The binkd log beside a T-Mail log. A day without a line in it is a day
// binkd made no call: no session of its joins the day.
DayLog ReadSideBinkdLog(Platform& platform, const Settings& settings, const Date& today,
                        DebugJournal& journal) {
  OpenedLog log = OpenLog(platform, settings.Binkd_Log_Path, journal,
                          "Cannot load binkd's log file \"" + settings.Binkd_Log_Path + "\"",
                          kNoteOpeningBinkdLog, kBinkdLineLimit);
  const WorkingDay working_day(today, settings.WorkStartHour);
  if (!log.reader->SkipToLine(
          [&](std::string_view line) { return BinkdLineOpensDay(line, working_day); })) {
    journal.Note(kNoteBinkdLogQuiet);
    DayLog none;
    none.WorkMinutes = settings.WorkMinutes;
    return none;
  }
  return ReadBinkdDay(*log.reader, settings.WorkMinutes, journal);
}

// A T-Mail station: the session pass and the call outcome pass.
DayLog ReadTMailDay(Platform& platform, const Config& config, const Date& today,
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

}  // namespace

DayLog ReadDay(Platform& platform, const Config& config, const Date& today, DebugJournal& journal) {
  const Settings& settings = config.settings;
  if (settings.Log_Format == LogFormat::kBinkd) {
    return ReadBinkdStation(platform, settings, today, journal);
  }
  DayLog day = ReadTMailDay(platform, config, today, journal);
  if (settings.Binkd_Log_Path.empty()) return day;
  const DayLog binkd = ReadSideBinkdLog(platform, settings, today, journal);
  return MergeDays(day, binkd, WorkingDay(today, settings.WorkStartHour).FirstHour());
}

}  // namespace qv
