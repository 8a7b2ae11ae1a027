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
  DayLog day = format.read_station(platform, config, today, journal);
  if (settings.Binkd_Log_Path.empty() || !format.takes_binkd_log_beside) return day;
  const DayLog beside = FormatRow(LogFormat::kBinkd)
                            .read_beside(platform, settings.Binkd_Log_Path, config, today, journal);
  return MergeDays(day, beside, WorkingDay(today, settings.WorkStartHour).FirstHour());
}

}  // namespace

DayLog ReadDay(Platform& platform, const Config& config, const Date& today, DebugJournal& journal) {
  try {
    return ReadLogs(platform, config, today, journal);
  } catch (const DamagedFile& damaged) {
    // A rotated log that does not inflate stops the run as a log that
    // cannot be read does.
    throw StopError("Cannot read the log file \"" + damaged.path + "\": " + damaged.reason + ".");
  }
}

}  // namespace qv
