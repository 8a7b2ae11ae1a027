/*
 * Tests the detailed session list: column values and widths, nodelist lookups, the handling of
 * other template text, and where the reader stands afterwards. Tests add sessions, mostly built by
 * Session, to the fixture's BandRun and pass the section's lines to Band, which returns the
 * report. The report grows over several calls within one test. The reader is kept so that the line
 * behind the section can be checked.
 */
#include <gtest/gtest.h>

#include "platform/text_reader.h"
#include "stat/bands/band_test_support.h"
#include "stat/bands/bands.h"
#include "stat/log/nodelist.h"

namespace qv {
namespace {

// Sets both byte counts to a known 0. The seconds are left alone, so a test of the rate sets
// DurationSeconds itself.
SessionRecord Session(std::string time, std::string_view address, uint8_t outgoing) {
  SessionRecord s;
  s.StartTime = std::move(time);
  s.Address = AddressOf(address);
  s.Outgoing = outgoing;
  s.BytesReceived = ByteCount(0);
  s.BytesSent = ByteCount(0);
  s.Duration = "0:00:00";
  return s;
}

class SessionsListDetailBandTest : public ::testing::Test {
 protected:
  void Add(SessionRecord s) { t.Add(s); }
  // Runs the band on a section of `lines` and returns the report.
  std::string Band(const std::string& lines) {
    // The words after the end directive must not keep it from being recognised.
    reader = t.Template("@SessionsListDetailBand()\r\n" + lines +
                        "@/SessionsListDetailBand ignored\r\nafter\r\n");
    std::string directive;
    // Takes the opening directive off the template, since the band expects the reader at the first
    // line of its section.
    reader->ReadLine(directive);
    SessionsListDetailBand(*reader, t.day, t.settings.Digits_Divider, t.fake.console, t.report,
                           book);
    return t.Report();
  }
  BandRun t;
  std::unique_ptr<TextReader> reader;
  const Nodelist* book = nullptr;
};

// With r the padding goes to the right of the value, with l to its left: the 10 characters of the
// address get 6 blanks in front to fill 16.
TEST_F(SessionsListDetailBandTest, WorkedLine) {
  Add(Session("12:34:56", "2:123/45.6", 1));
  EXPECT_EQ(Band("@Time(9,r)@Address(16,l) @Status(in,out)\r\n"),
            "12:34:56       2:123/45.6 out\r\n");
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

TEST_F(SessionsListDetailBandTest, SystemColumnsNameTheSessionsSystemFromTheNodelist) {
  // The location is code page 866, as the list holds it.
  const Nodelist list =
      Nodelist::Read(";A list\r\nZone,2,Z,Z,Z,0,300,\r\nHost,5020,Net,M,H,0,300,\r\n,52,Node_52," +
                     Cp("Москва") + ",Ivan_Petrov,0,300,\r\n");
  // The point 2:5020/52.3 is named after its node 52. Node 99 is not in the list, and the text of
  // a failed connect matches no system.
  Add(Session("01:00:00", "2:5020/52.0", 0));
  Add(Session("02:00:00", "2:5020/52.3", 1));
  Add(Session("03:00:00", "2:5020/99.0", 0));
  Add(Session("04:00:00", "- Connect failed -", 1));
  const std::string line =
      "[@SystemName(9,r)|@SystemLocation(8,l)|@SystemSysop(13,c)|@SystemName()]\r\n";
  book = &list;
  const std::string named = Band(line);
  EXPECT_EQ(named, "[Node 52  |  " + Cp("Москва") + "| Ivan Petrov |Node 52]\r\n" +
                       "[Node 52  |  " + Cp("Москва") + "| Ivan Petrov |Node 52]\r\n" +
                       "[         |        |             |]\r\n" +
                       "[         |        |             |]\r\n");
  // Without a nodelist every system is unknown; the fields keep their widths.
  book = nullptr;
  // The second call adds to the same report, so the part already checked is cut off.
  EXPECT_EQ(Band("[@SystemName(4,r)|@SystemSysop()]\r\n").substr(named.size()),
            "[    |]\r\n[    |]\r\n[    |]\r\n[    |]\r\n");
}

// The sessions are the outer loop: a session's lines stay together, as opposed to all A lines
// followed by all B lines.
TEST_F(SessionsListDetailBandTest, EachSessionGetsEveryLineTemplateInTurn) {
  Add(Session("01:00:00", "2:1/1.0", 0));
  Add(Session("02:00:00", "2:1/2.0", 1));
  Add(Session("03:00:00", "2:1/3.0", 0));
  EXPECT_EQ(Band("A @Address()\r\nB @Time() @Status(in,out)\r\n"),
            "A 2:1/1.0\r\nB 01:00:00 in\r\n"
            "A 2:1/2.0\r\nB 02:00:00 out\r\n"
            "A 2:1/3.0\r\nB 03:00:00 in\r\n");
}

// The sum 1236567 over 100 seconds is 12365.67, rounded to 12366. The rate is printed without the
// divider that groups the byte columns. An odd blank in a centred field goes to the right, as in
// "2.000 ".
TEST_F(SessionsListDetailBandTest, ValueColumns) {
  t.settings.Digits_Divider.assign(1, '.');
  SessionRecord s = Session("10:00:00", "2:5020/1.0", 0);
  s.BytesReceived = ByteCount(1234567);
  s.BytesSent = ByteCount(2000);
  s.Duration = "0:01:40";
  s.DurationSeconds = 100;
  s.Speed = "28800";
  Add(s);
  EXPECT_EQ(Band("@BytesReceived(12,l)|@BytesSent(6,c)|@Traffic()|@CPS(7,l)|@Speed(6,r)|"
                 "@Duration(8,l)|@Broken(bad,good)\r\n"),
            "   1.234.567|2.000 |1.236.567|  12366|28800 | 0:01:40|good\r\n");
}

// 2.5 goes down to 2 and 3.5 up to 4; plain rounding up would give 3 and 4.
TEST_F(SessionsListDetailBandTest, CpsRoundsHalvesToEven) {
  SessionRecord s = Session("10:00:00", "2:5020/1.0", 0);
  s.BytesReceived = ByteCount(5);
  s.DurationSeconds = 2;
  Add(s);
  s.BytesReceived = ByteCount(7);
  Add(s);
  EXPECT_EQ(Band("@CPS()\r\n"), "2\r\n4\r\n");
}

// The blank in front of "broken" belongs to the argument, so a good session leaves no trailing
// blank. Unknown counts print as "?" but add 0 to the traffic and the rate.
TEST_F(SessionsListDetailBandTest, FailedConnectAndUnknownTraffic) {
  SessionRecord failed = Session("10:00:00", "- Connect failed -", 1);
  failed.Failed = 1;
  Add(failed);
  SessionRecord unknown = Session("11:00:00", "2:5020/1.0", 0);
  unknown.BytesReceived = ByteCount::Unknown();
  unknown.BytesSent = ByteCount::Unknown();
  unknown.DurationSeconds = 30;
  Add(unknown);
  EXPECT_EQ(Band("@Address() @BytesReceived()/@BytesSent() @Traffic() @CPS() @Duration()"
                 "@Broken( broken,)\r\n"),
            "- Connect failed - 0/0 0 0 0:00:00 broken\r\n"
            "2:5020/1.0 ?/? 0 0 0:00:00\r\n");
}

TEST_F(SessionsListDetailBandTest, ACountTheLogWroteOddlyIsShownAsWritten) {
  // The columns show the log's own text; the sums count what it reads as.
  SessionRecord s = Session("10:00:00", "2:5020/1.0", 0);
  // "0012" counts as 12 and "250/3" as 0, so the traffic is 12 and the rate 12 / 4 = 3.
  s.BytesReceived = ByteCount::Read("0012");
  s.BytesSent = ByteCount::Read("250/3");
  s.DurationSeconds = 4;
  Add(s);
  EXPECT_EQ(Band("@BytesReceived()|@BytesSent()|@Traffic()|@CPS()\r\n"), "0012|250/3|12|3\r\n");
}

// Lines that are blank, or become blank once their directives yield nothing, are left out. The
// "//" line is ordinary text here, @time in small letters is no column, and "@station" without
// parentheses stays as written. The address is longer than its width of 3 and is not cut.
TEST_F(SessionsListDetailBandTest, OnlyTheColumnsHaveValuesInsideTheSection) {
  Add(Session("12:00:00", "2:1/1.0", 0));
  EXPECT_EQ(Band("\r\n"
                 "// @Time()\r\n"
                 "@If(@IncomingSessions>0)@time(8,r)@StationName()\r\n"
                 "@Time()@/If()\r\n"
                 "@Address(3,l) sysop@station\r\n"),
            "// 12:00:00\r\n12:00:00\r\n2:1/1.0 sysop@station\r\n");
}

// The section must be read past even when there is nothing to list, or its lines would be taken as
// the text that follows.
TEST_F(SessionsListDetailBandTest, ADayWithoutSessionsConsumesTheSection) {
  EXPECT_EQ(Band("@Time()\r\n"), "");
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

TEST_F(SessionsListDetailBandTest, AnEmptySectionWritesNothing) {
  Add(Session("12:00:00", "2:1/1.0", 0));
  EXPECT_EQ(Band(""), "");
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

// 2147483647 + 9 = 2147483656 wraps by 4294967296 to -2147483640. One second of duration makes the
// rate equal to the sum, and the console gets the two counts joined by a hyphen.
TEST_F(SessionsListDetailBandTest, ASumPastTheSignedRangeIsShownOnTheConsole) {
  SessionRecord s = Session("12:00:00", "2:1/1.0", 0);
  s.BytesReceived = ByteCount(2147483647);
  s.BytesSent = ByteCount(9);
  s.DurationSeconds = 1;
  Add(s);
  EXPECT_EQ(Band("@CPS() @Traffic()\r\n"), "-2147483640 -2147483640\r\n");
  EXPECT_NE(t.fake.terminal.text.find("2147483647-9\n"), std::string::npos) << t.fake.terminal.text;
}

}  // namespace
}  // namespace qv
