/*
 * Builds one day out of several mailer logs. The station's own log is read first, then a binkd log
 * with a setting of its own, then the side logs in their listed order; each further day is merged
 * into the sum so far. The journal, date and settings are the same for all of them.
 */
#include "stat/log/day_reader.h"

#include "common/stop_error.h"
#include "platform/gzip_file.h"
#include "stat/log/day_builder.h"
#include "stat/log/log_format.h"
#include "stat/log/working_day.h"

namespace qv {

namespace {

DayLog ReadLogs(Platform& platform, const Config& config, const Date& today,
                DebugJournal& journal) {
  const Settings& settings = config.settings;
  const LogFormatRow& format = FormatRow(settings.Log_Format);
  const int first_hour = WorkingDay(today, settings.WorkStartHour).FirstHour();
  DayLog day = format.read_station(platform, config, today, journal);
  // A configured path alone is not enough: the station format's row must also accept a binkd log
  // beside it, or the setting has no effect here.
  if (!settings.Binkd_Log_Path.empty() && format.takes_binkd_log_beside) {
    const DayLog beside =
        FormatRow(LogFormat::kBinkd)
            .read_beside(platform, settings.Binkd_Log_Path, config, today, journal);
    day = MergeDays(day, beside, first_hour);
  }
  for (const SideLog& side : settings.Side_Logs) {
    const DayLog beside =
        FormatRow(side.format).read_beside(platform, side.path, config, today, journal);
    day = MergeDays(day, beside, first_hour);
  }
  return day;
}

}  // namespace

DayLog ReadDay(Platform& platform, const Config& config, const Date& today, DebugJournal& journal) {
  try {
    // Only DamagedFile is turned into a StopError; other exceptions from the readers pass through
    // unchanged.
    return ReadLogs(platform, config, today, journal);
  } catch (const DamagedFile& damaged) {
    // A rotated log that does not inflate stops the run as a log that
    // cannot be read does.
    throw StopError("Cannot read the log file \"" + damaged.path + "\": " + damaged.reason + ".");
  }
}

}  // namespace qv
