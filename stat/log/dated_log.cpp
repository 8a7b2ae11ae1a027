/*
 * Reads a dated text log in three steps: open it, move to the first line of the working day, and
 * let the format's row read from there to the end. A station and a side log share the opening and
 * the last step, and differ when no line opens the day: the station's run stops, while the side
 * log gives an empty day.
 */
#include "stat/log/dated_log.h"

#include "common/messages.h"
#include "common/text.h"
#include "stat/log/day_builder.h"
#include "stat/log/log_open.h"

namespace qv {

void SeekDatedDay(TextReader& log, const LogFormatRow& row, const WorkingDay& day,
                  DebugJournal& journal) {
  SeekWorkingDay(
      log, [&](std::string_view line) { return row.opens_day(line, day); }, journal);
}

DayLog ReadDatedDay(TextReader& log, const LogFormatRow& row, int32_t work_minutes,
                    DebugJournal& journal) {
  const std::string name(row.name);
  journal.Note("Reading the " + name + " log...");
  // Starts at the reader's present position, so the log must already stand at the day's first
  // line; otherwise earlier days would be counted too.
  DayLog day = row.read_lines(log, work_minutes);
  journal.Note(name + " log: " + IntToText(day.Count()) + " sessions, " +
               IntToText(day.FailedCalls) + " calls without connection");
  return day;
}

DayLog ReadDatedStation(const LogFormatRow& row, Platform& platform, const Config& config,
                        const Date& today, DebugJournal& journal) {
  Console& console = platform.console;
  const Settings& settings = config.settings;
  const WorkingDay working_day(today, settings.WorkStartHour);
  ShowStatus(console, "Analyzing a log-file . . . ");
  OpenedLog log = OpenDayLog(platform, settings.Log_Path, row, working_day, journal,
                             "Failed to load log-file", kNoteOpeningLog, row.line_limit);
  SeekDatedDay(*log.reader, row, working_day, journal);
  // Written only once the search has succeeded: a stop in the opening or the search leaves the
  // status line without it.
  console.Write("done");
  console.LineEnd();
  ShowStatus(console, "Preparing report data . . .");
  DayLog day = ReadDatedDay(*log.reader, row, settings.WorkMinutes, journal);
  console.Write("done");
  console.LineEnd();
  return day;
}

DayLog ReadDatedSideLog(const LogFormatRow& row, Platform& platform, const std::string& path,
                        const Config& config, const Date& today, DebugJournal& journal) {
  const Settings& settings = config.settings;
  const WorkingDay working_day(today, settings.WorkStartHour);
  const std::string name(row.name);
  const std::string note = "Main: Opening " + name + " log for read ...";
  OpenedLog log = OpenDayLog(platform, path, row, working_day, journal,
                             "Cannot load " + name + "'s log file \"" + path + "\"", note.c_str(),
                             row.line_limit);
  // Searches with SkipToLine itself and not with SeekDatedDay, which would stop the run when no
  // line matches.
  if (!log.reader->SkipToLine(
          [&](std::string_view line) { return row.opens_day(line, working_day); })) {
    journal.Note("Main: No line of the day in the " + name + " log");
    return DayBuilder(settings.WorkMinutes).Finish();
  }
  return ReadDatedDay(*log.reader, row, settings.WorkMinutes, journal);
}

}  // namespace qv
