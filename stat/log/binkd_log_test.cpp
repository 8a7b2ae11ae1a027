/*
 * Checks the binkd reader at three levels: which line opens the working day, what short made-up
 * logs turn into, and what whole sample logs give. Most cases join a list of lines into one log
 * text, read it through the binkd row of the format table and compare sessions or day figures with
 * values worked out by hand. The short cases read the text as it stands, while the samples and the
 * example station first seek the day's opening line from a given "today". The last tests feed days
 * read this way to MergeDays, beside an empty day and beside a hand-built T-Mail day. The tests
 * share only constants, so their order does not matter.
 */
#include "stat/log/binkd_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stat/log/dated_log_test_support.h"
#include "stat/log/day_builder.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

// The tests reach the reader through this row and do not call ReadBinkdLines themselves, so a
// wrong entry in the table of formats fails here as well as a wrong parse.
const LogFormatRow& kBinkdRow = FormatRow(LogFormat::kBinkd);

// No "today" is passed, so nothing is sought and lines of any date are read, which lets cases of
// 25 and 31 December share one helper. The 600 minutes are the working time before lost minutes
// come off: a day whose failed calls lost 2 minutes reports 598.
DayLog Read(const std::string& content, int32_t work_minutes = 600) {
  return ReadDatedLines(kBinkdRow, content, work_minutes);
}

// For cases written as lists of lines. It keeps the default 600 working minutes, which
// CallsWithoutConnection counts on when it expects 600 less the lost minutes.
DayLog Read(const std::vector<std::string>& lines) { return Read(Join(lines)); }

// The day of most lines here; a case of another day says so.
constexpr TcpSessions Session{25, 12};

// ------------------------------------------------------------- the day search

TEST(BinkdLineOpensDay, WhichLineOpensTheDay) {
  // clang-format off
  ExpectSeeks(kBinkdRow, {
      {"yesterday before the start hour is skipped", {2026, 12, 26, 6}, 9,
       {"+ 25 Dec 08:59:59 [1] call to 2:5020/1", "+ 25 Dec 09:00:00 [1] call to 2:5020/1"}, 1},
      {"blank lines and the day before yesterday are skipped", {2026, 12, 26, 6}, 8,
       {"", "  24 Dec 22:00:00 [1] BEGIN, binkd/1.1a-115/Linux", "",
        "  25 Dec 16:32:17 [2] BEGIN, binkd/1.1a-115/Linux -s binkd.cfg"}, 3},
      {"the evening for a late start hour", {2026, 12, 26, 6}, 23,
       {"  25 Dec 19:59:59 [1] clientmgr started", "  25 Dec 20:00:00 [1] clientmgr started"}, 1},
      {"today's first line when yesterday is missing", {2026, 12, 26, 6}, 8,
       {"  23 Dec 21:00:00 [1] servmgr started", "  26 Dec 00:01:00 [1] servmgr started"}, 1},
      {"first of January: the evening of 31 December", {2027, 1, 1, 5}, 8,
       {"  31 Dec 19:00:00 [1] BEGIN, binkd", "  31 Dec 23:59:57 [26398] BEGIN, binkd"}, 1},
      {"first of March of a leap year: 29 February", {2028, 3, 1, 3}, 0,
       {"  28 Feb 21:00:00 [1] BEGIN, binkd", "  29 Feb 20:30:00 [1] BEGIN, binkd"}, 1},
      {"an evening of an earlier month", {2026, 12, 26, 6}, 8,
       {"  25 Nov 21:00:00 [1] BEGIN, binkd", "  26 Dec 07:00:00 [1] BEGIN, binkd"}, 1},
      {"months only by their English names", {2026, 12, 26, 6}, 8,
       {"  25 Dez 10:00:00 [1] BEGIN", "  25 dec 10:00:00 [1] BEGIN", "  25 12 10:00:00 [1] BEGIN",
        "  25 Dec 10:00:00 [1] BEGIN"}, 3},
      {"lines of other shapes open nothing", {2026, 12, 26, 6}, 8,
       {"[skipped few sent messages]", "+ 16:32 [21357] call to 2:5020/102@fidonet",
        "25/12 10:00:00 T-Mail's line", "  5 Dec 10:00:00 [1] BEGIN", "  25 Dec 1", "  25 Dec 10"}, 5},
      {"only earlier days", {2026, 12, 26, 6}, 8,
       {"  24 Dec 10:00:00 [1] BEGIN", "  25 Dec 07:00:00 [1] BEGIN"}, -1},
      {"an empty log", {2026, 12, 26, 6}, 8, {}, -1},
  });
  // clang-format on
}

// The opening line found here is the 08:00:01 "done" of id 5, whose start line at 07:00:00 lies
// before it. The reader then knows no id 5 and drops that line, so only id 6 gives a session. Were
// the log read from its beginning, id 5 would add a second incoming session of 10 bytes.
TEST(ReadBinkdLines, TheReadingStartsAtTheFoundLine) {
  // A session of the day before's morning is not the day's; the day's
  // first line is read first.
  const DayLog day = SeekAndReadDated(
      kBinkdRow,
      Join({"+ 25 Dec 07:00:00 [5] incoming session with 10.0.0.1",
            "+ 25 Dec 07:00:01 [5] addr: 2:5020/1@fidonet",
            "+ 25 Dec 08:00:01 [5] done (from 2:5020/1@fidonet, OK, S/R: 0/1 (0/10 bytes))",
            "+ 25 Dec 09:00:00 [6] incoming session with 10.0.0.2",
            "+ 25 Dec 09:00:01 [6] addr: 2:5020/2@fidonet",
            "+ 25 Dec 09:00:02 [6] done (from 2:5020/2@fidonet, OK, S/R: 0/1 (0/20 bytes))"},
           "\r\n"),
      Date{2026, 12, 26, 6});
  // The helper takes address, received, sent, start, duration, seconds, outgoing and failed, in
  // that order. Received stands before sent, the reverse of the log's "S/R": "(0/20 bytes)"
  // becomes "20", "0". An address logged without a point is expected with ".0".
  EXPECT_EQ(day.Sessions, (std::vector<SessionRecord>{
                              Session("2:5020/2.0", "20", "0", "09:00:00", "0:00:02", 2, 0, 0)}));
  EXPECT_EQ(day.IncomingSessions, 1);
  // No call failed, so no lost minutes come off the 900.
  EXPECT_EQ(day.WorkMinutes, 900);
}

// ------------------------------------------------------------------ sessions

