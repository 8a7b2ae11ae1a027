/*
 * Loads the standard cludges from a fake station and compares the table with expected names and
 * texts. Load builds the report inputs from the station's settings, day, totals and week, and
 * Value reads one entry back. The cases cover the order of the entries, the session shares with
 * their zero cases, and the formatting of figures from the day, the archive and the week.
 */
#include "stat/template/standard_cludges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stat/archive/archive_test_support.h"
#include "stat/archive/statistics.h"

namespace qv {
namespace {

using testing::DayBlock;
using testing::kArchive;
using testing::Lines;
using testing::RunOnFakes;
using testing::Station;

// The standard cludges of the station's day, its figures and its week.
CludgeTable Load(Station& station) {
  // The week comes from the station's archive, so it is loaded before the figures are put together
  // from it.
  station.LoadWeek();
  const Config config{station.settings, {}, {}};
  const DayFigures figures{station.totals, station.week};
  CludgeTable cludges;
  DebugLog journal = station.Journal();
  LoadStandardCludges(cludges, ReportInputs{config, station.day, figures, station.today}, journal);
  return cludges;
}

// A name absent from the table yields a text that no case expects, so the comparison fails and
// shows the reason.
std::string Value(const CludgeTable& cludges, const char* name) {
  return LookupCludge(cludges, name).value_or("(missing)");
}

// The order is checked as well as the names, since an entry's place is its number in the debug
// log. A new cludge has to be added here at the same position.
TEST_F(RunOnFakes, TheFortyTwoStandardCludgesInTheirOrder) {
  const CludgeTable cludges = Load(*this);
  const char* names[] = {"@Date",
                         "@Day",
                         "@Month",
                         "@Year",
                         "@DayOfWeek",
                         "@StationName",
                         "@SysOpName",
                         "@NetworkAddress",
                         "@ProgramName",
                         "@ProgramVersion",
                         "@DesignersE-Mail",
                         "@OutgoingSessionsPercent",
                         "@IncomingSessionsPercent",
                         "@FailedSessionsPercent",
                         "@AbsoluteStationLoad",
                         "@Efficiency",
                         "@MoneySpent",
                         "@MoneySpentFromBeginning",
                         "@MaxKBytes",
                         "@MaxSessions",
                         "@MaxKBytesPerSession",
                         "@MaxNodes",
                         "@TotalNodes",
                         "@TotalDays",
                         "@ArchiveMaxKBytes",
                         "@ArchiveMaxSessions",
                         "@ArchiveMaxNodes",
                         "@ArchiveAbsoluteStationLoad",
                         "@ArchiveLostPercent",
                         "@TotalBytesReceived",
                         "@TotalBytesSent",
                         "@IncomingSessions",
                         "@OutgoingSessions",
                         "@AbortedSessions",
                         "@TotalWeeklyTraffic",
                         "@TotalWeeklyBytesReceived",
                         "@TotalWeeklyBytesSent",
                         "@TotalWeeklySessions",
                         "@AverageWorkTimeChange",
                         "@OutboundSize",
                         "@PriorOutboundSize",
                         "@OutboundDynamic"};
  const auto& entries = cludges.Entries;
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(entries[i].Name, names[i]) << "entry " << i + 1;
  }
  // The table has room for more entries than the standard ones; those after them must still be
  // unnamed.
  for (size_t i = std::size(names); i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].Name, "") << "entry " << i + 1;
  }
}

// The cases take an ordinary split, a day without sessions, where both shares are 0.00 and do not
// add up to 100, a day with outgoing sessions only, and thirds, which have to be rounded.
TEST(LoadStandardCludges, ShareOfIncomingAndOutgoingSessions) {
  const struct {
    uint16_t incoming;
    uint16_t outgoing;
    const char* outgoing_percent;
    const char* incoming_percent;
  } cases[] = {{3, 1, "25.00", "75.00"},
               {0, 0, "0.00", "0.00"},
               {0, 2, "100.00", "0.00"},
               {1, 2, "66.67", "33.33"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.incoming) + " in, " + std::to_string(c.outgoing) + " out");
    Station station;
    station.day.IncomingSessions = c.incoming;
    station.day.OutgoingSessions = c.outgoing;
    const CludgeTable cludges = Load(station);
    EXPECT_EQ(Value(cludges, "@OutgoingSessionsPercent"), c.outgoing_percent);
    EXPECT_EQ(Value(cludges, "@IncomingSessionsPercent"), c.incoming_percent);
  }
}

