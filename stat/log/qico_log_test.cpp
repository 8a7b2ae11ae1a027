/*
 * Checks how the lines of a qico log become a DayLog: which line opens the day, how the lines of
 * one pid are gathered into a session, and what a call without a session costs. Short cases go
 * through Read, which takes the lines as they are; whole logs go through ReadSample, which first
 * searches for the day's opening line from a given date. Results are compared with hand-written
 * session records, or with Figures turned into a full day by Expected. The sample logs are checked
 * one by one, then joined, then against the history qico itself kept of the same sessions.
 */
#include "stat/log/qico_log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stat/log/dated_log_test_support.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

// The one row by which this file's tests seek and read, so they go through the general dated-log
// code with qico's own line rules.
const LogFormatRow& kQicoRow = FormatRow(LogFormat::kQico);

// Reads the lines with no search for the day, so a case may begin at any line. The 600 is the
// station's working time in minutes, from which CallsWithoutASession sees lost minutes taken off.
DayLog Read(const std::vector<std::string>& lines) {
  return ReadDatedLines(kQicoRow, Join(lines), 600);
}

// The day of most lines here; a case of another day says so.
constexpr TcpSessions Session{23, 12};

// A line of pid 100 at 12:00:SS.
std::string At(int second, const std::string& text, int pid = 100) {
  // With a two-digit second the fixed text takes 28 characters and the terminator one, which
  // leaves 11 for the pid: enough for any 32-bit int, so the stamp is not cut.
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "23 Dec 26 12:00:%02d binkp[%d]: ", second, pid);
  return stamp + text;
}

// ------------------------------------------------------------- the day search

TEST(QicoLineOpensDay, WhichLineOpensTheDay) {
  // clang-format off
  ExpectSeeks(kQicoRow, {
      {"the day before's lines before the start hour are skipped", {2026, 12, 24, 4}, 8,
       {"23 Dec 26 07:59:59 binkp[1]: answering incoming call",
        "23 Dec 26 08:00:00 binkp[1]: answering incoming call"}, 1},
      {"blank lines, torn lines and other days are skipped", {2026, 12, 24, 4}, 8,
       {"", "23 Dec", "21 Dec 26 12:00:00 binkp[1]: answering incoming call",
        "24 Dec 26 00:10:00 ttyS0[7]: answering incoming call"}, 3},
      {"the midnight crossing: the year changes with the month", {2027, 1, 1, 5}, 8,
       {"30 Dec 26 23:00:00 binkp[1]: connecting to 2:9999/2 at h:1 [binkp]",
        "31 Dec 26 23:59:52 binkp[2]: connecting to 2:9999/2 at h:1 [binkp]"}, 1},
  });
  // clang-format on
}

// ---------------------------------------------------------- the line shapes

