/*
 * Checks the exact text ExportWriter produces, by calling it in the order the archive reader
 * would: a day, its sessions, then Finish. MakeDay and MakeSession supply records with fixed
 * figures, so an expected row differs from case to case only where the case changes something. The
 * Writer helper gathers the output and the problems in a Written, which also counts the pieces
 * handed over. Rows of stations need a writer built by hand, because the helper offers days and
 * sessions alone.
 */
#include "stat/export/export_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/ftn_address_test_support.h"

namespace qv {
namespace {

// The figures are the same for each date; only the date and its weekday change. The weekday is
// computed, so it fits the date in the expected rows: the 16th is Wed, the 17th Thu. OutboundSize
// is negative so that a number with a sign is covered.
ArchivedDay MakeDay(int day, int month = 12, int year = 2026) {
  ArchivedDay d;
  d.Day.Year = static_cast<uint16_t>(year);
  d.Day.Month = static_cast<uint16_t>(month);
  d.Day.Day = static_cast<uint16_t>(day);
  d.Day.DayOfWeek = DayOfWeekOf(year, month, day);
  d.Sessions = 5;
  d.Incoming = 2;
  d.Outgoing = 3;
  d.Aborted = 1;
  d.BytesReceived = 345369;
  d.BytesSent = 212280;
  d.Stations = 3;
  d.StationsReached = 2;
  d.SessionsFailed = 2;
  d.SessionCount = 5;
  d.MaxKBytes = 4933.97;
  d.AbsoluteStationLoad = 2;
  d.FailedSessionsPercent = 0.5;
  d.MaxSessions = 673;
  d.MaxNodes = 132;
  d.OutboundSize = -12;
  return d;
}

// An empty `received` stands for an unknown byte count. The start date is 16 December unless a
// test changes it, and the duration is given as text and as seconds, 0:01:04 being 64.
ArchivedSession MakeSession(std::string_view address, std::optional<int64_t> received = 79088,
                            std::string speed = "TCP") {
  ArchivedSession s;
  s.Address = AddressOf(address);
  s.Speed = std::move(speed);
  s.BytesReceived = received;
  s.BytesSent = 51750;
  s.StartTime = "09:52:34";
  s.Duration = "0:01:04";
  s.DurationSeconds = 64;
  s.Outgoing = true;
  s.Day = MakeDay(16).Day;
  return s;
}

// What a writer handed out. `pieces` counts the calls of the output, not the rows.
struct Written {
  std::string data;
  std::vector<std::string> problems;
  int pieces = 0;
};

// Both callbacks hold a reference to `out`, so the Written has to outlive the writer. `book` is
// handed on as a pointer and has to live as long too.
ExportWriter Writer(Written& out, ExportFormat format, bool sessions, DateRange range = {},
                    const Nodelist* book = nullptr) {
  return ExportWriter(
      format, sessions ? ExportRows::kSessions : ExportRows::kDays, range,
      [&out](std::string_view bytes) {
        out.data.append(bytes);
        ++out.pieces;
      },
      [&out](int64_t line, std::string_view what) {
        out.problems.push_back(std::to_string(line) + ": " + std::string(what));
      },
      book);
}

TEST(ExportWriter, DaysAsCsvAndAsJson) {
  Written csv;
  ExportWriter c = Writer(csv, ExportFormat::kCsv, false);
  c.Day(MakeDay(16));
  // A problem between two days goes to its own callback and must leave no trace in the data.
  c.Problem(42, "left out");
  c.Day(MakeDay(17));
  c.Finish();
  EXPECT_EQ(csv.data,
            "date,sessions,incoming,outgoing,aborted,bytes_received,bytes_sent,stations,"
            "session_count,max_kbytes,line_load,failed_percent,max_sessions,max_nodes,"
            "outbound_bytes,weekday,stations_reached,sessions_failed\r\n"
            "2026-12-16,5,2,3,1,345369,212280,3,5,4933.97,2,0.5,673,132,-12,Wed,2,2\r\n"
            "2026-12-17,5,2,3,1,345369,212280,3,5,4933.97,2,0.5,673,132,-12,Thu,2,2\r\n");
  EXPECT_EQ(csv.problems, std::vector<std::string>{"42: left out"});

  Written json;
  ExportWriter j = Writer(json, ExportFormat::kJson, false);
  j.Day(MakeDay(16));
  j.Finish();
  EXPECT_EQ(json.data,
            "[\n{\"date\":\"2026-12-16\",\"sessions\":5,\"incoming\":2,\"outgoing\":3,"
            "\"aborted\":1,\"bytes_received\":345369,\"bytes_sent\":212280,\"stations\":3,"
            "\"session_count\":5,\"max_kbytes\":4933.97,\"line_load\":2,\"failed_percent\":0.5,"
            "\"max_sessions\":673,\"max_nodes\":132,\"outbound_bytes\":-12,\"weekday\":\"Wed\","
            "\"stations_reached\":2,\"sessions_failed\":2}"
            "\n]\n");
}

TEST(ExportWriter, NothingToExportIsStillADocument) {
  // CSV without rows still has its header row, and JSON is an empty array on one line, "[]".
  const struct {
    ExportFormat format;
    bool sessions;
    const char* starts;
  } cases[] = {
      {ExportFormat::kCsv, false, "date,sessions,"},
      {ExportFormat::kCsv, true,
       "date,time,address,direction,speed,bytes_received,bytes_sent,"
       "duration,duration_seconds,failed,working_day\r\n"},
      {ExportFormat::kJson, false, "[]\n"},
      {ExportFormat::kJson, true, "[]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.starts);
    Written out;
    // The range starts on 20 December and has no end, so the 19th falls before it.
    ExportWriter w = Writer(out, c.format, c.sessions, DateRange{MakeDay(20).Day, {}});
    w.Day(MakeDay(19));  // outside the range
    // The session itself has no say: it is dropped because the Day call before it was out of the
    // range.
    w.Session(MakeDay(19), MakeSession("2:5020/1.0"));
    w.Finish();
    // rfind with position 0 matches at the start only, so this tests the prefix.
    EXPECT_EQ(out.data.rfind(c.starts, 0), 0u) << out.data;
    EXPECT_EQ(out.data.find("2026-12-19"), std::string::npos);
  }
}

TEST(ExportWriter, SessionTextsAreUtf8AndQuotedWhereTheyMustBe) {
  // A speed "33600,x" with a quote, "Ивн" in code page 866, a failed connect
  // with an unknown byte count, a control byte: the archive's speed is the
  // session's one free text. The first started on the evening before the
  // working day it is archived with.
  std::vector<ArchivedSession> sessions = {
      MakeSession("2:5020/1.0", 79088, "33600,\"x\""),
      MakeSession("2:5020/1.0", 79088, "\x88\xa2\xad"),
      MakeSession("- Connect failed -", std::nullopt),
      MakeSession("2:5020/1.0", 79088,
                  "a\x01"
                  "b\\"),
  };
  // The date column comes from the session and working_day from the archived day, so this row must
  // show the 15th and the 16th.
  sessions[0].Day = MakeDay(15).Day;
  Written csv;
  ExportWriter c = Writer(csv, ExportFormat::kCsv, true);
  c.Day(MakeDay(16));
  for (const ArchivedSession& s : sessions) c.Session(MakeDay(16), s);
  c.Finish();
  // CSV lets the control byte through as it is and quotes only the speed with a comma and quotes.
  // The literal is split after \x01 because b is a hex digit and would otherwise become part of
  // the escape. The failed connect leaves its address and its received bytes empty.
  EXPECT_EQ(csv.data,
            "date,time,address,direction,speed,bytes_received,bytes_sent,duration,"
            "duration_seconds,failed,working_day\r\n"
            "2026-12-15,09:52:34,2:5020/1.0,out,\"33600,\"\"x\"\"\",79088,51750,0:01:04,64,false,"
            "2026-12-16\r\n"
            "2026-12-16,09:52:34,2:5020/1.0,out,\xd0\x98\xd0\xb2\xd0\xbd,79088,51750,0:01:04,64,"
            "false,2026-12-16\r\n"
            "2026-12-16,09:52:34,,out,TCP,,51750,0:01:04,64,false,2026-12-16\r\n"
            "2026-12-16,09:52:34,2:5020/1.0,out,a\x01"
            "b\\,79088,51750,0:01:04,64,false,2026-12-16\r\n");

  Written json;
  ExportWriter j = Writer(json, ExportFormat::kJson, true);
  j.Day(MakeDay(16));
  for (const ArchivedSession& s : sessions) j.Session(MakeDay(16), s);
  j.Finish();
  // The parts that the expected objects share. The failed connect is written out in full below,
  // because its address and received bytes are null.
  const std::string address = "\"address\":\"2:5020/1.0\",\"direction\":\"out\",\"speed\":";
  const std::string head = "{\"date\":\"2026-12-16\",\"time\":\"09:52:34\",";
  const std::string evening = "{\"date\":\"2026-12-15\",\"time\":\"09:52:34\",";
  const std::string tail =
      ",\"bytes_received\":79088,\"bytes_sent\":51750,\"duration\":\"0:01:04\","
      "\"duration_seconds\":64,\"failed\":false,\"working_day\":\"2026-12-16\"}";
  EXPECT_EQ(json.data,
            "[\n" + evening + address + "\"33600,\\\"x\\\"\"" + tail + ",\n" + head + address +
                "\"\xd0\x98\xd0\xb2\xd0\xbd\"" + tail + ",\n" + head +
                "\"address\":null,\"direction\":\"out\",\"speed\":\"TCP\","
                "\"bytes_received\":null,\"bytes_sent\":51750,\"duration\":\"0:01:04\","
                "\"duration_seconds\":64,\"failed\":false,\"working_day\":\"2026-12-16\"},"
                "\n" +
                head + address + "\"a\\u0001b\\\\\"" + tail + "\n]\n");
}

TEST(ExportWriter, WithANodelistSessionsNameTheirSystems) {
  // A node, a point of it (its node's entry), an address the list does not
  // know and a failed connect; the sysop is code page 866 in the list.
  const Nodelist list = Nodelist::Read(
      ";A list\r\nZone,2,Z,Z,Z,0,300,\r\nHost,5020,Net,M,H,0,300,\r\n"
      "Pvt,1,Node_One,Moscow,\x88\xa2\xad_\x8f,0,300,\r\n");
  const std::vector<ArchivedSession> sessions = {
      MakeSession("2:5020/1.0"), MakeSession("2:5020/1.5"), MakeSession("2:5020/2.0"),
      MakeSession("- Connect failed -", std::nullopt)};
  Written csv;
  ExportWriter c = Writer(csv, ExportFormat::kCsv, true, {}, &list);
  c.Day(MakeDay(16));
  for (const ArchivedSession& s : sessions) c.Session(MakeDay(16), s);
  c.Finish();
  const std::string row = "2026-12-16,09:52:34,";
  // Ends with a comma, so the three name fields follow directly. For the unknown 2:5020/2.0 the
  // remaining ",," therefore makes three empty fields.
  const std::string values = ",out,TCP,79088,51750,0:01:04,64,false,2026-12-16,";
  EXPECT_EQ(csv.data,
            "date,time,address,direction,speed,bytes_received,bytes_sent,duration,"
            "duration_seconds,failed,working_day,name,location,sysop\r\n" +
                row + "2:5020/1.0" + values +
                "Node One,Moscow,\xd0\x98\xd0\xb2\xd0\xbd \xd0\x9f\r\n" + row + "2:5020/1.5" +
                values + "Node One,Moscow,\xd0\x98\xd0\xb2\xd0\xbd \xd0\x9f\r\n" + row +
                "2:5020/2.0" + values + ",,\r\n" +
                "2026-12-16,09:52:34,,out,TCP,,51750,0:01:04,64,false,2026-12-16,,,\r\n");

  Written json;
  ExportWriter j = Writer(json, ExportFormat::kJson, true, {}, &list);
  j.Day(MakeDay(16));
  // The address that the list does not know: its three name columns are still there, as null, so
  // the objects of an export all have the same keys.
  j.Session(MakeDay(16), sessions[2]);
  j.Finish();
  EXPECT_NE(json.data.find("\"working_day\":\"2026-12-16\",\"name\":null,\"location\":null,"
                           "\"sysop\":null}"),
            std::string::npos)
      << json.data;
}

// A station row by the station table; the calls that never connected are a
// row without an address and the only one with failed calls.
TEST(ExportWriter, StationsAsCsvAndAsJson) {
  const Nodelist list = Nodelist::Read(
      ";A list\r\nZone,2,Z,Z,Z,0,300,\r\nHost,5020,Net,M,H,0,300,\r\n"
      "Pvt,1,Node_One,Moscow,\x88\xa2\xad_\x8f,0,300,\r\n");
  // The fields stand in the order of the columns: address, sessions in and out, bytes received and
  // sent, aborted, failed calls, first and last day. 3000000000 does not fit a signed 32-bit
  // number, so a narrower sum would show.
  const std::vector<StationTotals> stations = {
      {AddressOf("2:5020/1.5"), 2, 1, 3000000000, 7, 1, std::nullopt, MakeDay(15).Day,
       MakeDay(17).Day},
      {FtnAddress::ConnectFailed(), 1, 2, 0, 0, 0, 3, MakeDay(16).Day, MakeDay(16).Day}};
  Written csv;
  // Built directly, because the Writer helper cannot ask for rows of stations.
  ExportWriter c(
      ExportFormat::kCsv, ExportRows::kStations, {},
      [&csv](std::string_view bytes) { csv.data.append(bytes); }, [](int64_t, std::string_view) {},
      &list);
  c.Day(MakeDay(16));  // the days of the read write no row
  for (const StationTotals& s : stations) c.Station(s);
  c.Finish();
  EXPECT_EQ(csv.data,
            "address,sessions_in,sessions_out,bytes_received,bytes_sent,aborted,failed_calls,"
            "first_day,last_day,name,location,sysop\r\n"
            "2:5020/1.5,2,1,3000000000,7,1,,2026-12-15,2026-12-17,Node One,Moscow,"
            "\xd0\x98\xd0\xb2\xd0\xbd \xd0\x9f\r\n"
            ",1,2,0,0,0,3,2026-12-16,2026-12-16,,,\r\n");

  Written json;
  // No nodelist is given, so the object ends with last_day and has no name, location or sysop at
  // all.
  ExportWriter j(
      ExportFormat::kJson, ExportRows::kStations, {},
      [&json](std::string_view bytes) { json.data.append(bytes); },
      [](int64_t, std::string_view) {});
  j.Station(stations[1]);
  j.Finish();
  EXPECT_EQ(json.data,
            "[\n{\"address\":null,\"sessions_in\":1,\"sessions_out\":2,\"bytes_received\":0,"
            "\"bytes_sent\":0,\"aborted\":0,\"failed_calls\":3,\"first_day\":\"2026-12-16\","
            "\"last_day\":\"2026-12-16\"}\n]\n");
}

// A CSV text field that a spreadsheet would run as a formula gets a leading
// '; JSON keeps the text as it is, and numbers keep their sign.
TEST(ExportWriter, CsvTextsThatWouldBeFormulasAreMarked) {
  // The speed as archived, then the field expected in CSV and in JSON. The mark and the quotes are
  // independent: a tab gets the mark alone, while a CR, a comma or a quote needs quotes as well,
  // with the mark inside them. '=' past the first character is harmless, and a text that already
  // starts with ' gets no second one. An empty speed is an empty CSV field but "" in JSON, not
  // null.
  const struct {
    const char* speed;
    const char* csv;
    const char* json;
  } cases[] = {
      {"=1+2", "'=1+2", "\"=1+2\""},
      {"+33600", "'+33600", "\"+33600\""},
      {"-4+5", "'-4+5", "\"-4+5\""},
      {"@SUM(1", "'@SUM(1", "\"@SUM(1\""},
      {"\tTCP", "'\tTCP", "\"\\u0009TCP\""},
      {"\r=1", "\"'\r=1\"", "\"\\u000d=1\""},
      {"=A1,B1", "\"'=A1,B1\"", "\"=A1,B1\""},
      {"=\"x\"", "\"'=\"\"x\"\"\"", "\"=\\\"x\\\"\""},
      {"TCP=1", "TCP=1", "\"TCP=1\""},
      {"'=1", "'=1", "\"'=1\""},
      {"", "", "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    // (An address is digits and its marks: it never reads as a formula.)
    ArchivedSession s = MakeSession("2:5020/1.0");
    // The speed is the archive's free text, so it can carry any of these beginnings.
    s.Speed = c.speed;
    Written csv;
    ExportWriter w = Writer(csv, ExportFormat::kCsv, true);
    w.Day(MakeDay(16));
    w.Session(MakeDay(16), s);
    w.Finish();
    // Skips the header row: the first CR LF ends it, and + 2 steps over those two bytes.
    EXPECT_EQ(csv.data.substr(csv.data.find("\r\n") + 2),
              "2026-12-16,09:52:34,2:5020/1.0,out," + std::string(c.csv) +
                  ",79088,51750,0:01:04,64,false,2026-12-16\r\n");

    Written json;
    ExportWriter j = Writer(json, ExportFormat::kJson, true);
    j.Day(MakeDay(16));
    j.Session(MakeDay(16), s);
    j.Finish();
    EXPECT_NE(json.data.find("\"address\":\"2:5020/1.0\",\"direction\":\"out\",\"speed\":" +
                             std::string(c.json) + ","),
              std::string::npos)
        << json.data;
  }
  // A negative number is a number: the day's outbound_bytes of -12.
  Written days;
  // Day rows this time, since they hold the negative number.
  ExportWriter d = Writer(days, ExportFormat::kCsv, false);
  d.Day(MakeDay(16));
  d.Finish();
  EXPECT_NE(days.data.find(",-12,Wed,"), std::string::npos);
}

TEST(ExportWriter, HandsOnTheBytesInPieces) {
  Written out;
  ExportWriter w = Writer(out, ExportFormat::kCsv, false);
  // i % 28 + 1 stays between 1 and 28, so each date exists in December.
  for (int i = 0; i < 3000; ++i) w.Day(MakeDay(i % 28 + 1));
  w.Finish();
  // A row has 72 bytes here, so 3000 rows and the header come to about 216 KB. At 64 KiB a piece
  // that makes three full pieces and a fourth from Finish; the loose bounds leave room for small
  // changes to the row or the limit.
  EXPECT_GT(out.pieces, 2);
  EXPECT_LT(out.pieces, 10);
  // 3000 rows and the header row: nothing was lost or doubled where one piece ends and the next
  // begins.
  EXPECT_EQ(std::count(out.data.begin(), out.data.end(), '\n'), 3001);
}

}  // namespace
}  // namespace qv