TEST_F(RunOnFakes, ValuesOfTheDayTheArchiveAndTheWeek) {
  SetDate(2026, 3, 1);  // a Sunday
  // Without it the checks of debug.log at the end would have nothing to read.
  settings.Debug = true;
  settings.Station_Name = "Quorvik Example Station";
  day.WorkMinutes = 600;  // the day's, after its lost time
  day.AbortedSessions = -2;
  DayTotals& t = totals;
  t.TotalBytesReceived = 1234567;
  // Negative on purpose: the sign must stay in front of the grouped digits, as in "-45 000".
  t.TotalBytesSent = -45000;
  t.MaxSessions = 12;
  // Half of the 70.7 percent aimed at, so the work time change is minus half of the 600 minutes:
  // -300.00.
  t.ArchiveAbsoluteStationLoad = 35.35;
  t.OutboundSize = 0;
  t.PriorOutboundSize = 1000;
  // Rounds up to 1000.00 at two decimals, and shows that real numbers get no digit divider, unlike
  // the whole 1 000 of the prior outbound.
  t.OutboundDynamic = 999.999;
  // Two days on either side of a month's end, both within the week. The "?" adds nothing to the
  // sum: received is 600000 + 1 = 600001, sent is 500000 + 1 + 2 = 500003, and the traffic is
  // their sum, 1100004.
  fake.files.Put(kArchive,
                 DayBlock("28/2/2026", {{"2:5020/1.0", "600000", "500000"}},
                          {"1", "1.00", "1.00", "0.00", "1", "1", "0"}) +
                     DayBlock("1/3/2026", {{"2:5020/1.0", "?", "1"}, {"2:5020/2.0", "1", "2"}},
                              {"2", "1.00", "1.00", "0.00", "1", "1", "0"}));

  const CludgeTable cludges = Load(*this);

  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"@Date", "1/3/2026"},
      {"@Day", "1"},
      {"@Month", "3"},
      {"@DayOfWeek", "0"},
      {"@StationName", "Quorvik Example Station"},
      {"@ProgramName", "Quorvik"},
      {"@ProgramVersion", "2.0.1 alpha 7"},
      {"@DesignersE-Mail", "quorvik@example.org"},
      {"@MaxSessions", "12"},
      {"@TotalDays", "0"},
      {"@MoneySpent", "0.00"},
      {"@TotalBytesReceived", "1 234 567"},
      {"@TotalBytesSent", "-45 000"},
      {"@AbortedSessions", "-2"},
      {"@TotalWeeklyTraffic", "1 100 004"},
      {"@TotalWeeklyBytesReceived", "600 001"},
      {"@TotalWeeklyBytesSent", "500 003"},
      {"@TotalWeeklySessions", "3"},
      {"@AverageWorkTimeChange", "-300.00"},
      {"@OutboundSize", "0"},
      {"@PriorOutboundSize", "1 000"},
      {"@OutboundDynamic", "1000.00"},
  };
  // The trace names the cludge, as a failed comparison alone would show only the two texts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Value(cludges, c.name), c.value);
  }
  const std::string debug = fake.files.Get("debug.log");
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // log begins with the loading note.
  EXPECT_EQ(debug.rfind(std::string(kNoteLoadingCludges) + "\r\n", 0), 0u) << debug;
  const std::string done = std::string(kNoteCludgesLoaded) + "\r\n";
  // The distance from the last closing note to the end equals the note's own length only if
  // nothing follows it.
  EXPECT_EQ(debug.size() - debug.rfind(done), done.size());
}

}  // namespace
}  // namespace qv