TEST(ReadBinkdLines, LineShapesOfTheSessions) {
  // clang-format off
  const struct {
    // The name is what a failure shows, so it states the rule its lines test. The cases do not
    // build on each other: each is read by a new reader, which is why ids such as 900 can come
    // back from case to case.
    const char* name;
    // The lines are kept without their ends, since the loop below joins them with two kinds. In
    // the killed session no "done" line gives totals, so the sizes in the file lines are added:
    // 1000 + 2500 = 3500 received and 300 sent. The name "b (x, 1).zip" is there because FileSize
    // must start from the last parenthesis; from the first one it would meet "x" and count 0.
    std::vector<std::string> lines;
    // Listed in the order of the start lines, because a record is opened there and only filled in
    // at the end. With ids 26558 and 26562 interleaved, the second is done at 16:45:10 and the
    // first at 16:45:11, yet the first stays in front. Seconds run from the start line to the line
    // that ends the session: 16:32:22 to 16:33:02 is 40, and the "call to" line before it adds
    // nothing.
    std::vector<SessionRecord> sessions;
  } cases[] = {
      {"1.1a outgoing, files both ways",
       {"+ 25 Dec 16:32:22 [21357] call to 2:5020/102@fidonet",
        "  25 Dec 16:32:22 [21357] trying 127.0.0.1 [127.0.0.1]:24602...",
        "  25 Dec 16:32:22 [21357] connected",
        "+ 25 Dec 16:32:22 [21357] outgoing session with 127.0.0.1:24602",
        "- 25 Dec 16:32:22 [21357] SYS Lab B",
        "+ 25 Dec 16:32:23 [21357] addr: 2:5020/102@fidonet",
        "+ 25 Dec 16:32:23 [21357] addr: 21:1/102@fsxnet",
        "+ 25 Dec 16:32:40 [21357] rcvd: ddb996d6.pkt (1060, 1060.00 CPS, 2:5020/102@fidonet)",
        "+ 25 Dec 16:32:50 [21357] sent: /srv/ftn/files/report.zip (12345, 12345.00 CPS, 2:5020/102@fidonet)",
        "+ 25 Dec 16:33:02 [21357] done (to 2:5020/102@fidonet, OK, S/R: 1/2 (12345/5381 bytes))",
        "  25 Dec 16:33:02 [21357] session closed, quitting...",
        "  25 Dec 16:33:02 [21356] rc(21357)=0"},
       {Session("2:5020/102.0", "5381", "12345", "16:32:22", "0:00:40", 40, 1, 0)}},
      {"1.1a incoming with the peer's name",
       {"- 25 Dec 16:45:07 [26552] incoming from 127.0.0.1 (48692)",
        "+ 25 Dec 16:45:07 [26558] incoming session with localhost [127.0.0.1]",
        "+ 25 Dec 16:45:07 [26558] addr: 2:5020/103@fidonet",
        "+ 25 Dec 16:45:10 [26558] sent: /srv/ftn/files/forC.zip (12000, 4000.00 CPS, 2:5020/103@fidonet)",
        "+ 25 Dec 16:45:11 [26558] done (from 2:5020/103@fidonet, OK, S/R: 1/0 (12000/0 bytes))"},
       {Session("2:5020/103.0", "0", "12000", "16:45:07", "0:00:04", 4, 0, 0)}},
      {"1.0.4 incoming, the remote port in parentheses",
       {"+ 25 Dec 16:47:20 [29180] incoming session with 127.0.0.1 (35126)",
        "+ 25 Dec 16:47:20 [29180] addr: 2:5020/101@fidonet",
        "+ 25 Dec 16:47:20 [29180] addr: 21:1/101@fsxnet (n/a or busy)",
        "+ 25 Dec 16:47:21 [29180] done (from 2:5020/101@fidonet, OK, S/R: 0/1 (0/77 bytes))"},
       {Session("2:5020/101.0", "77", "0", "16:47:20", "0:00:01", 1, 0, 0)}},
      {"1.0.4 outgoing with host, address and port",
       {"+ 25 Dec 16:47:18 [29165] call to 2:5020/102@fidonet",
        "  25 Dec 16:47:18 [29165] trying 127.0.0.1...",
        "+ 25 Dec 16:47:19 [29165] outgoing session with localhost [127.0.0.1] (24602)",
        "+ 25 Dec 16:47:19 [29165] addr: 2:5020/102@fidonet",
        "+ 25 Dec 16:48:19 [29165] done (to 2:5020/102@fidonet, OK, S/R: 1/0 (360/0 bytes))"},
       {Session("2:5020/102.0", "0", "360", "16:47:19", "0:01:00", 60, 1, 0)}},
      {"0.9.11 outgoing: no direction word, the done line's \"to\"",
       {"+ 25 Dec 16:50:50 [31435] call to 2:5020/103@fidonet",
        "  25 Dec 16:50:50 [31435] trying 127.0.0.1:24603...",
        "+ 25 Dec 16:50:51 [31435] session with 127.0.0.1 (127.0.0.1)",
        "+ 25 Dec 16:50:51 [31435] addr: 2:5020/103@fidonet",
        "+ 25 Dec 16:50:59 [31435] done (to 2:5020/103@fidonet, OK, S/R: 0/1 (0/500 bytes))"},
       {Session("2:5020/103.0", "500", "0", "16:50:51", "0:00:08", 8, 1, 0)}},
      {"0.9.11 incoming: the done line's \"from\"",
       {"- 25 Dec 16:51:00 [31430] incoming from 127.0.0.1 (127.0.0.1)",
        "+ 25 Dec 16:51:00 [31440] session with 127.0.0.1 (127.0.0.1)",
        "+ 25 Dec 16:51:00 [31440] addr: 2:5020/101@fidonet",
        "+ 25 Dec 16:51:03 [31440] done (from 2:5020/101@fidonet, OK, S/R: 1/0 (900/0 bytes))"},
       {Session("2:5020/101.0", "0", "900", "16:51:00", "0:00:03", 3, 0, 0)}},
      {"0.9.11 without a done line: outgoing after its call",
       {"+ 25 Dec 16:52:00 [31450] call to 2:5020/103@fidonet",
        "+ 25 Dec 16:52:01 [31450] session with 127.0.0.1 (127.0.0.1)",
        "+ 25 Dec 16:52:01 [31450] addr: 2:5020/103@fidonet",
        "+ 25 Dec 16:52:09 [31449] process 31450 exited by signal 9"},
       {Session("2:5020/103.0", "0", "0", "16:52:01", "0:00:08", 8, 1, 1)}},
      {"0.9.11 without a done line nor a call: incoming",
       {"+ 25 Dec 16:53:00 [31460] session with 127.0.0.1 (127.0.0.1)",
        "+ 25 Dec 16:53:00 [31460] addr: 2:5020/101@fidonet",
        "+ 25 Dec 16:53:05 [31449] process 31460 exited by signal 9"},
       {Session("2:5020/101.0", "0", "0", "16:53:00", "0:00:05", 5, 0, 1)}},
      {"a failed session keeps its address and time",
       {"+ 25 Dec 16:37:55 [24444] outgoing session with 127.0.0.1:24602",
        "+ 25 Dec 16:37:55 [24444] addr: 2:5020/102@fidonet",
        "? 25 Dec 16:37:56 [24444] rerror: Bad password",
        "+ 25 Dec 16:37:56 [24444] done (to 2:5020/102@fidonet, failed, S/R: 0/0 (0/0 bytes))"},
       {Session("2:5020/102.0", "0", "0", "16:37:55", "0:00:01", 1, 1, 1)}},
      {"a session without an accepted address is a failed connect",
       {"+ 25 Dec 16:45:08 [26562] incoming session with localhost [127.0.0.1]",
        "? 25 Dec 16:45:08 [26562] too many servers",
        "+ 25 Dec 16:45:09 [26562] done (?, failed, S/R: 0/0 (0/0 bytes))",
        "+ 25 Dec 16:33:28 [21781] outgoing session with 127.0.0.1:24605",
        "? 25 Dec 16:33:40 [21781] timeout!",
        "+ 25 Dec 16:33:40 [21781] done (to 2:5020/105@fidonet, failed, S/R: 0/0 (0/0 bytes))"},
       {Session.ConnectFailed("16:45:08", 0), Session.ConnectFailed("16:33:28", 1)}},
      {"an address not taken is the session's address all the same",
       {"+ 25 Dec 16:38:08 [24933] incoming session with 127.0.0.1",
        "+ 25 Dec 16:38:08 [24933] addr: 2:5020/101@fidonet (n/a or busy)",
        "? 25 Dec 16:38:08 [24933] Secure AKA 2:5020/101@fidonet busy, drop the session",
        "+ 25 Dec 16:38:08 [24933] done (?, failed, S/R: 0/0 (0/0 bytes))"},
       {Session("2:5020/101.0", "0", "0", "16:38:08", "0:00:00", 0, 0, 1)}},
      {"interleaved ids, numbered by their start lines",
       {"+ 25 Dec 16:45:07 [26558] incoming session with localhost [127.0.0.1]",
        "+ 25 Dec 16:45:07 [26558] addr: 2:5020/103@fidonet",
        "- 25 Dec 16:45:08 [26552] incoming from 127.0.0.1 (48706)",
        "+ 25 Dec 16:45:08 [26562] incoming session with localhost [127.0.0.1]",
        "+ 25 Dec 16:45:08 [26562] addr: 2:5020/104@fidonet",
        "+ 25 Dec 16:45:09 [26558] rcvd: a.pkt (100, 100.00 CPS, 2:5020/103@fidonet)",
        "+ 25 Dec 16:45:09 [26562] rcvd: b.pkt (200, 200.00 CPS, 2:5020/104@fidonet)",
        "+ 25 Dec 16:45:10 [26562] done (from 2:5020/104@fidonet, OK, S/R: 0/1 (0/200 bytes))",
        "  25 Dec 16:45:10 [26552] rc(26562)=0",
        "+ 25 Dec 16:45:11 [26558] done (from 2:5020/103@fidonet, OK, S/R: 0/1 (0/100 bytes))"},
       {Session("2:5020/103.0", "100", "0", "16:45:07", "0:00:04", 4, 0, 0),
        Session("2:5020/104.0", "200", "0", "16:45:08", "0:00:02", 2, 0, 0)}},
      {"across midnight a day is added",
       {"+ 31 Dec 23:59:57 [26399] outgoing session with localhost:24602 [127.0.0.1]",
        "+ 31 Dec 23:59:57 [26399] addr: 2:5020/102@fidonet",
        "+ 31 Dec 23:59:59 [26399] rcvd: forC.zip (12000, 6000.00 CPS, 2:5020/102@fidonet)",
        "+ 01 Jan 00:00:01 [26399] done (to 2:5020/102@fidonet, OK, S/R: 0/1 (0/12000 bytes))"},
       {On(31, 12, Session("2:5020/102.0", "12000", "0", "23:59:57", "0:00:04", 4, 1, 0))}},
      {"a killed session: the sizes of its files, up to the parent's line",
       {"+ 25 Dec 16:44:44 [26474] incoming session with 127.0.0.1",
        "+ 25 Dec 16:44:44 [26474] addr: 2:5020/103@fidonet",
        "+ 25 Dec 16:44:50 [26474] rcvd: a.pkt (1000, 1000.00 CPS, 2:5020/103@fidonet)",
        "+ 25 Dec 16:44:55 [26474] rcvd: b (x, 1).zip (2500, 2500.00 CPS, 2:5020/103@fidonet)",
        "+ 25 Dec 16:44:58 [26474] sent: /srv/out/c.zip (300, 300.00 CPS, 2:5020/103@fidonet)",
        "+ 25 Dec 16:45:14 [26472] process 26474 exited by signal 9"},
       {Session("2:5020/103.0", "3500", "300", "16:44:44", "0:00:30", 30, 0, 1)}},
      {"a process that ended without a done line (a fatal error)",
       {"+ 25 Dec 10:00:00 [700] incoming session with 10.0.0.1",
        "+ 25 Dec 10:00:00 [700] addr: 2:5020/7@fidonet",
        "! 25 Dec 10:00:02 [700] cannot open inbound",
        "  25 Dec 10:00:03 [600] rc(700)=1"},
       {Session("2:5020/7.0", "0", "0", "10:00:00", "0:00:03", 3, 0, 1)}},
      {"a restart ends the sessions left open",
       {"+ 25 Dec 10:00:00 [700] incoming session with 10.0.0.1",
        "+ 25 Dec 10:00:00 [700] addr: 2:5020/7@fidonet",
        "! 25 Dec 10:00:05 [600] got signal #15.",
        "",
        "  25 Dec 10:01:40 [800] BEGIN, binkd/1.1a-115/Linux -s binkd.cfg",
        "+ 25 Dec 10:02:00 [700] done (from 2:5020/7@fidonet, OK, S/R: 0/1 (0/9 bytes))"},
       {Session("2:5020/7.0", "0", "0", "10:00:00", "0:01:40", 100, 0, 1)}},
      {"an id used again after its done line",
       {"+ 25 Dec 11:00:00 [900] incoming session with 10.0.0.1",
        "+ 25 Dec 11:00:00 [900] addr: 2:5020/9@fidonet",
        "+ 25 Dec 11:00:10 [900] done (from 2:5020/9@fidonet, OK, S/R: 0/1 (0/1 bytes))",
        "+ 25 Dec 12:00:00 [900] call to 2:5020/8@fidonet",
        "+ 25 Dec 12:00:01 [900] outgoing session with 10.0.0.8",
        "+ 25 Dec 12:00:01 [900] addr: 2:5020/8@fidonet",
        "+ 25 Dec 12:00:21 [900] done (to 2:5020/8@fidonet, OK, S/R: 1/0 (2/0 bytes))"},
       {Session("2:5020/9.0", "1", "0", "11:00:00", "0:00:10", 10, 0, 0),
        Session("2:5020/8.0", "0", "2", "12:00:01", "0:00:20", 20, 1, 0)}},
      {"a new session of an id ends the one it left open",
       {"+ 25 Dec 11:00:00 [900] incoming session with 10.0.0.1",
        "+ 25 Dec 11:00:00 [900] addr: 2:5020/9@fidonet",
        "+ 25 Dec 11:00:01 [900] rcvd: a.pkt (40, 40.00 CPS, 2:5020/9@fidonet)",
        "+ 25 Dec 11:30:00 [900] incoming session with 10.0.0.2",
        "+ 25 Dec 11:30:00 [900] addr: 2:5020/10@fidonet",
        "+ 25 Dec 11:30:05 [900] done (from 2:5020/10@fidonet, OK, S/R: 0/1 (0/5 bytes))"},
       {Session("2:5020/9.0", "40", "0", "11:00:00", "0:30:00", 1800, 0, 1),
        Session("2:5020/10.0", "5", "0", "11:30:00", "0:00:05", 5, 0, 0)}},
      {"a new call of an id ends the session it left open",
       {"+ 25 Dec 11:00:00 [900] incoming session with 10.0.0.1",
        "+ 25 Dec 11:00:00 [900] addr: 2:5020/9@fidonet",
        "+ 25 Dec 11:10:00 [900] call to 2:5020/8@fidonet",
        "+ 25 Dec 11:10:01 [900] outgoing session with 10.0.0.8",
        "+ 25 Dec 11:10:01 [900] addr: 2:5020/8@fidonet",
        "+ 25 Dec 11:10:02 [900] done (to 2:5020/8@fidonet, OK, S/R: 1/0 (3/0 bytes))"},
       {Session("2:5020/9.0", "0", "0", "11:00:00", "0:10:00", 600, 0, 1),
        Session("2:5020/8.0", "0", "3", "11:10:01", "0:00:01", 1, 1, 0)}},
      {"a session open at the log's end ends with its last line",
       {"+ 25 Dec 23:00:00 [900] incoming session with 10.0.0.1",
        "+ 25 Dec 23:00:00 [900] addr: 2:5020/9@fidonet",
        "+ 25 Dec 23:00:09 [900] rcvd: a.pkt (40, 40.00 CPS, 2:5020/9@fidonet)",
        "  26 Dec 01:00:00 [600] clientmgr started"},
       {Session("2:5020/9.0", "40", "0", "23:00:00", "2:00:00", 7200, 0, 1)}},
      {"a line of another process written out of order is no day later",
       {"+ 25 Dec 10:00:05 [900] incoming session with 10.0.0.1",
        "+ 25 Dec 10:00:05 [900] addr: 2:5020/9@fidonet",
        "- 25 Dec 10:00:04 [600] incoming from 10.0.0.2 (40000)"},
       {Session("2:5020/9.0", "0", "0", "10:00:05", "0:00:00", 0, 0, 1)}},
      {"several hosts of one call: the session of the next host",
       {"+ 25 Dec 13:00:00 [950] call to 2:5020/9@fidonet",
        "  25 Dec 13:00:00 [950] trying host1 [10.0.0.1]...",
        "? 25 Dec 13:00:03 [950] connection to 2:5020/9@fidonet failed: Connection refused",
        "  25 Dec 13:00:03 [950] trying host2 [10.0.0.2]...",
        "+ 25 Dec 13:00:04 [950] outgoing session with host2 [10.0.0.2]",
        "+ 25 Dec 13:00:04 [950] addr: 2:5020/9@fidonet",
        "+ 25 Dec 13:00:06 [950] done (to 2:5020/9@fidonet, OK, S/R: 1/0 (5/0 bytes))"},
       {Session("2:5020/9.0", "0", "5", "13:00:04", "0:00:02", 2, 1, 0)}},
      {"lines after the done line belong to no session",
       {"+ 25 Dec 16:44:44 [26473] outgoing session with localhost:24602 [127.0.0.1]",
        "+ 25 Dec 16:44:44 [26473] addr: 2:5020/102@fidonet",
        "? 25 Dec 16:44:47 [26473] recv: connection closed by foreign host",
        "+ 25 Dec 16:44:47 [26473] done (to 2:5020/102@fidonet, failed, S/R: 0/0 (0/0 bytes))",
        "? 25 Dec 16:44:47 [26473] receiving of big.zip interrupted at 12288",
        "+ 25 Dec 16:44:49 [26473] rcvd: late.pkt (10, 10.00 CPS, 2:5020/102@fidonet)",
        "  25 Dec 16:44:50 [26473] session closed, quitting...",
        "  25 Dec 16:44:50 [26472] rc(26473)=0"},
       {Session("2:5020/102.0", "0", "0", "16:44:44", "0:00:03", 3, 1, 1)}},
      {"the remote's own texts feed nothing",
       {"+ 25 Dec 14:00:00 [960] incoming session with 10.0.0.1",
        "- 25 Dec 14:00:00 [960] addr: 1:1/1@fidonet",
        "+ 25 Dec 14:00:01 [960] addr: 2:5020/96@fidonet",
        "- 25 Dec 14:00:01 [960] done (from 1:1/1@fidonet, OK, S/R: 9/9 (999/999 bytes))",
        "- 25 Dec 14:00:01 [960] BEGIN, binkd",
        "- 25 Dec 14:00:01 [960] rcvd: x (5000, 1.00 CPS, 1:1/1)",
        "+ 25 Dec 14:00:04 [960] done (from 2:5020/96@fidonet, OK, S/R: 0/1 (0/4 bytes))"},
       {Session("2:5020/96.0", "4", "0", "14:00:00", "0:00:04", 4, 0, 0)}},
      {"a done line whose figures cannot be read: the files' sizes",
       {"+ 25 Dec 15:00:00 [970] incoming session with 10.0.0.1",
        "+ 25 Dec 15:00:00 [970] addr: 2:5020/97",
        "+ 25 Dec 15:00:02 [970] rcvd: a.pkt (70, 70.00 CPS, 2:5020/97)",
        "+ 25 Dec 15:00:03 [970] done (from 2:5020/97, OK, S/R: 0/1 (0/"},
       {Session("2:5020/97.0", "70", "0", "15:00:00", "0:00:03", 3, 0, 0)}},
      {"a point address; long figures and addresses are cut",
       {"+ 25 Dec 15:10:00 [971] incoming session with 10.0.0.1",
        "+ 25 Dec 15:10:00 [971] addr: 2:5020/102.3@fidonet",
        "+ 25 Dec 15:10:01 [971] done (from 2:5020/102.3@fidonet, OK, S/R: 1/1 (123456789012/42 bytes))",
        "+ 25 Dec 15:20:00 [972] incoming session with 10.0.0.1",
        "+ 25 Dec 15:20:00 [972] addr: 12345:12345/12345.12345@fidonet",
        "+ 25 Dec 15:20:01 [972] done (from 12345:12345/12345.12345@fidonet, OK, S/R: 1/0 (1/0 bytes))"},
       {Session("2:5020/102.3", "42", "1234567890", "15:10:00", "0:00:01", 1, 0, 0),
        Session("12345:12345/12345.12", "0", "1", "15:20:00", "0:00:01", 1, 0, 0)}},
      {"lines of other shapes between are skipped",
       {"+ 25 Dec 15:30:00 [973] incoming session with 10.0.0.1",
        "",
        "[skipped few sent messages]",
        "+ 25 Dec 15:3",
        "+ 25 Dec 15:30:00 973] addr: 1:1/1@fidonet",
        "+ 25 Dec 15:30:01 [973] addr: 2:5020/73@fidonet",
        "+ 25 Dec 15:30:02 [973] done (from 2:5020/73@fidonet, OK, S/R: 0/1 (0/1 bytes))"},
       {Session("2:5020/73.0", "1", "0", "15:30:00", "0:00:02", 2, 0, 0)}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // The expectations below do not stop the loop, so several cases can fail in one run; the trace
    // tells which case each message belongs to.
    SCOPED_TRACE(c.name);
    // Both line ends must give the same sessions. The case with "addr: 2:5020/97" is the sensitive
    // one: no '@' or blank ends that address, so a '\r' left on the line would go into the raw
    // address.
    for (const char* end : {"\n", "\r\n"}) {
      const DayLog day = Read(Join(c.lines, end));
      // Compares whole records in order, so a session too many, a missing one or two swapped ones
      // fail as surely as a wrong byte count.
      EXPECT_EQ(day.Sessions, c.sessions);
      // Count takes in failed connects too: the case of two sessions without an accepted address
      // expects 2. The cast keeps the comparison between signed numbers.
      EXPECT_EQ(day.Count(), static_cast<int>(c.sessions.size()));
    }
  }
}

// ------------------------------------------------------- the day's figures

TEST(ReadBinkdLines, CallsWithoutConnection) {
  // clang-format off
  const struct {
    // Shown on failure. The cases cover the ways a waiting call can end: the parent's line, a
    // "done" line, the id's next call, a restart, an incoming session on the same id, and the end
    // of the log.
    const char* name;
    // The parent's "rc(...)" and "process ..." lines carry the parent's own id in brackets, so
    // they end the call without moving its last line. For the call that timed out, the time runs
    // from 16:34:53 to its own line at 16:37:07, 134 s. Counted up to the parent's line at
    // 16:38:30 it would be 217 s, and 4 minutes instead of 2.
    std::vector<std::string> lines;
    // Counts calls, not tried hosts. A call refused by its first host that then reaches a session
    // on the next one gives 0, because Start drops the waiting call without reporting it. An
    // incoming session on the same id gives 1, because it cannot come from that call.
    int failed_calls;
    // Whole minutes, rounded from the day's sum of seconds and not call by call. The id with two
    // calls shows it: 150 s and 30 s make 180 s, so 3 minutes, while rounding each alone, half to
    // even, would give 2 + 0 = 2. A "done" line does count as the call's last line: 10:00:00 to
    // 10:00:45 is 45 s, so 1 minute.
    int lost_minutes;
    // 1 in just two cases: the call that reached its session, and the incoming session on an id
    // whose call was still waiting. A failed call opens no record, so the other cases expect 0.
    int sessions;
  } cases[] = {
      {"refused at once, ended by the parent's line",
       {"+ 25 Dec 16:33:28 [21779] call to 2:5020/103@fidonet",
        "  25 Dec 16:33:28 [21779] trying 127.0.0.1 [127.0.0.1]:24603...",
        "? 25 Dec 16:33:28 [21779] connection to 2:5020/103@fidonet failed: Connection refused",
        "  25 Dec 16:33:28 [21778] rc(21779)=0"}, 1, 0, 0},
      {"a connect that timed out lost its time up to its last line",
       {"+ 25 Dec 16:34:53 [21892] call to 2:5020/104@fidonet",
        "  25 Dec 16:34:53 [21892] trying 127.0.0.1 [127.0.0.1]:24604...",
        "? 25 Dec 16:37:07 [21892] connection to 2:5020/104@fidonet failed: Connection timed out",
        "  25 Dec 16:38:30 [21888] rc(21892)=0"}, 1, 2, 0},  // 134 s
      {"a call of nothing but its call line (1.0.4)",
       {"+ 25 Dec 16:47:18 [29165] call to 2:5020/102@fidonet",
        "  25 Dec 16:47:30 [29164] rc(29165)=0"}, 1, 0, 0},
      {"a killed call",
       {"+ 25 Dec 10:00:00 [5] call to 2:5020/1@fidonet",
        "  25 Dec 10:01:30 [5] trying 10.0.0.1...",
        "+ 25 Dec 10:05:00 [4] process 5 exited by signal 9"}, 1, 2, 0},  // 90 s, half to even
      {"the id's next call ends its call before",
       {"+ 25 Dec 10:00:00 [5] call to 2:5020/1@fidonet",
        "  25 Dec 10:02:30 [5] trying 10.0.0.1...",
        "+ 25 Dec 11:00:00 [5] call to 2:5020/1@fidonet",
        "? 25 Dec 11:00:30 [5] unable to connect: Connection refused",
        "  25 Dec 11:00:31 [4] rc(5)=0"}, 2, 3, 0},  // 150 s and 30 s
      {"a done line of a call without a session",
       {"+ 25 Dec 10:00:00 [5] call to 2:5020/1@fidonet",
        "+ 25 Dec 10:00:45 [5] done (to 2:5020/1@fidonet, failed, S/R: 0/0 (0/0 bytes))"}, 1, 1, 0},
      {"a restart ends a waiting call",
       {"+ 25 Dec 10:00:00 [5] call to 2:5020/1@fidonet",
        "  25 Dec 10:00:40 [5] trying 10.0.0.1...",
        "  25 Dec 10:30:00 [9] BEGIN, binkd/1.1a-115/Linux"}, 1, 1, 0},
      {"a call waiting at the log's end",
       {"+ 25 Dec 10:00:00 [5] call to 2:5020/1@fidonet",
        "  25 Dec 10:01:00 [5] trying 10.0.0.1...",
        "  25 Dec 10:30:00 [9] the queue is empty, quitting..."}, 1, 1, 0},
      {"an incoming session of the same id: the id was used again",
       {"+ 25 Dec 10:00:00 [5] call to 2:5020/1@fidonet",
        "  25 Dec 10:00:20 [5] trying 10.0.0.1...",
        "+ 25 Dec 10:40:00 [5] incoming session with 10.0.0.9",
        "+ 25 Dec 10:40:00 [5] addr: 2:5020/9@fidonet",
        "+ 25 Dec 10:40:02 [5] done (from 2:5020/9@fidonet, OK, S/R: 0/1 (0/1 bytes))"}, 1, 0, 1},
      {"a call that reached a session",
       {"+ 25 Dec 10:00:00 [5] call to 2:5020/1@fidonet",
        "? 25 Dec 10:00:20 [5] connection to 2:5020/1@fidonet failed: Connection refused",
        "+ 25 Dec 10:00:21 [5] outgoing session with host2 [10.0.0.2]",
        "+ 25 Dec 10:00:21 [5] addr: 2:5020/1@fidonet",
        "+ 25 Dec 10:00:22 [5] done (to 2:5020/1@fidonet, OK, S/R: 0/1 (0/1 bytes))",
        "  25 Dec 10:00:22 [4] rc(5)=0"}, 0, 0, 1},
      {"a call across midnight",
       {"+ 31 Dec 23:59:50 [5] call to 2:5020/1@fidonet",
        "? 01 Jan 00:01:20 [5] connection to 2:5020/1@fidonet failed: Connection timed out",
        "  01 Jan 00:01:20 [4] rc(5)=0"}, 1, 2, 0},  // 90 s
      {"interleaved calls of several ids",
       {"+ 25 Dec 16:33:28 [21780] call to 2:5020/104@fidonet",
        "+ 25 Dec 16:33:28 [21779] call to 2:5020/103@fidonet",
        "+ 25 Dec 16:33:28 [21782] call to 2:5020/107@fidonet",
        "? 25 Dec 16:33:28 [21779] connection to 2:5020/103@fidonet failed: Connection refused",
        "+ 25 Dec 16:33:28 [21782] getaddrinfo failed: Temporary failure in name resolution (-3)",
        "  25 Dec 16:33:28 [21778] rc(21779)=0",
        "  25 Dec 16:33:28 [21778] rc(21782)=0",
        "? 25 Dec 16:34:37 [21780] connection to 2:5020/104@fidonet failed: Connection refused",
        "  25 Dec 16:34:37 [21778] rc(21780)=0"}, 3, 1, 0},  // 69 s
  };
  // clang-format on
  for (const auto& c : cases) {
    // Names the case in the messages of the four checks below, which go on after a failure.
    SCOPED_TRACE(c.name);
    const DayLog day = Read(c.lines);
    // A call that is reported twice, say by its "done" line and again by the parent's "rc(...)",
    // would show here. The reader forgets the id at the first of them, so the second finds nothing
    // to end.
    EXPECT_EQ(day.FailedCalls, c.failed_calls);
    EXPECT_EQ(day.LostTime, c.lost_minutes);
    // Lost minutes come off the working time that Read passes by default. The 600 here has to
    // change together with that default.
    EXPECT_EQ(day.WorkMinutes, 600 - c.lost_minutes);
    // Guards against a failed call that leaves a session record behind, which the two checks of
    // failed calls and lost time would not notice.
    EXPECT_EQ(day.Count(), c.sessions);
  }
}

// One log of six sessions, each there for a figure. Ids 1, 2 and 5 are empty but succeed, id 3 is
// empty and fails, id 4 never gets an address, and id 6 is killed after sending a file. Empty
// calls therefore come from 1, 2 and 5 only, and aborted sessions from 3 and 6 only.
TEST(ReadBinkdLines, AbortedSessionsEmptyCallsAndBusyTime) {
  // Ids 1 and 2 overlap on purpose. Id 1 starts first but is done last, at 08:10:05 against
  // 08:10:03, so the list of empty calls would come out in the other order if it followed the
  // "done" lines.
  const DayLog day = Read({
      // An empty session, a failed one and a failed connect.
      "+ 25 Dec 08:10:00 [1] incoming session with 10.0.0.1",
      "+ 25 Dec 08:10:00 [1] addr: 2:5020/999.1@fidonet",
      "+ 25 Dec 08:10:00 [2] incoming session with 10.0.0.2",
      "+ 25 Dec 08:10:01 [2] addr: 2:5020/5@fidonet",
      "+ 25 Dec 08:10:03 [2] done (from 2:5020/5@fidonet, OK, S/R: 0/0 (0/0 bytes))",
      "+ 25 Dec 08:10:05 [1] done (from 2:5020/999.1@fidonet, OK, S/R: 0/0 (0/0 bytes))",
      "+ 25 Dec 08:20:00 [3] incoming session with 10.0.0.3",
      "+ 25 Dec 08:20:00 [3] addr: 2:5020/5@fidonet",
      "+ 25 Dec 08:20:09 [3] done (from 2:5020/5@fidonet, failed, S/R: 0/0 (0/0 bytes))",
      "+ 25 Dec 08:25:00 [4] incoming session with 10.0.0.4",
      "+ 25 Dec 08:25:01 [4] done (?, failed, S/R: 0/0 (0/0 bytes))",
      // Empty again, and one killed.
      "+ 25 Dec 09:40:00 [5] incoming session with 10.0.0.1",
      "+ 25 Dec 09:40:00 [5] addr: 2:5020/999.1@fidonet",
      "+ 25 Dec 09:40:30 [5] done (from 2:5020/999.1@fidonet, OK, S/R: 0/0 (0/0 bytes))",
      "+ 25 Dec 10:00:00 [6] call to 2:5020/6@fidonet",
      "+ 25 Dec 10:00:01 [6] outgoing session with 10.0.0.6",
      "+ 25 Dec 10:00:01 [6] addr: 2:5020/6@fidonet",
      "+ 25 Dec 11:00:01 [6] sent: /out/big (10, 1.00 CPS, 2:5020/6@fidonet)",
      "+ 25 Dec 11:05:01 [0] process 6 exited by signal 9",
  });
  // Ids 1 to 5. The failed connect of id 4 counts as an incoming session although it is not an
  // aborted one.
  EXPECT_EQ(day.IncomingSessions, 5);
  // Id 6 alone. Its "call to" line reached a session, so it is not a failed call either.
  EXPECT_EQ(day.OutgoingSessions, 1);
  // The failed session and the killed one; a failed connect is no aborted session.
  EXPECT_EQ(day.AbortedSessions, 2);
  // By the raw address, in the order of the sessions' start lines.
  EXPECT_EQ(day.EmptyCalls, (std::vector<EmptyCall>{{"2:5020/999.1", 2}, {"2:5020/5", 1}}));
  // One slot for each half hour of the clock, at hour * 2, plus 1 from minute 30 on: 08:10 falls
  // in 16 and 09:40 in 19. The braces set the slots to zero, so the comparison below also proves
  // that no other slot was touched.
  HalfHourSeconds busy{};
  // Ids 1, 2 and 3, in that order. The first two overlap, and their seconds are added, not merged
  // into 5. Id 4 lasted from 08:25:00 to 08:25:01, but a failed connect brings no busy time, so
  // the sum is 17 and not 18.
  busy[16] = 5 + 3 + 9;  // 08:00-08:29
  busy[19] = 30;         // 09:30-09:59
  // The session runs from 10:00:01 to 11:05:01, and the whole of it goes to the slot of its start.
  // Slots 21 and 22 stay at zero although the line was busy then.
  busy[20] = 3900;       // 10:00-10:29: 1 h 5 min
  EXPECT_EQ(day.BusySeconds, busy);
  // Index 5 is the sixth start line. No "done" line came, so the 10 bytes sent are the size in the
  // "sent:" line, and the session counts as failed. It ends at the line naming process 6, whatever
  // id wrote that line; here it is 0.
  EXPECT_EQ(day.Sessions[5], Session("2:5020/6.0", "0", "10", "10:00:01", "1:05:00", 3900, 1, 1));
}

// ------------------------------------------------------------ the samples

// The samples under testdata/binkd: real logs of binkd 1.1a-115, 1.0.4 and
// 0.9.11 with figures read off them by hand.
std::string Sample(const std::string& name) { return DatedSample("binkd", name); }

// Unlike the short cases, a sample goes through the whole path: seek the opening line, read to the
// end, then compare the complete day. Figures that a case leaves out are checked as well, since
// they must then have their default value.
TEST(ReadBinkdLines, TheSamples) {
  // The "today" of the search. The lab logs are of 25 December, so they are yesterday's lines, and
  // this matches the day that Session puts into its records.
  const Date boxing_day{2026, 12, 26, 6};
  // Shortens the rows for outgoing sessions that start and end within the same second, as many of
  // the lab's do. A session with a measurable length is written out with Session and needs a busy
  // entry too.
  const auto out = [](const char* address, const char* received, const char* sent,
                      const char* start, int failed) {
    // The fixed "0:00:00" and 0 must stay in step, being the same duration as text and as a
    // number. The 1 after them marks the session as outgoing.
    return Session(address, received, sent, start, "0:00:00", 0, 1, failed);
  };
  // The incoming counterpart of out. The arguments keep the order received, then sent, so the two
  // ends of one session mirror each other: 5381 and 12345 at A are 12345 and 5381 at B.
  const auto in = [](const char* address, const char* received, const char* sent, const char* start,
                     int failed) {
    return Session(address, received, sent, start, "0:00:00", 0, 0, failed);
  };
  // clang-format off
  const struct {
    // The name under testdata/binkd, also used as the trace. A pair such as L01a and L01b holds
    // the same session as logged by its two ends.
    const char* file;
    // The one case with another date is the session across midnight. Its start on 31 December has
    // to be yesterday's, so "today" is 1 January, while its record keeps the date of the start
    // line.
    Date today;
    // Written with designated initializers, so a case names only what differs from a quiet day.
    // Busy entries are pairs of half-hour slot and seconds: {33, 4} is 4 s from 16:30 on. Empty
    // calls hold the address as logged, "2:5020/101", where the session record has "2:5020/101.0".
    Figures figures;
  } cases[] = {
      {"L01a-lab-1.1a-115-outgoing-ok-files-both-ways.A.log", boxing_day,
       {.sessions = {out("2:5020/102.0", "5381", "12345", "16:32:22", 0)}, .outgoing = 1}},
      {"L01b-lab-1.1a-115-incoming-ok-files-both-ways.B.log", boxing_day,
       {.sessions = {in("2:5020/101.0", "12345", "5381", "16:32:22", 0)}, .incoming = 1}},
      // Three calls fail: two at once, one after 69 s; the session that
      // timed out never got an address.
      {"L02-lab-1.1a-115-parallel-calls-refused-dns-timeout.A.log", boxing_day,
       {.sessions = {Session.ConnectFailed("16:33:28", 1)}, .outgoing = 1, .failed_calls = 3,
        .lost_minutes = 1}},
      // Four calls fail, one after a connect of 134 s.
      {"L03-lab-1.1a-115-connect-timed-out.A.log", boxing_day,
       {.failed_calls = 4, .lost_minutes = 2}},
      {"L04a-lab-1.1a-115-outgoing-remote-has-no-such-aka.A.log", boxing_day,
       {.sessions = {out("2:5020/102.0", "0", "0", "16:37:45", 1)}, .outgoing = 1, .aborted = 1}},
      {"L04b-lab-1.1a-115-incoming-caller-hangs-up.B.log", boxing_day,
       {.sessions = {in("2:5020/101.0", "0", "0", "16:37:45", 1)}, .incoming = 1, .aborted = 1}},
      {"L05a-lab-1.1a-115-outgoing-bad-password-md5-and-plain.A.log", boxing_day,
       {.sessions = {out("2:5020/102.0", "0", "0", "16:37:55", 1),
                     out("2:5020/102.0", "0", "0", "16:37:55", 1)},
        .outgoing = 2, .aborted = 2}},
      {"L05b-lab-1.1a-115-incoming-incorrect-password.B.log", boxing_day,
       {.sessions = {in("2:5020/101.0", "0", "0", "16:37:55", 1),
                     in("2:5020/101.0", "0", "0", "16:37:55", 1)},
        .incoming = 2, .aborted = 2}},
      {"L06a-lab-1.1a-115-outgoing-got-M_BSY-secure-aka-busy.A.log", boxing_day,
       {.sessions = {out("2:5020/102.0", "0", "0", "16:38:08", 1)}, .outgoing = 1, .aborted = 1}},
      {"L06b-lab-1.1a-115-incoming-secure-aka-busy.B.log", boxing_day,
       {.sessions = {in("2:5020/101.0", "0", "0", "16:38:08", 1)}, .incoming = 1, .aborted = 1}},
      {"L06c-lab-1.1a-115-own-bsy-call-silently-skipped-loglevel7.A.log", boxing_day, {}},
      {"L07a-lab-1.1a-115-outgoing-localhost.A.log", boxing_day,
       {.sessions = {out("2:5020/102.0", "15000", "9560", "16:38:52", 0)}, .outgoing = 1}},
      {"L07c-lab-1.1a-115-outgoing-bw-limited.C.log", boxing_day,
       {.sessions = {Session("2:5020/102.0", "12000", "0", "16:38:52", "0:00:04", 4, 1, 0)},
        .outgoing = 1, .busy = {{33, 4}}}},
      {"L08c-lab-1.1a-115-outgoing-across-midnight.C.log", {2027, 1, 1, 5},
       {.sessions = {On(31, 12, Session("2:5020/102.0", "12000", "0", "23:59:57", "0:00:04", 4, 1, 0))},
        .outgoing = 1, .busy = {{47, 4}}}},
      {"L09a-lab-1.1a-115-perl-hooks-localised-strerror-de-ru.A.log", boxing_day,
       {.failed_calls = 2}},
      {"L09b-lab-1.1a-115-no-perl-locale-ignored-de-ru.A.log", boxing_day, {.failed_calls = 2}},
      {"L10c-lab-1.1a-115-outgoing-aborted-by-remote.C.log", boxing_day,
       {.sessions = {Session("2:5020/102.0", "0", "0", "16:44:44", "0:00:03", 3, 1, 1)},
        .outgoing = 1, .aborted = 1, .busy = {{33, 3}}}},
      {"L11b-lab-1.1a-115-too-many-servers-and-unlisted-nonsecure.B.log", boxing_day,
       {.sessions = {Session("2:5020/103.0", "0", "12000", "16:45:07", "0:00:04", 4, 0, 0),
                     Session.ConnectFailed("16:45:08", 0), in("2:5020/104.0", "360", "0", "16:45:13", 0)},
        .incoming = 3, .busy = {{33, 4}}}},
      {"L11d-lab-1.1a-115-outgoing-got-M_BSY-too-many-servers-then-nonsecure.D.log", boxing_day,
       {.sessions = {out("2:5020/102.0", "0", "0", "16:45:08", 1),
                     out("2:5020/102.0", "0", "360", "16:45:13", 0)},
        .outgoing = 2, .aborted = 1}},
      {"L12b-lab-1.0.4-incoming-session.log", boxing_day,
       {.sessions = {in("2:5020/101.0", "0", "0", "16:47:20", 0)}, .incoming = 1,
        .empty_calls = {{"2:5020/101", 1}}}},
      {"L12c-lab-1.1a-115-outgoing-to-0.9.11-and-1.0.4.A.log", boxing_day,
       {.sessions = {out("2:5020/201.0", "0", "0", "16:47:16", 0),
                     out("2:5020/201.0", "0", "0", "16:47:20", 0)},
        .outgoing = 2, .empty_calls = {{"2:5020/201", 2}}}},
      {"L12d-lab-1.0.4-outgoing-call-ends-silently-after-call-to.log", boxing_day,
       {.failed_calls = 3}},
      {"L14-lab-0.9.11-de_DE-locale-month-stays-english.log", boxing_day, {.failed_calls = 1}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string content = Sample(c.file);
    // One sample expects no figures at all, so an empty text would pass there unnoticed. The
    // assertion leaves the whole test, and the samples after the bad one are then not run.
    ASSERT_FALSE(content.empty());
    // The day must come out the same whichever way the helper offers the content, so each sample
    // is sought and read twice.
    for (const bool mappable : {true, false}) {
      // Compares the complete day and not only its sessions. The 900 minutes go in before lost
      // time, so a sample with failed calls, such as the one that waited 134 s, also checks how
      // the lost minutes are handled.
      EXPECT_EQ(SeekAndReadDated(kBinkdRow, content, c.today, mappable), Expected(c.figures, 900));
    }
  }
}

// Ties the example shipped with the program to hand-worked figures: a change to
// examples/binkd-station/binkd.log has to be followed here. The day spans two dates and a restart
// of binkd, so it also checks that sessions after the BEGIN line are still read.
TEST(ReadBinkdLines, TheExampleStationsDay) {
  // examples/binkd-station on 22 December, working from 08:00: the day
  // opens with 21 December's first line from 08:00.
  const DayLog day = SeekAndReadDated(
      kBinkdRow,
      testing::ReadHostFile(std::string(QUORVIK_SOURCE_DIR) + "/examples/binkd-station/binkd.log"),
      Date{2026, 12, 22, 2});
  // Filled field by field, since the list of sessions is long and needs remarks of its own. The
  // counts below can be checked against that list.
  Figures expected;
  // The date is that of the start line. The session begun at 23:58:40 lasts 155 s and ends at
  // 00:01:15 on the 22nd, yet it belongs to the 21st. Of the two at once, the one from 13:02:16
  // ends at 13:03:01 and the one from 13:02:10 at 13:04:30; the earlier start stays first.
  expected.sessions = {
      On(21, 12, Session("2:5020/100.0", "15874", "20480", "08:05:12", "0:00:52", 52, 1, 0)),
      On(21, 12, Session("2:5030/15.0", "0", "0", "10:12:40", "0:00:03", 3, 0, 0)),
      // Two at once, the later one done first.
      On(21, 12, Session("2:5020/200.1", "48210", "3120", "13:02:10", "0:02:20", 140, 0, 0)),
      On(21, 12, Session("2:5020/52.0", "6120", "880", "13:02:16", "0:00:45", 45, 1, 0)),
      On(21, 12,
         Session("2:5020/1042.0", "0", "0", "17:45:30", "0:00:01", 1, 0, 1)),  // bad password
      On(21, 12, Session("2:5020/1042.0", "96420", "0", "19:09:50", "0:02:30", 150, 0, 0)),
      On(21, 12, Session.ConnectFailed("19:10:05", 0)),  // too many servers
      // Broken off by the remote: the one file it had.
      On(21, 12, Session("2:5020/52.0", "5210", "0", "21:40:03", "0:01:27", 87, 1, 1)),
      On(21, 12, Session("2:5020/1042.0", "11820", "6789", "23:58:40", "0:02:35", 155, 0, 0)),
      On(22, 12, Session("2:5020/999.1", "0", "0", "00:10:20", "0:00:07", 7, 0, 0)),
      // After binkd's restart at 05:00.
      On(22, 12, Session("2:5020/999.1", "0", "0", "07:30:05", "0:00:05", 5, 0, 0)),
      On(22, 12, Session("2:463/68.0", "7340", "2048", "09:01:31", "0:00:20", 20, 1, 0)),
  };
  // The failed connect at 19:10:05 is one of the 8; with the 4 outgoing sessions they make up the
  // 12 records above.
  expected.incoming = 8;
  expected.outgoing = 4;
  // The bad password at 17:45:30 and the session broken off at 21:40:03. The failed connect is
  // left out.
  expected.aborted = 2;
  // Slot 26 takes both sessions from 13:02, 140 + 45 = 185. Slot 47 holds all 155 s of the session
  // that crosses midnight, so slot 0 has just the 7 s of the one begun at 00:10:20. Slot 38 stays
  // at 150 although the failed connect began in the same half hour.
  expected.busy = {{0, 7},    {15, 5}, {16, 52},  {18, 20}, {20, 3},
                   {26, 185}, {35, 1}, {38, 150}, {43, 87}, {47, 155}};
  // Ordered by first appearance in the working day, so 10:12:40 comes before 00:10:20 of the next
  // date. The bad-password session moved no bytes either, but a failed session is not an empty
  // call.
  expected.empty_calls = {{"2:5030/15", 1}, {"2:5020/999.1", 2}};
  // Refused after 1 s, timed out after 134 s, not resolved: 135 s.
  expected.failed_calls = 3;
  // 135 s is 2.25 minutes, rounded to 2 over the day's sum.
  expected.lost_minutes = 2;
  EXPECT_EQ(day, Expected(expected, 900));
}

// ------------------------------------------- a binkd day beside another log

TEST(MergeDays, AnEmptyDayBesideChangesNothing) {
  // The three samples are joined so that many figures are not zero: the first brings incoming
  // sessions, a failed connect and busy time, the second outgoing sessions and empty calls, the
  // third failed calls and lost minutes. A merge that dropped one of these would then show.
  const DayLog binkd =
      Read(Sample("L11b-lab-1.1a-115-too-many-servers-and-unlisted-nonsecure.B.log") +
           Sample("L12c-lab-1.1a-115-outgoing-to-0.9.11-and-1.0.4.A.log") +
           Sample("L03-lab-1.1a-115-connect-timed-out.A.log"));
  // 3 sessions, 2 sessions and none. Without this check the comparisons below could hold for a day
  // that was read as nearly empty.
  ASSERT_EQ(binkd.Count(), 5);
  // The day of an empty log: no sessions, but the full 600 working minutes, the same as the other
  // day started with. The merged day must still have that day's 598 and neither 600 nor a sum.
  const DayLog quiet = Read("", 600);
  // The 8 is the hour at which the working day begins. Both argument orders are tried, because the
  // empty day must not count whether it is the station's own or the one beside it.
  EXPECT_EQ(MergeDays(quiet, binkd, 8), binkd);
  EXPECT_EQ(MergeDays(binkd, quiet, 8), binkd);
}

// The two days share an address among their empty calls, and their sessions alternate in time. The
// merge therefore has to interleave records and add up counts; putting one list behind the other
// would not do.
TEST(MergeDays, ATMailDayAndTheBinkdLogBesideIt) {
  // The T-Mail sessions of a day from 08:00 to the next morning (as the
  // T-Mail reader gives them: speeds of modems and of its own IP line), and
  // a binkd log of the same night.
  DayLog tmail;
  // The session of 00:10:31 stands last because the working day runs from 08:00 to the next
  // morning. The records are already in that order, as a reader would give them.
  tmail.Sessions = {
      Session("2:5020/1042.0", "11820", "6789", "20:15:02", "0:02:15", 135, 0, 0),
      Session("2:5020/52.0", "5210", "18432", "22:05:43", "0:03:02", 182, 1, 0),
      Session("2:5020/999.1", "0", "0", "00:10:31", "0:00:07", 7, 0, 0),
  };
  // The helper builds records of TCP sessions. Another speed tells these three from binkd's in the
  // merged list, where each record should stay as its own reader gave it.
  for (auto& s : tmail.Sessions) s.Speed = "28800";
  tmail.IncomingSessions = 2;
  tmail.OutgoingSessions = 1;
  // Slot 40 is 20:00 to 20:29, slot 44 is 22:00 to 22:29 and slot 0 the first half hour after
  // midnight, each with the seconds of one session above.
  tmail.BusySeconds[40] = 135;
  tmail.BusySeconds[44] = 182;
  tmail.BusySeconds[0] = 7;
  // Has to follow the three slots above, since it copies them as they are at this point.
  tmail.BusyGraphSeconds = tmail.BusySeconds;
  tmail.EmptyCalls = {{"2:5020/999.1", 1}};
  tmail.FailedCalls = 2;
  tmail.LostTime = 1;
  // 900 less the one lost minute. A hand-built day must keep this relation itself, because no
  // reader works it out here.
  tmail.WorkMinutes = 899;

  // One empty session at 21:00, one across midnight with 12000 bytes received, and one call from
  // 03:00:00 to 03:02:00 that never connected. Read starts from 900 minutes, like the T-Mail day,
  // so 898 remain.
  const DayLog binkd = Read(
      Join({
          "+ 21 Dec 21:00:00 [100] incoming session with 10.0.0.1",
          "+ 21 Dec 21:00:00 [100] addr: 2:5020/999.1@fidonet",
          "+ 21 Dec 21:00:02 [100] done (from 2:5020/999.1@fidonet, OK, S/R: 0/0 (0/0 bytes))",
          "+ 21 Dec 23:59:57 [101] call to 2:5020/102@fidonet",
          "+ 21 Dec 23:59:57 [101] outgoing session with 10.0.0.2",
          "+ 21 Dec 23:59:57 [101] addr: 2:5020/102@fidonet",
          "+ 22 Dec 00:00:01 [101] done (to 2:5020/102@fidonet, OK, S/R: 0/1 (0/12000 bytes))",
          "+ 22 Dec 03:00:00 [102] call to 2:5020/103@fidonet",
          "? 22 Dec 03:02:00 [102] connection to 2:5020/103@fidonet failed: Connection timed out",
          "  22 Dec 03:02:00 [99] rc(102)=0",
      }),
      900);
  // Stops the test before Sessions[0] and Sessions[1] are used below; with fewer records those
  // would reach past the end.
  ASSERT_EQ(binkd.Count(), 2);
  // The 120 s of the failed call. The sum of 3 expected below rests on this value, so a wrong
  // reading is told apart from a wrong merge.
  ASSERT_EQ(binkd.LostTime, 2);

  DayLog expected;
  // Ordered by clock time counted from 08:00: 20:15:02, 21:00:00, 22:05:43, 23:59:57 and then
  // 00:10:31, which plain clock order would put first. The dates in the records cannot give this
  // order: the T-Mail ones carry the 25th from the helper, binkd's the 21st.
  expected.Sessions = {tmail.Sessions[0], binkd.Sessions[0], tmail.Sessions[1], binkd.Sessions[1],
                       tmail.Sessions[2]};
  expected.IncomingSessions = 3;
  expected.OutgoingSessions = 2;
  // The slots of both days side by side. Binkd adds 2 s at 21:00, slot 42, and the 4 s begun at
  // 23:59:57, slot 47; the failed call at 03:00 leaves slot 6 empty.
  expected.BusySeconds[40] = 135;
  expected.BusySeconds[42] = 2;
  expected.BusySeconds[44] = 182;
  expected.BusySeconds[47] = 4;
  expected.BusySeconds[0] = 7;
  expected.BusyGraphSeconds = expected.BusySeconds;
  // The same address was empty once in each log. The merge has to give one entry with 2, not two
  // entries with 1.
  expected.EmptyCalls = {{"2:5020/999.1", 2}};
  expected.FailedCalls = 3;
  expected.LostTime = 3;
  // Both days began with the same 900 minutes, so only the lost ones add up: 900 - (1 + 2) = 897.
  // Adding 899 and 898 would count the working day twice.
  expected.WorkMinutes = 897;
  // Compares the complete day, so a figure that the merge forgets to carry over fails here as
  // well.
  EXPECT_EQ(MergeDays(tmail, binkd, 8), expected);
}

}  // namespace
}  // namespace qv
