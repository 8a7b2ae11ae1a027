/*
 * Fills the cludge table with the named values that templates show, taken from the day's log, its
 * totals, the week and the settings. One constant table pairs each name with a function that turns
 * the gathered sources into text; loading walks it from top to bottom, and the list of names is
 * read from the same table, so the two cannot differ in order. Adding or moving a row therefore
 * changes the entry numbers of the rows after it.
 */
#include "stat/template/standard_cludges.h"

#include <cstdint>
#include <string>

#include "common/messages.h"
#include "common/text.h"

namespace qv {

namespace {

// The load that the working-time change aims at: 70.7 percent.
constexpr double kFullLoad = 0.707;

// What a standard cludge's value is made from.
struct Sources {
  // References only: the sources must not outlive the report inputs they are bound to, which holds
  // while they stay local to the loading call.
  const Date& date;
  const Settings& settings;
  const DayTotals& t;
  const DayLog& day;
  const WeeklyTotals& week;
  // Puts the configured divider between groups of digits: with a space, 1234567 becomes "1 234
  // 567".
  std::string Grouped(int64_t value) const {
    return GroupDigits(IntToText(value), settings.Digits_Divider);
  }
  // A day without sessions has no shares of them; both show 0.00.
  double IncomingPercent() const {
    const int sessions = day.IncomingSessions + day.OutgoingSessions;
    // The cast comes before the division, which would otherwise be done in whole numbers: 3
    // incoming and 1 outgoing give 0.75 * 100 = 75, not 0.
    return sessions == 0 ? 0 : static_cast<double>(day.IncomingSessions) / sessions * 100;
  }
};

// The value functions capture nothing, so they convert to plain function pointers and the whole
// table can be constexpr; what they need must come in through the sources.
struct StandardCludge {
  std::string_view name;
  std::string (*value)(const Sources& s);
};

// In the order they take the table's entries (the debug log numbers them).
constexpr StandardCludge kStandardCludges[] = {
    {"@Date", [](const Sources& s) { return DateText(s.date); }},
    {"@Day", [](const Sources& s) { return IntToText(s.date.Day); }},
    {"@Month", [](const Sources& s) { return IntToText(s.date.Month); }},
    {"@Year", [](const Sources& s) { return IntToText(s.date.Year); }},
    {"@DayOfWeek", [](const Sources& s) { return IntToText(s.date.DayOfWeek); }},
    {"@StationName", [](const Sources& s) { return s.settings.Station_Name; }},
    {"@SysOpName", [](const Sources& s) { return s.settings.Sysop_Name; }},
    {"@NetworkAddress", [](const Sources& s) { return s.settings.Network_Address; }},
    {"@ProgramName", [](const Sources&) { return std::string(kProgramName); }},
    {"@ProgramVersion", [](const Sources&) { return std::string(kProgramVersion); }},
    {"@DesignersE-Mail", [](const Sources&) { return std::string(kDesignersEMail); }},
    {"@OutgoingSessionsPercent",
     [](const Sources& s) {
       // The empty day is tested again here because IncomingPercent returns 0 for it, and 100 - 0
       // would show 100.00 percent outgoing. Otherwise the share is the complement: 1 incoming and
       // 2 outgoing give 100 - 33.33 = 66.67.
       const int sessions = s.day.IncomingSessions + s.day.OutgoingSessions;
       return RealToText(sessions == 0 ? 0 : 100 - s.IncomingPercent());
     }},
    {"@IncomingSessionsPercent", [](const Sources& s) { return RealToText(s.IncomingPercent()); }},
    {"@FailedSessionsPercent",
     [](const Sources& s) { return RealToText(s.t.FailedSessionsPercent); }},
    {"@AbsoluteStationLoad", [](const Sources& s) { return RealToText(s.t.AbsoluteStationLoad); }},
    {"@Efficiency", [](const Sources& s) { return RealToText(s.t.Efficiency); }},
    {"@MoneySpent", [](const Sources& s) { return RealToText(s.t.MoneySpent); }},
    {"@MoneySpentFromBeginning",
     [](const Sources& s) { return RealToText(s.t.MoneySpentFromBeginning); }},
    {"@MaxKBytes", [](const Sources& s) { return RealToText(s.t.MaxKBytes); }},
    {"@MaxSessions", [](const Sources& s) { return IntToText(s.t.MaxSessions); }},
    {"@MaxKBytesPerSession", [](const Sources& s) { return RealToText(s.t.MaxKBytesPerSession); }},
    {"@MaxNodes", [](const Sources& s) { return IntToText(s.t.MaxNodes); }},
    {"@TotalNodes", [](const Sources& s) { return IntToText(s.t.TotalNodes); }},
    {"@TotalDays", [](const Sources& s) { return IntToText(s.t.TotalDays); }},
    {"@ArchiveMaxKBytes", [](const Sources& s) { return RealToText(s.t.ArchiveMaxKBytes); }},
    {"@ArchiveMaxSessions", [](const Sources& s) { return IntToText(s.t.ArchiveMaxSessions); }},
    {"@ArchiveMaxNodes", [](const Sources& s) { return IntToText(s.t.ArchiveMaxNodes); }},
    {"@ArchiveAbsoluteStationLoad",
     [](const Sources& s) { return RealToText(s.t.ArchiveAbsoluteStationLoad); }},
    {"@ArchiveLostPercent", [](const Sources& s) { return RealToText(s.t.ArchiveLostPercent); }},
    {"@TotalBytesReceived", [](const Sources& s) { return s.Grouped(s.t.TotalBytesReceived); }},
    {"@TotalBytesSent", [](const Sources& s) { return s.Grouped(s.t.TotalBytesSent); }},
    {"@IncomingSessions", [](const Sources& s) { return IntToText(s.day.IncomingSessions); }},
    {"@OutgoingSessions", [](const Sources& s) { return IntToText(s.day.OutgoingSessions); }},
    {"@AbortedSessions", [](const Sources& s) { return IntToText(s.day.AbortedSessions); }},
    // The week's traffic is a 32-bit sum like its parts.
    {"@TotalWeeklyTraffic",
     [](const Sources& s) {
       // Adding in 64 bits avoids signed overflow, and the cast then wraps the sum to 32 bits:
       // 2000000000 + 2000000000 shows as -294967296.
       return s.Grouped(static_cast<int32_t>(int64_t{s.week.TotalWeeklyBytesReceived} +
                                             s.week.TotalWeeklyBytesSent));
     }},
    {"@TotalWeeklyBytesReceived",
     [](const Sources& s) { return s.Grouped(s.week.TotalWeeklyBytesReceived); }},
    {"@TotalWeeklyBytesSent",
     [](const Sources& s) { return s.Grouped(s.week.TotalWeeklyBytesSent); }},
    {"@TotalWeeklySessions",
     [](const Sources& s) { return IntToText(s.week.TotalWeeklySessions); }},
    {"@AverageWorkTimeChange",
     [](const Sources& s) {
       // The relative distance of the archive's load from the full load, applied to the day's work
       // minutes. A load of 35.35 gives 35.35 / 0.707 = 50, then (50 - 100) / 100 = -0.5, and with
       // 600 minutes -300.00. At 70.7 the change is zero; above it the result is positive.
       return RealToText((s.t.ArchiveAbsoluteStationLoad / kFullLoad - 100) / 100 *
                         s.day.WorkMinutes);
     }},
    {"@OutboundSize", [](const Sources& s) { return s.Grouped(s.t.OutboundSize); }},
    {"@PriorOutboundSize", [](const Sources& s) { return s.Grouped(s.t.PriorOutboundSize); }},
    {"@OutboundDynamic", [](const Sources& s) { return RealToText(s.t.OutboundDynamic); }},
};

}  // namespace

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> StandardCludgeNames() {
  std::vector<std::string_view> names;
  for (const StandardCludge& cludge : kStandardCludges) names.push_back(cludge.name);
  return names;
}

// The two notes frame the loading in the debug log, so whatever SetValue notes about an entry
// falls between them.
void LoadStandardCludges(CludgeTable& cludges, const ReportInputs& inputs, DebugJournal& journal) {
  journal.Note(kNoteLoadingCludges);
  // Initialised by position: the order here must follow the fields of Sources.
  const Sources sources{inputs.today, inputs.config.settings, inputs.figures.day, inputs.day,
                        inputs.figures.week};
  for (const StandardCludge& cludge : kStandardCludges) {
    SetValue(cludges, cludge.name, cludge.value(sources), journal);
  }
  journal.Note(kNoteCludgesLoaded);
}

}  // namespace qv
