// The example station's language sets and mailer log, run through the
// settings loading and the reading of the day (both passes over the log).
#include "stat/log/day_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/journal.h"
#include "common/messages.h"
#include "platform/fake_platform.h"
#include "stat/log/day_log_test_support.h"
#include "stat/run/initialize.h"

namespace qv {
namespace {

// Binary mode keeps the line ends and the non-ASCII bytes as stored, which byte-wise comparisons
// and searches for \r\n depend on. A file that cannot be opened comes back as empty text rather
// than as an error, so a test has to check for that itself.
std::string ExampleFile(const std::string& name) {
  std::ifstream in(std::string(QUORVIK_SOURCE_DIR) + "/examples/station/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Only the working time varies between stations. The text ends with a line break, so a test can
// append further setting lines, as the side log tests do. No language set is named here; the tests
// check which one gets chosen.
std::string Settings(const std::string& work_time) {
  const std::string work = "Work_Time: " + work_time + "\r\n";
  return "Program_Version: 2.0.1 alpha 7\r\n" + work +
         "From_Field: Statistics Center\r\n"
         "To_Field: All\r\n"
         "Log_Path: tmail.log\r\n"
         "Outbound_Path: outbound\r\n"
         "ArchiveFile_Size_Limit: 100000\r\n"
         "Template_FileName: quorvik.tpl\r\n"
         "Archive_Name: archive.log\r\n";
}

// A station on a fake platform. The constructor only lays out files and clock, so a test can add
// or replace files afterwards; config and day stay at their defaults until BothPasses runs.
struct ExampleStation {
  FakePlatform fake;
  Config config;
  DayLog day;

  ExampleStation(const std::string& work_time, const std::string& log) {
    fake.files.Put("Quorvik.ini", Settings(work_time));
    fake.files.Put("eng.set", ExampleFile("eng.set"));
    fake.files.Put("rus.set", ExampleFile("rus.set"));
    fake.files.Put("tmail.log", log);
    // This must be the same date that BothPasses hands to ReadDay, or the settings loading and the
    // day's reading would work from different days.
    fake.clock.Set(Date{2026, 12, 22, 2});
  }

  void BothPasses() {
    SilentJournal journal;
    // The order matters: ReadDay takes the settings, and with them the log paths and formats, from
    // the config that Initialize returns.
    config = Initialize(fake.platform, {});
    day = ReadDay(fake.platform, config, Date{2026, 12, 22, 2}, journal);
  }
};

TEST(ExampleStation, TheLogOfTheTwentySecond) {
  const std::string log = ExampleFile("tmail.log");
  ASSERT_FALSE(log.empty());
  const struct {
    const char* work_time;
    // 08:00-23:00 is 15 hours, 900 - 3 = 897; CM counts the full 24 hours, 1440 - 3 = 1437;
    // 22:00-06:00 crosses midnight and is 8 hours, 480 - 3 = 477. The sessions expected below are
    // the same for all three settings.
    int32_t work_minutes;  // of the day: the setting's less the 3 lost
  } days[] = {{"08:00-23:00", 897}, {"CM", 1437}, {"22:00-06:00", 477}};
  for (const auto& d : days) {
    SCOPED_TRACE(d.work_time);
    ExampleStation station(d.work_time, log);
    station.BothPasses();
    // Both sets lie on the fake disk, so the name shows which of them was picked for this log.
    EXPECT_EQ(station.config.settings.LangSet, "eng.set");
    EXPECT_EQ(station.config.language.LanguageSet_Caption, "English");

    const DayLog& t = station.day;
    EXPECT_EQ(t.WorkMinutes, d.work_minutes);
    EXPECT_EQ(t.IncomingSessions, 6);
    EXPECT_EQ(t.OutgoingSessions, 3);
    EXPECT_EQ(t.AbortedSessions, 1);
    EXPECT_EQ(t.FailedCalls, 5);
    // 204 / 60 is 3.4, which comes out as 3 whole minutes. These belong to calls without
    // connection, which have no row among the sessions below.
    EXPECT_EQ(t.LostTime, 3);  // 204 seconds

    const struct {
      const char* start;
      const char* address;
      const char* received;
      const char* sent;
      int32_t seconds;
      int outgoing, failed;
      // Rows stand in log order, not sorted by the clock: 00:10:31 follows 23:50:15 where the log
      // crosses midnight. The failed connect has outgoing 0 and so makes up the sixth incoming
      // session beside five real ones. Two rows carry failed while AbortedSessions is 1, so that
      // counter is not simply the number of Failed flags.
      const char* speed;
    } sessions[] = {
        {"20:15:02", "2:5020/1042.0", "11820", "6789", 135, 0, 0, "28800"},
        {"22:05:43", "2:5020/52.0", "5210", "18432", 182, 1, 0, "33600"},
        {"23:50:15", "- Connect failed -", "0", "0", 0, 0, 1, "14400"},
        {"00:10:31", "2:5020/999.1", "0", "0", 7, 0, 0, "31200"},
        {"07:30:17", "2:5020/999.1", "0", "0", 5, 0, 0, "TCP"},
        {"09:02:23", "2:463/68.0", "2048", "1024", 43, 1, 1, "28800"},
        {"11:20:12", "2:5030/15.0", "1048576", "20480", 750, 0, 0, "TCP"},
        {"18:30:12", "2:5020/1042.7", "0", "0", 8, 0, 0, "24000"},
        {"23:45:22", "2:5020/52.0", "300", "150000", 240, 1, 0, "31200"},
    };
    // A fatal check, because the loop below indexes t.Sessions by the expected table's length.
    ASSERT_EQ(t.Sessions.size(), std::size(sessions));
    for (size_t i = 0; i < std::size(sessions); ++i) {
      SCOPED_TRACE(sessions[i].start);
      const SessionRecord& s = t.Sessions[i];
      EXPECT_EQ(s.StartTime, sessions[i].start);
      EXPECT_EQ(s.Address.Text(), sessions[i].address);
      EXPECT_EQ(s.BytesReceived.Text(), sessions[i].received);
      EXPECT_EQ(s.BytesSent.Text(), sessions[i].sent);
      EXPECT_EQ(s.DurationSeconds, sessions[i].seconds);
      EXPECT_EQ(s.Outgoing, sessions[i].outgoing);
      EXPECT_EQ(s.Failed, sessions[i].failed);
      EXPECT_EQ(s.Speed, sessions[i].speed);
    }

    // The two sessions of 2:5020/999.1, at 00:10:31 and 07:30:17, moved no bytes in either
    // direction and collapse into one entry with count 2. The failed connect also has 0 bytes but
    // must not appear here.
    ASSERT_EQ(t.EmptyCalls.size(), 2u);
    EXPECT_EQ(t.EmptyCalls[0].Address, "2:5020/999.1");
    EXPECT_EQ(t.EmptyCalls[0].Count, 2u);
    EXPECT_EQ(t.EmptyCalls[1].Address, "2:5020/1042.7");
    EXPECT_EQ(t.EmptyCalls[1].Count, 1u);

    // The slot is twice the hour, plus one from minute 30 on: 20:15:02 gives 40, 07:30:17 gives
    // 15. Slots follow the clock, not the order of the working day, so the session after midnight
    // lands in slot 0. Slot 47 stays at 240 because the failed connect at 23:50:15 adds 0 seconds.
    HalfHourSeconds busy{};
    busy[0] = 7;
    busy[15] = 5;
    busy[18] = 43;
    busy[22] = 750;
    busy[37] = 8;
    busy[40] = 135;
    busy[44] = 182;
    busy[47] = 240;
    EXPECT_EQ(t.BusySeconds, busy);
    // The fullest slot holds 750 of its 1800 seconds, so SpillOver has nothing to move on.
    EXPECT_EQ(t.BusyGraphSeconds, busy);  // no half hour overfull
  }
}

TEST(SideLogs, EachJoinsTheDayByStartTimeAndAQuietOneChangesNothing) {
  // The example's T-Mail day with a qico log and a binkd log beside it: a
  // qico session at 21:00 and a call that timed out after 90 s; binkd's one session
  // after midnight; a qico log without a line of the day.
  const std::string qico =
      "20 Dec 26 21:00:00 binkp[7]: answering incoming call\n"
      "21 Dec 26 21:00:00 binkp[7]: answering incoming call\n"
      "21 Dec 26 21:00:01 binkp[7]: starting inbound Binkp session\n"
      "21 Dec 26 21:00:01 binkp[7]: address: 2:9999/2@fidonet\n"
      "21 Dec 26 21:00:04 binkp[7]: rcvd: a.pkt, 500 bytes, 500 cps [ok]\n"
      "21 Dec 26 21:00:04 binkp[7]: total: 0:00:03 online, 0b sent, 500b received\n"
      "21 Dec 26 21:00:04 binkp[7]: session with 2:9999/2 successful [ok]\n"
      "21 Dec 26 21:10:00 binkp[8]: connecting to 2:9999/4 at h:1 [binkp]\n"
      "21 Dec 26 21:11:30 binkp[8]: can't connect to h: Connection timed out\n";
  // The S/R pair gives bytes sent before bytes received, so 12 is what the station sent; the check
  // of Sessions[5] below would catch a swap.
  const std::string binkd =
      "+ 22 Dec 01:00:00 [9] incoming session with h [127.0.0.1]\n"
      "+ 22 Dec 01:00:01 [9] addr: 2:9999/3@fidonet\n"
      "+ 22 Dec 01:00:05 [9] done (from 2:9999/3@fidonet, OK, S/R: 0/0 (12/34 bytes))\n";
  ExampleStation station("08:00-23:00", ExampleFile("tmail.log"));
  // Replaces the settings file the constructor stored. The lower-case key and the extra blanks
  // around the second entry are deliberate: the parsed list below must show neither the blanks nor
  // a lost entry.
  station.fake.files.Put("Quorvik.ini", Settings("08:00-23:00") +
                                            "Side_Log: qico logs/qico.log\r\n"
                                            "side_log:  binkd  binkd.log \r\n"
                                            "Side_Log: qico quiet.log\r\n");
  station.fake.files.Put("logs/qico.log", qico);
  station.fake.files.Put("binkd.log", binkd);
  // Its one line is of another day. For Log_Path that would stop the run, but a side log may be
  // silent, and the counts below must come out as if it were not configured.
  station.fake.files.Put("quiet.log", "01 Dec 26 21:00:00 binkp[7]: answering incoming call\n");
  station.BothPasses();
  EXPECT_EQ(station.config.settings.Side_Logs,
            (std::vector<SideLog>{{LogFormat::kQico, "logs/qico.log"},
                                  {LogFormat::kBinkd, "binkd.log"},
                                  {LogFormat::kQico, "quiet.log"}}));
  const DayLog& t = station.day;
  std::vector<std::string> starts;
  for (const SessionRecord& s : t.Sessions) starts.push_back(s.StartTime);
  // The qico session appears with 21:00:01, the time of its address line, not 21:00:00 when the
  // call was answered. The binkd session of 01:00:00 falls between the station's 00:10:31 and
  // 07:30:17, after midnight like them.
  EXPECT_EQ(starts, (std::vector<std::string>{"20:15:02", "21:00:01", "22:05:43", "23:50:15",
                                              "00:10:31", "01:00:00", "07:30:17", "09:02:23",
                                              "11:20:12", "18:30:12", "23:45:22"}));
  EXPECT_EQ(t.Sessions[1].Address.Text(), "2:9999/2.0");
  EXPECT_EQ(t.Sessions[1].BytesReceived.Text(), "500");
  EXPECT_EQ(t.Sessions[5].BytesSent.Text(), "12");
  // Six of the station's own plus one each from qico and binkd. The qico call that timed out is no
  // session; it raises FailedCalls from 5 to 6.
  EXPECT_EQ(t.IncomingSessions, 8);
  EXPECT_EQ(t.OutgoingSessions, 3);
  EXPECT_EQ(t.FailedCalls, 6);
  EXPECT_EQ(t.LostTime, 5);  // each log's rounded: 204 s are 3 minutes, 90 s 2
  EXPECT_EQ(t.WorkMinutes, 900 - 5);
  // Read, never written.
  EXPECT_EQ(station.fake.files.Get("logs/qico.log"), qico);
}

TEST(SideLogs, ARotatedQicoLogIsReadWithItsPredecessor) {
  // logrotate moved qico's log in the middle of the working day: the day's
  // first session is in qico.log.1, the second in the new qico.log.
  const std::string before =
      "21 Dec 26 09:00:00 binkp[7]: answering incoming call\n"
      "21 Dec 26 09:00:01 binkp[7]: starting inbound Binkp session\n"
      "21 Dec 26 09:00:01 binkp[7]: address: 2:9999/2@fidonet\n"
      "21 Dec 26 09:00:04 binkp[7]: session with 2:9999/2 successful [ok]\n";
  const std::string after =
      "22 Dec 26 06:25:00 binkp[9]: answering incoming call\n"
      "22 Dec 26 06:25:01 binkp[9]: starting inbound Binkp session\n"
      "22 Dec 26 06:25:01 binkp[9]: address: 2:9999/3@fidonet\n"
      "22 Dec 26 06:25:04 binkp[9]: session with 2:9999/3 successful [ok]\n";
  ExampleStation station("08:00-23:00", ExampleFile("tmail.log"));
  // Only qico.log is configured; the reader has to find qico.log.1 from that name.
  station.fake.files.Put("Quorvik.ini", Settings("08:00-23:00") + "Side_Log: qico qico.log\r\n");
  station.fake.files.Put("qico.log.1", before);
  station.fake.files.Put("qico.log", after);
  station.BothPasses();
  std::vector<std::string> qico_sessions;
  for (const SessionRecord& s : station.day.Sessions) {
    // The example station's own sessions use no 2:9999 address, so this prefix picks out just
    // those of the qico logs.
    if (s.Address.Text().starts_with("2:9999/")) qico_sessions.push_back(s.StartTime);
  }
  // 09:00:01 comes first although its clock time is later, because it belongs to the 21st and
  // 06:25:01 to the 22nd. Sorting by clock time alone would turn them round.
  EXPECT_EQ(qico_sessions, (std::vector<std::string>{"09:00:01", "06:25:01"}));
  EXPECT_EQ(station.fake.files.Get("qico.log.1"), before);
}

TEST(ExampleStation, ATMailLogHasNoRotatedPredecessors) {
  // The run cuts T-Mail's log itself: files named as rotated ones beside it
  // are none of its own, even where the log's first line is of the day.
  const std::string log = ExampleFile("tmail.log");
  // Adding 2 steps over the \r\n, so the text begins right at a line of 21/12. The marker has to
  // be present in the example log: find's npos plus 2 would wrap round to 1.
  const std::string of_the_day = log.substr(log.find("\r\n21/12 ") + 2);
  ExampleStation alone("08:00-23:00", of_the_day);
  alone.BothPasses();
  // Without this check two empty days would compare equal and the test would prove nothing.
  ASSERT_GT(alone.day.Count(), 0);
  ExampleStation beside("08:00-23:00", of_the_day);
  beside.fake.files.Put("tmail.log.1", log);
  // Content that does not inflate, so an attempt to read this file as a predecessor would show up
  // as an error. The two full copies of the log would instead show up as extra sessions.
  beside.fake.files.Put("tmail.log.2.gz", "no gzip data");
  beside.fake.files.Put("tmail.log-20261221", log);
  beside.BothPasses();
  EXPECT_EQ(beside.day, alone.day);
}

TEST(ExampleStation, TheRussianSet) {
  // The bytes are escaped so that the encoding of this source cannot alter them. A hex escape in
  // C++ takes in all hex digits that follow it, so keep a space or a literal break before text
  // that starts with 0-9 or a-f.
  const std::string log =
      "21/12 20:14:50 \xFE \x82\xE5\xAE\xA4\xEF\xE9\xA8\xA9 \xA7\xA2\xAE\xAD\xAE\xAA: "
      "CONNECT 28800/ARQ/V34\r\n"
      "21/12 20:15:02 2:5020/1042, \xA8\xE1\xAF\xAE\xAB\xEC\xA7\xE3\xA5\xE2 T-Mail/2608/DOS\r\n"
      "21/12 20:16:00 ! \x91\xA5\xA0\xAD\xE1 \xAF\xE0\xA5\xE0\xA2\xA0\xAD "
      "\xAE\xAF\xA5\xE0\xA0\xE2\xAE\xE0\xAE\xAC\r\n"
      "21/12 20:17:17 \xFE 2:5020/1042, \xA1\xA0\xA9\xE2 11820/6789, "
      "\xA2\xE0\xA5\xAC\xEF 0:02:15\r\n"
      "22/12 09:02:11 \xFE \x88\xE1\xE5\xAE\xA4\xEF\xE9\xA8\xA9 \xA7\xA2\xAE\xAD\xAE\xAA: "
      "CONNECT 33600/ARQ\r\n"
      "22/12 09:02:23 \x91\xA1\xAE\xA9 \xE3\xE1\xE2\xA0\xAD\xAE\xA2\xAB\xA5\xAD\xA8\xEF "
      "\xE1\xA2\xEF\xA7\xA8.\r\n";
  ExampleStation station("08:00-23:00", log);
  station.BothPasses();
  EXPECT_EQ(station.config.settings.LangSet, "rus.set");
  const LanguageSet& l = station.config.language;
  EXPECT_EQ(l.OutgoingCall_Text, "\x88\xE1\xE5\xAE\xA4\xEF\xE9\xA8\xA9 \xA7\xA2\xAE\xAD\xAE\xAA");
  EXPECT_EQ(l.IncomingCall_Text, "\x82\xE5\xAE\xA4\xEF\xE9\xA8\xA9 \xA7\xA2\xAE\xAD\xAE\xAA");
  EXPECT_EQ(
      l.Failure_Text,
      "\x91\xA1\xAE\xA9 \xE3\xE1\xE2\xA0\xAD\xAE\xA2\xAB\xA5\xAD\xA8\xEF \xE1\xA2\xEF\xA7\xA8");
  // Using_Text and Time_Text carry their leading comma and the blanks around them, while
  // Bytes_Text is the bare word. ForgedTexts below relies on this when it joins the phrases into
  // whole lines.
  EXPECT_EQ(l.Using_Text, ", \xA8\xE1\xAF\xAE\xAB\xEC\xA7\xE3\xA5\xE2 ");
  EXPECT_EQ(l.Bytes_Text, "\xA1\xA0\xA9\xE2");
  EXPECT_EQ(l.Time_Text, ", \xA2\xE0\xA5\xAC\xEF ");
  EXPECT_EQ(l.Cancelled_Text, "\x91\xA5\xA0\xAD\xE1 \xAF\xE0\xA5\xE0\xA2\xA0\xAD");
  EXPECT_EQ(l.LanguageSet_Caption, "\x90\xE3\xE1\xE1\xAA\xA8\xA9 (Russian)");

  const DayLog& t = station.day;
  EXPECT_EQ(t.IncomingSessions, 1);
  EXPECT_EQ(t.OutgoingSessions, 1);
  EXPECT_EQ(t.AbortedSessions, 1);
  ASSERT_EQ(t.Sessions.size(), 2u);
  EXPECT_EQ(t.Sessions[0].Address.Text(), "2:5020/1042.0");
  EXPECT_EQ(t.Sessions[0].BytesReceived.Text(), "11820");
  EXPECT_EQ(t.Sessions[0].BytesSent.Text(), "6789");
  // From 0:02:15 in the closing line: 2 * 60 + 15. The cancel line before it marks the session as
  // failed, yet the bytes and duration of the closing line are still taken.
  EXPECT_EQ(t.Sessions[0].DurationSeconds, 135);
  EXPECT_EQ(t.Sessions[0].Failed, 1);
  // The call connected but its handshake failed, so it has no address line. It is still a session,
  // and its speed comes from the CONNECT 33600 line before the failure.
  EXPECT_EQ(t.Sessions[1].Address.Text(), "- Connect failed -");
  EXPECT_EQ(t.Sessions[1].Speed, "33600");
}

// The log of TheRussianSet: one incoming session, cancelled, and a failed
// handshake of an outgoing call.
const char* kRussianLog =
    "21/12 20:14:50 \xFE \x82\xE5\xAE\xA4\xEF\xE9\xA8\xA9 \xA7\xA2\xAE\xAD\xAE\xAA: "
    "CONNECT 28800/ARQ/V34\r\n"
    "21/12 20:15:02 2:5020/1042, \xA8\xE1\xAF\xAE\xAB\xEC\xA7\xE3\xA5\xE2 T-Mail/2608/DOS\r\n"
    "21/12 20:15:02 SysOp: Pavel Orlov, \"-Unpublished-\"\r\n"
    "21/12 20:16:00 ! \x91\xA5\xA0\xAD\xE1 \xAF\xE0\xA5\xE0\xA2\xA0\xAD "
    "\xAE\xAF\xA5\xE0\xA0\xE2\xAE\xE0\xAE\xAC\r\n"
    "21/12 20:17:17 \xFE 2:5020/1042, \xA1\xA0\xA9\xE2 11820/6789, "
    "\xA2\xE0\xA5\xAC\xEF 0:02:15\r\n"
    "22/12 09:02:11 \xFE \x88\xE1\xE5\xAE\xA4\xEF\xE9\xA8\xA9 \xA7\xA2\xAE\xAD\xAE\xAA: "
    "CONNECT 33600/ARQ\r\n"
    "22/12 09:02:23 \x91\xA1\xAE\xA9 \xE3\xE1\xE2\xA0\xAD\xAE\xA2\xAB\xA5\xAD\xA8\xEF "
    "\xE1\xA2\xEF\xA7\xA8.\r\n";

// Holds the chosen language set next to the day, so that one comparison also catches a forged text
// that switches the set.
struct ReadStation {
  std::string lang_set;
  DayLog day;
  bool operator==(const ReadStation&) const = default;
};

// Sets up a fresh station for each log, so no reading can influence the next.
ReadStation Read(const std::string& log) {
  ExampleStation station("08:00-23:00", log);
  station.BothPasses();
  return {station.config.settings.LangSet, station.day};
}

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the same namespace
// as ReadStation.
void PrintTo(const ReadStation& r, std::ostream* os) {
  *os << r.lang_set << " ";
  PrintTo(r.day, os);
}

// The texts a remote may send that read like the mailer's own lines: every
// call phrase, mark and outcome of a language set, as the mailer writes them.
std::vector<std::string> ForgedTexts(const LanguageSet& l) {
  // The figures are large so that a text mistaken for a real line shows: 600 seconds would add ten
  // minutes to the lost time, and 9:00:00 would book 32400 seconds to a session.
  return {
      "\xFE " + l.IncomingCall_Text + ": CONNECT 33600/ARQ",
      "\xFE " + l.OutgoingCall_Text + ": CONNECT 33600/ARQ",
      l.IncomingCall_Text,
      l.Failure_Text + ".",
      "2:5020/52" + l.Using_Text + "T-Mail/2608/DOS",
      "\xFE 2:5020/52, " + l.Bytes_Text + " 300/150000" + l.Time_Text + "9:00:00",
      "! " + l.Cancelled_Text + " by remote",
      l.Cancelled_Text,
      "\xFE",
      "\xFE ",
      "BUSY: 600 sec",
      "NO CARRIER: 600 sec",
      "No Answer: 600 sec",
  };
}

TEST(ForgedTexts, ARemotesTextsChangeNothingOfTheDay) {
  // The remote's own texts are written inside the mailer's lines: its
  // mailer in the address line, its EMSI data (flags, date, sysop, system,
  // location), and a station's name from the nodelist in the dialling line.
  const std::string log = ExampleFile("tmail.log");
  const std::string system = "\x91\xA5\xA2\xA5\xE0\xAD\xEB\xA9 \xE3\xA7\xA5\xAB";  // Северный узел
  const std::string city = ", \x8C\xAE\xE1\xAA\xA2\xA0,";  // ", Москва,"
  const struct {
    const char* name;
    std::string text;    // the remote's part of the line
    // Has to repeat the line's own beginning, because the whole of text, with the remote's part in
    // it, is cut out and replaced.
    std::string before;  // the line with the forged text for the remote's part
  } places[] = {
      {"mailer", "21/12 20:15:02 2:5020/1042, using T-Mail/2608/DOS",
       "21/12 20:15:02 2:5020/1042, using "},
      {"EMSI flags", "21/12 20:15:02 Flags: MO,V34", "21/12 20:15:02 Flags: "},
      {"remote's time", "Remote date/time is 21 Dec 26 20:15", "Remote date/time is "},
      {"sysop", "SysOp: Pavel Orlov", "SysOp: "},
      {"system", "System: " + system, "System: "},
      {"location", city, ", "},
      {"nodelist name", "(Station Fifty-Two)", "("},
  };
  const ReadStation clean = Read(log);
  // Proves that the reference reading found the example's 6 + 3 sessions before the forged logs
  // are compared with it.
  ASSERT_EQ(clean.day.Count(), 9);
  ExampleStation russian("08:00-23:00", kRussianLog);
  russian.BothPasses();
  ExampleStation english("08:00-23:00", log);
  english.BothPasses();
  // The phrases of both sets are tried on the English log, since a foreign set's phrase could
  // upset the choice of set as well as the day. That makes 26 texts in 7 places, each read afresh.
  std::vector<std::string> texts = ForgedTexts(english.config.language);
  for (const std::string& text : ForgedTexts(russian.config.language)) texts.push_back(text);
  for (const auto& place : places) {
    // Finds the first occurrence only, so each forged log differs from the original in a single
    // spot.
    const size_t at = log.find(place.text);
    ASSERT_NE(at, std::string::npos) << place.name;
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(place.name) + ": " + text);
      std::string forged = log;
      std::string replacement = place.before + text;
      // The searched text for these two places includes the closing comma or bracket, so it is put
      // back to leave the mailer's own framing whole.
      if (std::string(place.name) == "location") replacement += ",";
      if (std::string(place.name) == "nodelist name") replacement += ")";
      forged.replace(at, place.text.size(), replacement);
      EXPECT_EQ(Read(forged), clean);
    }
  }
}

TEST(ForgedTexts, AnotherSetsPhrasesInARemotesTextChooseNoSet) {
  // A Russian station's log with English call lines in a remote's sysop
  // name: the set that reads the log is still the Russian one.
  const ReadStation clean = Read(kRussianLog);
  ASSERT_EQ(clean.lang_set, "rus.set");
  ExampleStation english("08:00-23:00", ExampleFile("tmail.log"));
  english.BothPasses();
  for (const std::string& text : ForgedTexts(english.config.language)) {
    SCOPED_TRACE(text);
    std::string forged = kRussianLog;
    const std::string sysop = "SysOp: Pavel Orlov";
    // Only the name is exchanged; the rest of the sysop line stays behind the forged text.
    forged.replace(forged.find(sysop), sysop.size(), "SysOp: " + text);
    EXPECT_EQ(Read(forged), clean);
  }
}

}  // namespace
}  // namespace qv