TEST(ReadQicoLines, LineShapesOfTheSessions) {
  // The session starts with its "starting outbound" line at second 1, not with the connecting at
  // second 0. That is why the cases built on this head expect 12:00:01, and why an end at second 9
  // gives 8 seconds.
  const std::vector<std::string> out_start = {
      At(0, "connecting to 2:9999/2 at 127.0.0.1:24554 [binkp]"),
      At(0, "TCP/IP connection with 127.0.0.1:24554"), At(1, "starting outbound Binkp session")};
  // Takes the head by value, so that each case extends its own copy and out_start stays the same
  // for the next one.
  const auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // clang-format off
  const struct {
    const char* name;
    std::vector<std::string> lines;
    // In the order of their starts. Session takes the bytes received before the bytes sent, then
    // the start, the time as text and in seconds, then 1 for outgoing and 1 for failed. File lines
    // are added up: 24576 + 100 gives 24676 received. A resumed file counts the difference:
    // 42000000 - 31461376 gives 10538624. Where only the total speaks, 3M gives 3 * 1048576 =
    // 3145728.
    std::vector<SessionRecord> sessions;
    // Not the same as the number of failed records: a session that broke off after its address
    // line counts here, while one that failed before any address (ConnectFailed) is marked failed
    // and leaves this at 0.
    int aborted;
  } cases[] = {
      {"an outgoing session: file lines give the bytes, the total the time",
       with(out_start, {At(2, "address: 2:9999/2@fidonet"), At(2, "    aka: 21:1/100@fsxnet"),
                        At(5, "sent: a.pkt, 1534 bytes, 1534 cps [ok]"),
                        At(9, "rcvd: b.su0, 24576 bytes, 8192 cps [ok]"),
                        At(9, "rcvd: c.zip, 100 bytes, 100 cps [ok]"),
                        At(9, "total: 0:00:08 online, 1534b sent, 24K received"),
                        At(9, "session with 2:9999/2 successful [ok]"),
                        At(9, "exiting with rc=0")}),
       {Session("2:9999/2.0", "24676", "1534", "12:00:01", "0:00:08", 8, 1, 0)}, 0},
      {"an incoming EMSI session, the first address counting",
       {At(0, "answering incoming call", 7), At(3, "starting inbound EMSI session", 7),
        At(4, "address: 2:5020/52.1@fidonet 2:5020/53", 7),
        At(4, "address: 2:5020/54", 7),
        At(9, "total: 1:02:03 online, 0b sent, 0b received", 7),
        At(9, "session with 2:5020/52.1 successful [ok]", 7)},
       {Session("2:5020/52.1", "0", "0", "12:00:03", "1:02:03", 3723, 0, 0)}, 0},
      {"without file lines the total's units stand in, each way by itself",
       with(out_start, {At(2, "address: 2:9999/2@fidonet"),
                        At(5, "sent: a.pkt, 1534 bytes, 1534 cps [ok]"),
                        At(9, "total: 0:00:08 online, 2K sent, 3M received"),
                        At(9, "session with 2:9999/2 successful [ok]")}),
       {Session("2:9999/2.0", "3145728", "1534", "12:00:01", "0:00:08", 8, 1, 0)}, 0},
      {"a total's time not as qico writes it leaves the time to the lines",
       with(out_start, {At(2, "address: 2:9999/2@fidonet"),
                        At(9, "total: 00:00:08 online, 0b sent, 0b received"),
                        At(9, "session with 2:9999/2 successful [ok]")}),
       {Session("2:9999/2.0", "0", "0", "12:00:01", "0:00:08", 8, 1, 0)}, 0},
      {"a total of a day or more, too",
       with(out_start, {At(2, "address: 2:9999/2@fidonet"),
                        At(9, "total: 24:00:00 online, 0b sent, 2K received"),
                        At(9, "session with 2:9999/2 successful [ok]")}),
       {Session("2:9999/2.0", "0", "0", "12:00:01", "0:00:08", 8, 1, 0)}, 0},
      {"a resumed file counts what moved in this session; an error line what it moved",
       with(out_start, {At(2, "address: 2:9999/2@fidonet"),
                        At(5, "rcvd: DISTRO40.iso, 42000000 bytes (from 31461376), 526931 cps [ok]"),
                        At(6, "sent: x.iso, 7020544 bytes, 524356 cps [error]"),
                        At(7, "rcvd: connection closed by remote host"),
                        At(9, "session with 2:9999/2 failed [carrier lost]")}),
       {Session("2:9999/2.0", "10538624", "7020544", "12:00:01", "0:00:08", 8, 1, 1)}, 1},
      {"a file name holding the figures' own words is read from the line's end",
       with(out_start, {At(2, "address: 2:9999/2@fidonet"),
                        At(5, "rcvd: a, 999 bytes, 9 cps [ok], 12 bytes, 12 cps [ok]"),
                        At(9, "session with 2:9999/2 successful [ok]")}),
       {Session("2:9999/2.0", "12", "0", "12:00:01", "0:00:08", 8, 1, 0)}, 0},
      {"no address line: the handshake failed",
       with(out_start, {At(2, "Binkp error: \"Bad password\""),
                        At(2, "total: 0:00:00 online, 0b sent, 0b received"),
                        At(2, "session with 2:9999/2 failed [ok]"),
                        At(2, "can't call to 2:9999/2"), At(2, "exiting with rc=2")}),
       {Session.ConnectFailed("12:00:01", 1)}, 0},
      {"killed: no end line, the session ends at its pid's last line, failed",
       with(out_start, {At(2, "address: 2:9999/2@fidonet"),
                        At(4, "sent: a.pkt, 10 bytes, 10 cps [ok]"),
                        At(30, "answering incoming call", 9)}),
       {Session("2:9999/2.0", "0", "10", "12:00:01", "0:00:03", 3, 1, 1)}, 1},
      {"a new call on the pid ends its open session there",
       with(out_start, {At(2, "address: 2:9999/2@fidonet"),
                        At(7, "connecting to 2:9999/3 at h:1 [binkp]"),
                        At(8, "starting outbound Binkp session"),
                        At(8, "address: 2:9999/3@fidonet"),
                        At(9, "session with 2:9999/3 successful [ok]")}),
       {Session("2:9999/2.0", "0", "0", "12:00:01", "0:00:01", 1, 1, 1),
        Session("2:9999/3.0", "0", "0", "12:00:08", "0:00:01", 1, 1, 0)}, 1},
      {"interleaved pids, ended in the other order, keep the order of their starts",
       {At(0, "answering incoming call", 1), At(1, "starting inbound Binkp session", 1),
        At(2, "answering incoming call", 2), At(2, "starting inbound Binkp session", 2),
        At(3, "address: 2:1/1@fidonet", 1), At(3, "address: 2:2/2@fidonet", 2),
        At(4, "rcvd: x, 5 bytes, 5 cps [ok]", 2),
        At(5, "session with 2:2/2 successful [ok]", 2),
        At(6, "sent: y, 7 bytes, 7 cps [ok]", 1),
        At(9, "session with 2:1/1 successful [ok]", 1)},
       {Session("2:1/1.0", "0", "7", "12:00:01", "0:00:08", 8, 0, 0),
        Session("2:2/2.0", "5", "0", "12:00:02", "0:00:03", 3, 0, 0)}, 0},
      {"lines of other shapes and of pids without a call are skipped",
       {"", "23 Dec 26 12:00:00 binkp: address: 2:1/1", "23 Dec 26 12:00:00 [1]: rcvd: x",
        At(1, "address: 2:1/1@fidonet", 5), At(1, "session with 2:1/1 successful [ok]", 5),
        "23 Dec 26 12:00:0x binkp[5]: starting inbound Binkp session"},
       {}, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DayLog day = Read(c.lines);
    // Comparing the vectors fixes the order too. In the interleaved case pid 2 ends at second 5
    // and pid 1 at second 9, yet pid 1 must come first because it started first.
    EXPECT_EQ(day.Sessions, c.sessions);
    EXPECT_EQ(day.AbortedSessions, c.aborted);
    // A call that reached a session is never a failed call as well, even when "can't call to"
    // follows its end, as in the case of the failed handshake.
    EXPECT_EQ(day.FailedCalls, 0);
  }
}

// A call that connects out but reaches no session is counted as failed and its time as lost. The
// calls are told apart by pid, so several marks on one pid are one failure, and the marks of a pid
// whose session has ended are none.
TEST(ReadQicoLines, CallsWithoutASession) {
  // clang-format off
  const struct {
    const char* name;
    std::vector<std::string> lines;
    int failed_calls;
    // Whole minutes over all the failed calls together. In the timed-out case pid 3 loses 90 s
    // (12:00:00 to 12:01:30) and pid 4 loses 30 s, in sum 120 s or 2 minutes; rounding each call
    // down first would give 1. The exit line at 12:05:00 must not stretch the first call.
    int lost_minutes;
  } cases[] = {
      {"refused: every mark of one call counts it once",
       {At(0, "connecting to 2:9999/4 at 127.0.0.1:24558 [binkp]"),
        At(0, "can't connect to 127.0.0.1: Connection refused"),
        At(0, "Cannot connect 127.0.0.1: all addresses failed"),
        At(0, "can't call to 2:9999/4"), At(0, "exiting with rc=66")}, 1, 0},
      {"timed out: the time up to its last line is lost, not the exit's",
       {"23 Dec 26 12:00:00 binkp[3]: connecting to 2:9999/4 at h:1 [binkp]",
        "23 Dec 26 12:01:30 binkp[3]: can't connect to h: Connection timed out",
        "23 Dec 26 12:01:30 binkp[3]: can't call to 2:9999/4",
        "23 Dec 26 12:05:00 binkp[3]: exiting with rc=66",
        "23 Dec 26 12:06:00 binkp[4]: connecting to 2:9999/5 at h:1 [binkp]",
        "23 Dec 26 12:06:30 binkp[4]: can't connect to h: Connection timed out"}, 2, 2},
      {"the marks of a pid whose session ended are no call",
       {At(0, "connecting to 2:9999/2 at h:1 [binkp]"), At(1, "starting outbound Binkp session"),
        At(1, "address: 2:9999/2@fidonet"), At(9, "session with 2:9999/2 failed [ok]"),
        At(9, "creating poll for 2:9999/2"), At(9, "can't call to 2:9999/2")}, 0, 0},
      {"an answered call that never reached a session cost nothing",
       {At(0, "answering incoming call"), At(9, "exiting with rc=1")}, 0, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DayLog day = Read(c.lines);
    EXPECT_EQ(day.FailedCalls, c.failed_calls);
    EXPECT_EQ(day.LostTime, c.lost_minutes);
    // Lost time shortens the working time, here from the 600 minutes that Read hands in.
    EXPECT_EQ(day.WorkMinutes, 600 - c.lost_minutes);
  }
}

// Puts each mark behind each field, before and after the address line: 12 fields, 12 marks and 2
// places make 288 readings, and each must equal the reading of an ordinary sysop line. A mark may
// count only where qico's own text begins, right after the stamp and pid.
TEST(ReadQicoLines, TheRemotesOwnTextsForgeNothing) {
  // The remote's sysop, system, location, mailer, flags, phone and time, its
  // AKAs, what it says it has, its error message and the password it sent
  // are written into qico's lines: no mark inside them may count.
  const char* const fields[] = {
      " system: ", "   from: ", "  sysop: ", "  phone: ",       "  flags: ",      " mailer: ",
      "   time: ", "    aka: ", "we have: ", "Binkp error: \"", "Bad password '", "remote is "};
  // The last entry is a full line with a stamp and pid 100, the pid that At writes by default, so
  // a reader that looked for a stamp in the middle of a line would end the session early.
  const char* const marks[] = {
      "session with 2:9999/2 failed [ok]",
      "session with 2:1/1 successful [ok]",
      "total: 9:00:00 online, 900M sent, 900M received",
      "rcvd: x, 99999999 bytes, 1 cps [ok]",
      "sent: x, 99999999 bytes, 1 cps [ok]",
      "address: 9:9/9@fidonet",
      "starting inbound Binkp session",
      "connecting to 2:1/1 at h:1 [binkp]",
      "answering incoming call",
      "can't call to 2:1/1",
      "exiting with rc=0",
      "23 Dec 26 12:00:05 binkp[100]: session with 2:9999/2 failed [ok]",
  };
  // Before the address line ("remote is") and after it (the rest).
  const auto day_with = [](const std::string& remote_line, bool before) {
    std::vector<std::string> lines = {At(0, "answering incoming call"),
                                      At(0, "starting inbound Binkp session"),
                                      At(1, "address: 2:9999/2@fidonet"),
                                      At(4, "rcvd: a.pkt, 100 bytes, 100 cps [ok]"),
                                      At(5, "total: 0:00:05 online, 0b sent, 100b received"),
                                      At(5, "session with 2:9999/2 successful [ok]"),
                                      At(5, "exiting with rc=0")};
    // Index 2 is the address line, so inserting at 2 puts the remote's text before it and
    // inserting at 3 right after it. The text is stamped second 1 like the address line, which
    // keeps the times in order in both places.
    lines.insert(lines.begin() + (before ? 2 : 3), remote_line);
    return Read(lines);
  };
  const DayLog honest = day_with(At(2, "  sysop: Lab Tester"), false);
  // Pins the baseline to known figures. Without this, a reader that found nothing in either log
  // would pass all the comparisons below, hence the ASSERT.
  ASSERT_EQ(honest.Sessions, std::vector<SessionRecord>{Session("2:9999/2.0", "100", "0",
                                                                "12:00:00", "0:00:05", 5, 0, 0)});
  for (const char* field : fields) {
    for (const char* mark : marks) {
      // Both places matter: before the address line a forged address could be taken as the
      // session's first one, and after it a forged end, total or file line could change the
      // figures.
      for (const bool before : {true, false}) {
        SCOPED_TRACE(std::string(field) + mark + (before ? " before" : " after"));
        EXPECT_EQ(day_with(At(1, std::string(field) + mark), before), honest);
      }
    }
  }
}

// ------------------------------------------------------------ the samples

std::string Sample(const std::string& name) { return DatedSample("qico", name); }

// Unlike Read, this finds the day's opening line itself, so `today` decides how much of the
// content counts: from the day before, at the start hour, to the end of the log.
DayLog ReadSample(const std::string& content, const Date& today) {
  return SeekAndReadDated(kQicoRow, content, today);
}

// Each sample must give its own figures, and all of them joined must give the sums of those
// figures. The cases therefore have to stand in the order in which the joined log holds the
// samples, with the one from 22 December first.
TEST(ReadQicoLines, TheSamples) {
  // Outgoing sessions that began and ended within the same second: they have no length, so they
  // add nothing to a case's busy figures.
  const auto out = [](const char* address, const char* received, const char* sent,
                      const char* start, int failed) {
    return Session(address, received, sent, start, "0:00:00", 0, 1, failed);
  };
  // The same for incoming sessions; only the outgoing mark differs, 0 instead of 1.
  const auto in = [](const char* address, const char* received, const char* sent, const char* start,
                     int failed) {
    return Session(address, received, sent, start, "0:00:00", 0, 0, failed);
  };
  // The samples' lines are of 23 December, so the reader has to stand on the 24th, a Thursday (4).
  // The midnight sample begins on the 22nd and is read from the 23rd instead.
  const Date christmas_eve{2026, 12, 24, 4};
  // clang-format off
  const struct {
    const char* file;
    Date today;
    // A busy pair is the half hour of the day, counted from midnight, and the seconds spent in it.
    // A start at 11:31 falls into 11 * 2 + 1 = 23, and the three timed sessions there add up to 60
    // + 20 + 67 = 147. A session belongs whole to the half hour of its start: the one from
    // 23:59:52 leaves all its 29 seconds in 47, though it runs past midnight.
    Figures figures;
  } cases[] = {
      {"s07a_midnight.qico.log", {2026, 12, 23, 3},
       {.sessions = {On(22, 12, Session("2:9999/2.0", "15000000", "26110", "23:59:52", "0:00:29", 29,
                                    1, 0))},
        .outgoing = 1, .busy = {{47, 29}}}},
      {"s01_outgoing.qico.log", christmas_eve,
       {.sessions = {out("2:9999/2.0", "45664212", "45326522", "09:05:12", 0),
                     out("2:9999/2.0", "40960", "27648", "09:20:42", 0)},
        .outgoing = 2}},
      {"s02_incoming.qico.log", christmas_eve,
       {.sessions = {in("2:9999/2.0", "3343170", "3174356", "09:34:24", 0)}, .incoming = 1}},
      {"s03_refused.qico.log", christmas_eve, {.failed_calls = 2}},
      // The remote killed: its session failed with nothing counted; qico
      // killed: its session ends at its last line.
      {"s04_broken.qico.log", christmas_eve,
       {.sessions = {Session("2:9999/2.0", "0", "0", "10:31:02", "0:00:08", 8, 1, 1),
                     out("2:9999/2.0", "0", "0", "10:45:02", 1)},
        .outgoing = 2, .aborted = 2, .busy = {{21, 8}}}},
      // Bad passwords both ways (the outgoing ones before any address), the
      // wrong system called.
      {"s05_handshake.qico.log", christmas_eve,
       {.sessions = {Session.ConnectFailed("11:01:12", 1), in("2:9999/2.0", "0", "0", "11:03:25", 1),
                     in("2:9999/2.0", "0", "0", "11:03:28", 1),
                     in("2:9999/2.0", "0", "0", "11:03:31", 1), Session.ConnectFailed("11:06:32", 1),
                     out("2:9999/2.0", "0", "0", "11:08:42", 1)},
        .incoming = 3, .outgoing = 3, .aborted = 4}},
      // The session limit, its file resumed; qico killed sending, resumed.
      {"s06_resume.qico.log", christmas_eve,
       {.sessions = {Session("2:9999/2.0", "31461376", "0", "11:31:02", "0:01:00", 60, 1, 1),
                     Session("2:9999/2.0", "10538624", "0", "11:40:02", "0:00:20", 20, 1, 0),
                     out("2:9999/2.0", "0", "0", "11:50:02", 1),
                     Session("2:9999/2.0", "0", "34979456", "11:55:02", "0:01:07", 67, 1, 0)},
        .outgoing = 4, .aborted = 2, .busy = {{23, 147}}}},
      {"s08_concurrent.qico.log", christmas_eve,
       {.sessions = {Session("2:9999/2.0", "9000000", "24576", "12:01:02", "0:00:18", 18, 1, 0),
                     in("2:9999/3.0", "530230", "33012", "12:01:07", 0),
                     Session("2:9999/2.0", "9000000", "0", "12:15:02", "0:00:17", 17, 1, 0),
                     Session("2:9999/3.0", "9012011", "0", "12:15:03", "0:00:17", 17, 1, 0)},
        .incoming = 1, .outgoing = 3, .busy = {{24, 52}}}},
      {"s09_akas.qico.log", christmas_eve,
       {.sessions = {out("2:9999/3.0", "30241", "60660", "12:31:02", 0),
                     out("2:9999/3.0", "61234", "40960", "12:35:02", 0),
                     in("2:9999/3.0", "512000", "0", "12:40:02", 0)},
        .incoming = 1, .outgoing = 2}},
      {"s10_long.qico.log", christmas_eve,
       {.sessions = {Session("2:9999/2.0", "42000000", "9000000", "13:01:02", "0:01:20", 80, 1, 0)},
        .outgoing = 1, .busy = {{26, 80}}}},
  };
  // clang-format on
  Figures all;
  std::string joined;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string content = Sample(c.file);
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(ReadSample(content, c.today), Expected(c.figures, 900));
    joined += content;
    // Appending keeps the order of the starts, as the samples follow each other in time.
    all.sessions.insert(all.sessions.end(), c.figures.sessions.begin(), c.figures.sessions.end());
    all.incoming += c.figures.incoming;
    all.outgoing += c.figures.outgoing;
    all.aborted += c.figures.aborted;
    all.failed_calls += c.figures.failed_calls;
    all.busy.insert(all.busy.end(), c.figures.busy.begin(), c.figures.busy.end());
  }
  // The joined log of all ten is their day: from 22 December 23:59:52 on.
  const std::string scenarios = Sample("scenarios-2026-12-22_23.qico.log");
  // Byte for byte, which proves that the table above leaves out no part of the joined log; only
  // then are the summed figures the right expectation for it.
  EXPECT_EQ(scenarios, joined);
  EXPECT_EQ(ReadSample(scenarios, {2026, 12, 23, 3}), Expected(all, 900));
}

// Goes from the history to the log only: each history line must find its session, with the same
// bytes, direction and outcome. The other way would not hold, since the joined day has 24 sessions
// and the history 16 lines.
TEST(ReadQicoLines, AgreesWithQicosOwnHistory) {
  // qico's history file: "tty,start,seconds,address,flags,sent,received",
  // start in Unix time (the lab ran at UTC+3), a line for every session that
  // got as far as its start; the bytes without a resumed part.
  const DayLog day = ReadSample(Sample("scenarios-2026-12-22_23.qico.log"), {2026, 12, 23, 3});
  const std::string history = Sample("scenarios-2026-12-22_23.history");
  size_t matched = 0;
  size_t at = 0;
  while (at < history.size()) {
    // Without a final newline `end` is npos: substr then takes the rest, and `at` moves to the
    // size, which ends the loop.
    const size_t end = history.find('\n', at);
    const std::string line = history.substr(at, end - at);
    at = end == std::string::npos ? history.size() : end + 1;
    std::vector<std::string> field;
    // Splits at each comma and keeps empty fields, so that a field's index does not shift. The
    // part after the last comma is stored before the loop breaks.
    for (size_t from = 0;;) {
      const size_t comma = line.find(',', from);
      field.push_back(line.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    // The checks below use fields up to index 6, so a line of another shape has to stop the test
    // here.
    ASSERT_EQ(field.size(), 7u) << line;
    // Moves UTC to the lab's clock and drops the date. 20:59:52 UTC is second 75592 of its day;
    // adding 10800 gives 86392, which prints as 23:59:52. Dropping the date is harmless here
    // because the joined log spans less than 24 hours.
    const long long clock = (std::stoll(field[1]) + 3 * 3600) % 86400;
    char start[16];
    std::snprintf(start, sizeof start, "%02lld:%02lld:%02lld", clock / 3600, clock / 60 % 60,
                  clock % 60);
    SCOPED_TRACE(line);
    const SessionRecord* found = nullptr;
    for (const SessionRecord& s : day.Sessions) {
      // The start alone is not enough, as sessions can run side by side, so the address has to
      // match too. The history writes it without a point, while the record's text has one:
      // 2:9999/2 against 2:9999/2.0.
      if (s.StartTime == start && s.Address.Text() == field[3] + ".0") found = &s;
    }
    ASSERT_NE(found, nullptr);
    // The history puts sent before received, the reverse of the order in Session.
    EXPECT_EQ(found->BytesSent.Text(), field[5]);
    EXPECT_EQ(found->BytesReceived.Text(), field[6]);
    // An O anywhere among the flags marks an outgoing session, and a last character of 0 a failed
    // one.
    EXPECT_EQ(found->Outgoing, field[4].find('O') != std::string::npos ? 1 : 0);
    EXPECT_EQ(found->Failed, field[4].back() == '0' ? 1 : 0);
    ++matched;
  }
  // Guards against a history that is empty or cut short, with which the loop would check little or
  // nothing and still pass.
  EXPECT_EQ(matched, 16u);
}

// A whole station day in one reading: sessions on both sides of midnight, two at once, a resumed
// file, a killed qico and calls that failed. The sessions are listed by their start, and the sums
// below them follow from that list.
TEST(ReadQicoLines, TheExampleStationsDay) {
  // examples/qico-station on 22 December, working from 08:00: the day opens
  // with 21 December's first line from 08:00.
  const DayLog day = ReadSample(
      testing::ReadHostFile(std::string(QUORVIK_SOURCE_DIR) + "/examples/qico-station/qico.log"),
      {2026, 12, 22, 2});
  Figures expected;
  expected.sessions = {
      On(21, 12, Session("2:5020/100.0", "77108", "26110", "08:05:12", "0:00:46", 46, 1, 0)),
      On(21, 12, Session("2:5030/15.0", "0", "0", "10:12:40", "0:00:03", 3, 0, 0)),
      // Two at once, the later one done first.
      On(21, 12, Session("2:5020/200.1", "48210", "3120", "13:02:10", "0:02:20", 140, 0, 0)),
      On(21, 12, Session("2:5020/52.0", "6120", "880", "13:02:16", "0:00:45", 45, 1, 0)),
      On(21, 12, Session.ConnectFailed("15:20:05", 1)),  // our bad password
      On(21, 12,
         Session("2:5020/1042.0", "0", "0", "17:45:30", "0:00:01", 1, 0, 1)),  // the caller's
      // The session limit in the middle of a file, then the rest of it.
      On(21, 12, Session("2:463/68.0", "31461376", "0", "19:09:50", "0:01:00", 60, 1, 1)),
      On(21, 12, Session("2:463/68.0", "10538624", "0", "19:20:02", "0:00:20", 20, 1, 0)),
      // Broken off by the remote: the one file it had.
      On(21, 12, Session("2:5020/100.0", "5210", "0", "21:40:03", "0:01:27", 87, 0, 1)),
      On(21, 12, Session("2:5020/1042.0", "11820", "6789", "23:58:40", "0:02:35", 155, 1, 0)),
      // qico killed: up to its last line.
      On(22, 12, Session("2:5020/200.1", "0", "2048", "03:15:00", "0:00:09", 9, 1, 1)),
      On(22, 12, Session("2:5020/999.1", "0", "0", "07:30:05", "0:00:05", 5, 0, 0)),
      On(22, 12, Session("2:463/68.0", "7340", "2048", "09:01:31", "0:00:20", 20, 1, 0)),
  };
  expected.incoming = 5;
  // The bad password at 15:20:05 is among these 8: it reached a session, so it counts as an
  // outgoing one although no address is known.
  expected.outgoing = 8;
  // The failed sessions that had an address: 17:45:30, 19:09:50, 21:40:03 and 03:15:00. The one at
  // 15:20:05 failed before any address and is left out.
  expected.aborted = 4;
  // Sessions that overlap are added, not merged: 140 + 45 gives 185 in half hour 26, from 13:00.
  // The one from 23:58:40 puts all its 155 seconds into 47, and those of the next morning go by
  // their clock time alone, 03:15:00 into 6.
  expected.busy = {{6, 9},    {15, 5}, {16, 46}, {18, 20}, {20, 3},
                   {26, 185}, {35, 1}, {38, 80}, {43, 87}, {47, 155}};
  // Sessions that succeeded without moving a byte. The one at 17:45:30 moved none either, but it
  // failed and so is not listed. The point is written only when it is not 0.
  expected.empty_calls = {{"2:5030/15", 1}, {"2:5020/999.1", 1}};
  // Refused at once, timed out after 75 s.
  expected.failed_calls = 2;
  // The refused call lost no time and the other 75 s, which makes one whole minute; the remaining
  // 15 s are dropped.
  expected.lost_minutes = 1;
  EXPECT_EQ(day, Expected(expected, 900));
}

}  // namespace
}  // namespace qv
