#include "stat/export/export_columns.h"

#include <cstdio>

#include "platform/console.h"

namespace qv {

namespace {

using Day = ArchivedDay;
using Integer = ExportInteger;
using Real = ExportReal;
using Text = ExportText;
using Flag = ExportFlag;

// A text of the system at `address` from the nodelist; unknown where the
// list does not know the address.
Text SystemText(const Nodelist* book, const FtnAddress& address,
                std::string NodelistEntry::*field) {
  if (!book) return std::nullopt;
  const std::optional<NodelistEntry> entry = book->Find(address);
  if (!entry) return std::nullopt;
  return Cp866ToUtf8((*entry).*field);
}

Text SystemText(const SessionRow& r, std::string NodelistEntry::*field) {
  return SystemText(r.Book, r.Session.Address, field);
}

// A column's place here is its place in the CSV and in each JSON object;
// docs/export.md describes each under its name, in the same order.
constexpr DayColumn kDayColumns[] = {
    {"date", [](const Day& d) -> Text { return IsoDate(d.Day); }},
    // What the block's session records add up to.
    {"sessions", [](const Day& d) -> Integer { return d.Sessions; }},
    {"incoming", [](const Day& d) -> Integer { return d.Incoming; }},
    {"outgoing", [](const Day& d) -> Integer { return d.Outgoing; }},
    {"aborted", [](const Day& d) -> Integer { return d.Aborted; }},
    {"bytes_received", [](const Day& d) -> Integer { return d.BytesReceived; }},
    {"bytes_sent", [](const Day& d) -> Integer { return d.BytesSent; }},
    {"stations", [](const Day& d) -> Integer { return d.Stations; }},
    // The figures of the analyse part, as the daily run wrote them.
    {"session_count", [](const Day& d) -> Integer { return d.SessionCount; }},
    {"max_kbytes", [](const Day& d) -> Real { return d.MaxKBytes; }},
    {"line_load", [](const Day& d) -> Real { return d.AbsoluteStationLoad; }},
    {"failed_percent", [](const Day& d) -> Real { return d.FailedSessionsPercent; }},
    {"max_sessions", [](const Day& d) -> Integer { return d.MaxSessions; }},
    {"max_nodes", [](const Day& d) -> Integer { return d.MaxNodes; }},
    {"outbound_bytes", [](const Day& d) -> Integer { return d.OutboundSize; }},
    {"weekday",
     [](const Day& d) -> Text {
       return std::string(kWeekdayNames[d.Day.DayOfWeek % 7].substr(0, 3));
     }},
    // Counts that help a reader beside the report's figures.
    {"stations_reached", [](const Day& d) -> Integer { return d.StationsReached; }},
    {"sessions_failed", [](const Day& d) -> Integer { return d.SessionsFailed; }},
};

constexpr SessionColumn kSessionColumns[] = {
    // The calendar day the session started: the day before the block's for
    // a session of the evening before, which the working day takes in.
    {"date", [](const SessionRow& r) -> Text { return IsoDate(r.Session.Day); }},
    {"time", [](const SessionRow& r) -> Text { return r.Session.StartTime; }},
    // A call that never connected names no station.
    {"address",
     [](const SessionRow& r) -> Text {
       if (!r.Session.Address.Connected()) return std::nullopt;
       return r.Session.Address.Text();
     }},
    {"direction", [](const SessionRow& r) -> Text { return r.Session.Outgoing ? "out" : "in"; }},
    {"speed", [](const SessionRow& r) -> Text { return Cp866ToUtf8(r.Session.Speed); }},
    {"bytes_received", [](const SessionRow& r) -> Integer { return r.Session.BytesReceived; }},
    {"bytes_sent", [](const SessionRow& r) -> Integer { return r.Session.BytesSent; }},
    {"duration", [](const SessionRow& r) -> Text { return r.Session.Duration; }},
    {"duration_seconds", [](const SessionRow& r) -> Integer { return r.Session.DurationSeconds; }},
    {"failed", [](const SessionRow& r) -> Flag { return r.Session.Failed; }},
    // The working day whose block holds the session.
    {"working_day", [](const SessionRow& r) -> Text { return IsoDate(r.Day.Day); }},
    // Last, as only an export with a nodelist has them (kNodelistColumns).
    {"name", [](const SessionRow& r) { return SystemText(r, &NodelistEntry::name); }},
    {"location", [](const SessionRow& r) { return SystemText(r, &NodelistEntry::location); }},
    {"sysop", [](const SessionRow& r) { return SystemText(r, &NodelistEntry::sysop); }},
};
constexpr size_t kNodelistColumns = 3;

Text SystemText(const StationRow& r, std::string NodelistEntry::*field) {
  return SystemText(r.Book, r.Station.Address, field);
}

// The station's figures are StationTally's (stat/archive/session_tally.h).
constexpr StationColumn kStationColumns[] = {
    // The calls that never connected are one row without an address.
    {"address",
     [](const StationRow& r) -> Text {
       if (!r.Station.Address.Connected()) return std::nullopt;
       return r.Station.Address.Text();
     }},
    {"sessions_in", [](const StationRow& r) -> Integer { return r.Station.Incoming; }},
    {"sessions_out", [](const StationRow& r) -> Integer { return r.Station.Outgoing; }},
    {"bytes_received", [](const StationRow& r) -> Integer { return r.Station.BytesReceived; }},
    {"bytes_sent", [](const StationRow& r) -> Integer { return r.Station.BytesSent; }},
    {"aborted", [](const StationRow& r) -> Integer { return r.Station.Aborted; }},
    {"failed_calls", [](const StationRow& r) -> Integer { return r.Station.FailedCalls; }},
    {"first_day", [](const StationRow& r) -> Text { return IsoDate(r.Station.FirstDay); }},
    {"last_day", [](const StationRow& r) -> Text { return IsoDate(r.Station.LastDay); }},
    // Last, as in the session table.
    {"name", [](const StationRow& r) { return SystemText(r, &NodelistEntry::name); }},
    {"location", [](const StationRow& r) { return SystemText(r, &NodelistEntry::location); }},
    {"sysop", [](const StationRow& r) { return SystemText(r, &NodelistEntry::sysop); }},
};

}  // namespace

std::span<const DayColumn> DayColumns() { return kDayColumns; }
std::span<const SessionColumn> SessionColumns() { return kSessionColumns; }
std::span<const SessionColumn> SessionColumns(bool nodelist) {
  const std::span<const SessionColumn> all = kSessionColumns;
  return nodelist ? all : all.first(all.size() - kNodelistColumns);
}
std::span<const StationColumn> StationColumns() { return kStationColumns; }
std::span<const StationColumn> StationColumns(bool nodelist) {
  const std::span<const StationColumn> all = kStationColumns;
  return nodelist ? all : all.first(all.size() - kNodelistColumns);
}

std::string IsoDate(const Date& day) {
  if (day.Year > 9999 || day.Month > 99 || day.Day > 99) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{day.Year}, unsigned{day.Month},
                  unsigned{day.Day});
    return text;
  }
  // Written by hand: a session row's date is made once a row.
  std::string text = "0000-00-00";
  const auto put = [&text](size_t end, unsigned value) {
    for (size_t i = end; value > 0; value /= 10) text[--i] = static_cast<char>('0' + value % 10);
  };
  put(4, day.Year);
  put(7, day.Month);
  put(10, day.Day);
  return text;
}

}  // namespace qv
