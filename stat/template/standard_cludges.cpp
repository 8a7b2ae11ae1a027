#include "stat/template/standard_cludges.h"

#include <cstdint>
#include <string>

#include "common/messages.h"
#include "common/text.h"

namespace qv {

namespace {

// The load that the working-time change aims at: 70.7 percent.
constexpr double kFullLoad = 0.707;

}  // namespace

void LoadStandardCludges(CludgeTable& cludges, const ReportInputs& inputs, Console& console,
                         DebugJournal& journal) {
  journal.Note(kNoteLoadingCludges);
  const Date& date = inputs.today;
  const Settings& settings = inputs.config.settings;
  const DayTotals& t = inputs.figures.day;
  const DayLog& table = inputs.day;
  const WeeklyTotals& week = inputs.figures.week;
  auto grouped = [&](int64_t value) {
    return GroupDigits(IntToText(value), settings.Digits_Divider);
  };
  auto set = [&](std::string_view name, std::string_view value) {
    SetValue(cludges, name, value, console, journal);
  };

  // A day without sessions has no shares of them; both show 0.00.
  const int sessions = table.IncomingSessions + table.OutgoingSessions;
  const double incoming_percent =
      sessions == 0 ? 0 : static_cast<double>(table.IncomingSessions) / sessions * 100;
  const double outgoing_percent = sessions == 0 ? 0 : 100 - incoming_percent;

  set("@Date", IntToText(date.Day) + "/" + IntToText(date.Month) + "/" + IntToText(date.Year));
  set("@Day", IntToText(date.Day));
  set("@Month", IntToText(date.Month));
  set("@Year", IntToText(date.Year));
  set("@DayOfWeek", IntToText(date.DayOfWeek));
  set("@StationName", settings.Station_Name);
  set("@SysOpName", settings.Sysop_Name);
  set("@NetworkAddress", settings.Network_Address);
  set("@ProgramName", kProgramName);
  set("@ProgramVersion", kProgramVersion);
  set("@DesignersE-Mail", kDesignersEMail);
  set("@OutgoingSessionsPercent", RealToText(outgoing_percent));
  set("@IncomingSessionsPercent", RealToText(incoming_percent));
  set("@FailedSessionsPercent", RealToText(t.FailedSessionsPercent));
  set("@AbsoluteStationLoad", RealToText(t.AbsoluteStationLoad));
  set("@Efficiency", RealToText(t.Efficiency));
  set("@MoneySpent", RealToText(t.MoneySpent));
  set("@MoneySpentFromBeginning", RealToText(t.MoneySpentFromBeginning));
  set("@MaxKBytes", RealToText(t.MaxKBytes));
  set("@MaxSessions", IntToText(t.MaxSessions));
  set("@MaxKBytesPerSession", RealToText(t.MaxKBytesPerSession));
  set("@MaxNodes", IntToText(t.MaxNodes));
  set("@TotalNodes", IntToText(t.TotalNodes));
  set("@TotalDays", IntToText(t.TotalDays));
  set("@ArchiveMaxKBytes", RealToText(t.ArchiveMaxKBytes));
  set("@ArchiveMaxSessions", IntToText(t.ArchiveMaxSessions));
  set("@ArchiveMaxNodes", IntToText(t.ArchiveMaxNodes));
  set("@ArchiveAbsoluteStationLoad", RealToText(t.ArchiveAbsoluteStationLoad));
  set("@ArchiveLostPercent", RealToText(t.ArchiveLostPercent));
  set("@TotalBytesReceived", grouped(t.TotalBytesReceived));
  set("@TotalBytesSent", grouped(t.TotalBytesSent));
  set("@IncomingSessions", IntToText(table.IncomingSessions));
  set("@OutgoingSessions", IntToText(table.OutgoingSessions));
  set("@AbortedSessions", IntToText(table.AbortedSessions));
  // The week's traffic is a 32-bit sum like its parts.
  set("@TotalWeeklyTraffic", grouped(static_cast<int32_t>(int64_t{week.TotalWeeklyBytesReceived} +
                                                          week.TotalWeeklyBytesSent)));
  set("@TotalWeeklyBytesReceived", grouped(week.TotalWeeklyBytesReceived));
  set("@TotalWeeklyBytesSent", grouped(week.TotalWeeklyBytesSent));
  set("@TotalWeeklySessions", IntToText(week.TotalWeeklySessions));
  set("@AverageWorkTimeChange",
      RealToText((t.ArchiveAbsoluteStationLoad / kFullLoad - 100) / 100 * table.WorkMinutes));
  set("@OutboundSize", grouped(t.OutboundSize));
  set("@PriorOutboundSize", grouped(t.PriorOutboundSize));
  set("@OutboundDynamic", RealToText(t.OutboundDynamic));
  journal.Note(kNoteCludgesLoaded);
}

}  // namespace qv
