// LoadStandardCludges: every figure of the day, the archive and the week as
// the named values that the templates show.
#include <cstdint>
#include <string>

#include "common/messages.h"
#include "common/text.h"
#include "stat/archive/statistics.h"
#include "stat/run/debug_log.h"
#include "stat/run/initialize.h"
#include "stat/run/run.h"
#include "stat/template/engine.h"

namespace qv {

namespace {

// The load that the working-time change aims at: 70.7 percent.
constexpr double kFullLoad = 0.707;

}  // namespace

// Fills the table of named values from the run's totals, sessions, week and settings. The table is
// cleared before the first SetValue, and the week is loaded before its figures are read, so both
// calls must stay ahead of the rest. The day's totals are only read here and must be complete by
// then.
void LoadStandardCludges(Run& run) {
  ShowStatus(run.platform.console, "Processing template . . .");
  ClearCludgeTable(run);
  LoadWeeklyTotals(run);
  DebugLog(run, "TemplateEngine: Loading cludges...");
  const Date date = ReadToday(run);

  const DayTotals& t = run.totals;
  const SessionTable& table = run.sessions;
  const WeeklyTotals& week = run.week;
  // Takes 64 bits so that any of the 32-bit figures can be passed without narrowing. The separator
  // between digit groups comes from the run.
  auto grouped = [&](int64_t value) { return GroupDigits(run, IntToText(value)); };

  // A day without sessions has no shares of them; both show 0.00.
  const int sessions = table.IncomingSessions + table.OutgoingSessions;
  // The cast keeps the division from being done in whole numbers: 1 incoming session of 3 gives
  // 33.33, where integers would give 0.
  const double incoming_percent =
      sessions == 0 ? 0 : static_cast<double>(table.IncomingSessions) / sessions * 100;
  // Taken as the rest to 100, so the two shares always add up on a day with sessions. The test for
  // 0 is needed here too, or an idle day would show 100.00 outgoing.
  const double outgoing_percent = sessions == 0 ? 0 : 100 - incoming_percent;

  // Day and month are not padded with zeros, as in 1/3/2026.
  SetValue(run, "@Date",
           IntToText(date.Day) + "/" + IntToText(date.Month) + "/" + IntToText(date.Year));
  SetValue(run, "@Day", IntToText(date.Day));
  SetValue(run, "@Month", IntToText(date.Month));
  SetValue(run, "@Year", IntToText(date.Year));
  SetValue(run, "@DayOfWeek", IntToText(date.DayOfWeek));
  SetValue(run, "@StationName", run.settings.Station_Name);
  SetValue(run, "@SysOpName", run.settings.Sysop_Name);
  SetValue(run, "@NetworkAddress", run.settings.Network_Address);
  SetValue(run, "@ProgramName", kProgramName);
  SetValue(run, "@ProgramVersion", kProgramVersion);
  SetValue(run, "@DesignersE-Mail", kDesignersEMail);
  SetValue(run, "@OutgoingSessionsPercent", RealToText(outgoing_percent));
  SetValue(run, "@IncomingSessionsPercent", RealToText(incoming_percent));
  SetValue(run, "@FailedSessionsPercent", RealToText(t.FailedSessionsPercent));
  SetValue(run, "@AbsoluteStationLoad", RealToText(t.AbsoluteStationLoad));
  SetValue(run, "@Efficiency", RealToText(t.Efficiency));
  SetValue(run, "@MoneySpent", RealToText(t.MoneySpent));
  SetValue(run, "@MoneySpentFromBeginning", RealToText(t.MoneySpentFromBeginning));
  SetValue(run, "@MaxKBytes", RealToText(t.MaxKBytes));
  SetValue(run, "@MaxSessions", IntToText(t.MaxSessions));
  SetValue(run, "@MaxKBytesPerSession", RealToText(t.MaxKBytesPerSession));
  SetValue(run, "@MaxNodes", IntToText(t.MaxNodes));
  SetValue(run, "@TotalNodes", IntToText(t.TotalNodes));
  SetValue(run, "@TotalDays", IntToText(t.TotalDays));
  SetValue(run, "@ArchiveMaxKBytes", RealToText(t.ArchiveMaxKBytes));
  SetValue(run, "@ArchiveMaxSessions", IntToText(t.ArchiveMaxSessions));
  SetValue(run, "@ArchiveMaxNodes", IntToText(t.ArchiveMaxNodes));
  SetValue(run, "@ArchiveAbsoluteStationLoad", RealToText(t.ArchiveAbsoluteStationLoad));
  SetValue(run, "@ArchiveLostPercent", RealToText(t.ArchiveLostPercent));
  SetValue(run, "@TotalBytesReceived", grouped(t.TotalBytesReceived));
  SetValue(run, "@TotalBytesSent", grouped(t.TotalBytesSent));
  // The three session counts come from the session table, not from the day's totals.
  SetValue(run, "@IncomingSessions", IntToText(table.IncomingSessions));
  SetValue(run, "@OutgoingSessions", IntToText(table.OutgoingSessions));
  SetValue(run, "@AbortedSessions", IntToText(table.AbortedSessions));
  // The week's traffic is a 32-bit sum like its parts.
  SetValue(run, "@TotalWeeklyTraffic",
           grouped(static_cast<int32_t>(int64_t{week.TotalWeeklyBytesReceived} +
                                        week.TotalWeeklyBytesSent)));
  SetValue(run, "@TotalWeeklyBytesReceived", grouped(week.TotalWeeklyBytesReceived));
  SetValue(run, "@TotalWeeklyBytesSent", grouped(week.TotalWeeklyBytesSent));
  SetValue(run, "@TotalWeeklySessions", IntToText(week.TotalWeeklySessions));
  // Minutes by which the working time would change to bring the average load to 70.7 percent. The
  // load is already a percentage, so dividing it by 0.707 gives 100 at the target and a change of
  // 0. A load of 35.35 with 480 minutes gives (50 - 100) / 100 x 480 = -240, and an archive
  // without days, with a load of 0, gives the whole working time as a negative number.
  SetValue(run, "@AverageWorkTimeChange",
           RealToText((t.ArchiveAbsoluteStationLoad / kFullLoad - 100) / 100 *
                      run.settings.WorkMinutes));
  SetValue(run, "@OutboundSize", grouped(t.OutboundSize));
  SetValue(run, "@PriorOutboundSize", grouped(t.PriorOutboundSize));
  // Shown as it stands, so an empty outbound appears as the fixed 999.999 that PrepareData sets.
  SetValue(run, "@OutboundDynamic", RealToText(t.OutboundDynamic));
  DebugLog(run, "TemplateEngine: Done");
}

}  // namespace qv
