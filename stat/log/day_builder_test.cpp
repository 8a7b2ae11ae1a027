#include "stat/log/day_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stat/log/day_log_test_support.h"

namespace qv {
namespace {

// A whole session with traffic, as most cases need one.
SessionEnd Ended(const char* raw_address, const char* received = "1", const char* sent = "1",
                 int32_t seconds = 10) {
  SessionEnd end;
  end.raw_address = raw_address;
  end.received = received;
  end.sent = sent;
  end.moved_nothing = std::string(received) == "0" && std::string(sent) == "0";
  end.duration = "0:00:10";
  end.seconds = seconds;
  return end;
}

// ---------------------------------------------------------------- sessions

TEST(DayBuilder, TheRecordsOfEachEnd) {
  DayBuilder builder(600);
  const auto whole = builder.Open("09:55:04", "28800");
  SessionEnd end = Ended("2:1111/11", "735", "250", 19);
  end.duration = "0:00:19";
  builder.Close(whole, end);
  const auto failed = builder.Open("23:50:15", "14400");
  builder.ConnectFailed(failed, true);
  const auto untold = builder.Open("10:00:10", "9600");
  builder.TrafficUnknown(untold, false, "2:463/68");
  const DayLog day = std::move(builder).Finish();

  EXPECT_EQ(day.Sessions,
            (std::vector<SessionRecord>{
                Record("2:1111/11.0", "735", "250", "09:55:04", "0:00:19", 19, 0, "28800", 0),
                // The failed connect: no bytes, no time, failed; neither aborted
                // nor an empty call.
                Record("- Connect failed -", "0", "0", "23:50:15", "0:00:00", 0, 1, "14400", 1),
                Record("2:463/68.0", "?", "?", "10:00:10", "0:00:00", 0, 0, "9600", 0),
            }));
  EXPECT_EQ(day.IncomingSessions, 2);
  EXPECT_EQ(day.OutgoingSessions, 1);
  EXPECT_EQ(day.AbortedSessions, 0);
  EXPECT_TRUE(day.EmptyCalls.empty());
  EXPECT_EQ(day.WorkMinutes, 600);
}

TEST(DayBuilder, FieldWidths) {
  DayBuilder builder(0);
  const auto session = builder.Open("10:00:00", "1234567");
  SessionEnd end = Ended("21000:50200/12345.67890", "12345678901", "98765432109");
  end.duration = "100:00:00:0";
  builder.Close(session, end);
  const DayLog day = std::move(builder).Finish();
  ASSERT_EQ(day.Sessions.size(), 1u);
  const SessionRecord& s = day.Sessions[0];
  EXPECT_EQ(s.Speed, "123456");
  EXPECT_EQ(s.Address.Text(), "21000:50200/12345.67");
  EXPECT_EQ(s.BytesReceived.Text(), "1234567890");
  EXPECT_EQ(s.BytesSent.Text(), "9876543210");
  EXPECT_EQ(s.Duration, "100:00:00:");
}

TEST(DayBuilder, CancelMarksAndFailedEnds) {
  DayBuilder builder(0);
  // Two cancel marks of one session count twice, as the DOS program counted
  // its cancel lines; a session that ends failed counts once.
  const auto cancelled = builder.Open("09:02:23", "28800");
  builder.Cancel(cancelled);
  builder.Cancel(cancelled);
  builder.Close(cancelled, Ended("2:463/68", "0", "0", 43));
  const auto failed = builder.Open("09:10:10", "TCP");
  SessionEnd end = Ended("2:463/69", "0", "0");
  end.failed = true;
  builder.Close(failed, end);
  // Cancelled, its traffic untold: failed, with the bytes unknown.
  const auto untold = builder.Open("09:20:00", "9600");
  builder.Cancel(untold);
  builder.TrafficUnknown(untold, false, "2:463/70");
  const DayLog day = std::move(builder).Finish();
  EXPECT_EQ(day.AbortedSessions, 4);
  ASSERT_EQ(day.Sessions.size(), 3u);
  for (const SessionRecord& s : day.Sessions) EXPECT_EQ(s.Failed, 1) << s.Address.Text();
  // A failed session that moved nothing is no empty call.
  EXPECT_TRUE(day.EmptyCalls.empty());
}

TEST(DayBuilder, EmptyCallsTalliedByTheRawAddressInStartOrder) {
  DayBuilder builder(0);
  std::vector<DayBuilder::SessionId> ids;
  for (int k = 0; k < 6; ++k) ids.push_back(builder.Open("10:00:00", "TCP"));
  // Ended out of their order, as the sessions of several processes end.
  builder.Close(ids[5], Ended("2:5020/999", "0", "0"));
  builder.Close(ids[4], Ended("2:5020/5", "0", "0"));
  builder.Close(ids[3], Ended("2:5020/5", "1", "0"));      // carried traffic
  builder.Close(ids[2], Ended("2:5020/999.0", "0", "0"));  // the same station, written otherwise
  builder.Close(ids[1], Ended("2:5020/999", "0", "0"));
  // Raw addresses alike in their first 30 characters are one.
  builder.Close(ids[0], Ended("2:5020/1.2@a-very-long-domain-name-one", "0", "0"));
  const auto last = builder.Open("10:00:00", "TCP");
  builder.Close(last, Ended("2:5020/1.2@a-very-long-domain-name-two", "0", "0"));
  const DayLog day = std::move(builder).Finish();
  EXPECT_EQ(day.EmptyCalls, (std::vector<EmptyCall>{{"2:5020/1.2@a-very-long-domain-", 2},
                                                    {"2:5020/999", 2},
                                                    {"2:5020/999.0", 1},
                                                    {"2:5020/5", 1}}));
}

TEST(DayBuilder, NoSessionOrEmptyCallIsLostOnABusyDay) {
  // More than the DOS program's tables held: 300 sessions, 30 addresses.
  DayBuilder builder(0);
  for (int i = 0; i < 320; ++i) {
    const std::string raw = "2:5020/" + std::to_string(i % 40);
    builder.Close(builder.Open("10:00:10", "9600"), Ended(raw.c_str(), "0", "0", 10));
  }
  const DayLog day = std::move(builder).Finish();
  EXPECT_EQ(day.IncomingSessions, 320);
  EXPECT_EQ(day.Sessions.size(), 320u);
  ASSERT_EQ(day.EmptyCalls.size(), 40u);
  for (const EmptyCall& call : day.EmptyCalls) EXPECT_EQ(call.Count, 8u);
  EXPECT_EQ(day.BusySeconds[20], 3200);
}

// ---------------------------------------------------------- busy half hours

TEST(DayBuilder, EachSessionIsBookedToItsStartsHalfHour) {
  DayBuilder builder(0);
  const struct {
    const char* start;
    int32_t seconds;
  } sessions[] = {
      {"00:10:00", 60},  {"00:29:59", 5},
      {"12:30:00", 30},  {"23:45:00", 3600},  // booked whole into the starting half hour
      {"24:10:00", 600},                      // no such half hour: counted, booked nowhere
  };
  for (const auto& s : sessions) {
    builder.Close(builder.Open(s.start, "9600"), Ended("2:5020/1", "1", "1", s.seconds));
  }
  const DayLog day = std::move(builder).Finish();
  HalfHourSeconds busy{};
  busy[0] = 65;
  busy[25] = 30;
  busy[47] = 3600;
  EXPECT_EQ(day.BusySeconds, busy);
  EXPECT_EQ(day.Count(), 5);
  EXPECT_EQ(day.Sessions[4].DurationSeconds, 600);
  // The graph holds at most a half hour a slot; past the last one the excess
  // is dropped.
  HalfHourSeconds graph = busy;
  graph[47] = 1800;
  EXPECT_EQ(day.BusyGraphSeconds, graph);
}

TEST(DayBuilder, TheGraphMovesAHalfHoursExcessOn) {
  DayBuilder builder(0);
  builder.Close(builder.Open("10:00:01", "TCP"), Ended("2:5020/6", "0", "10", 3900));
  builder.Close(builder.Open("10:40:00", "TCP"), Ended("2:5020/7", "0", "10", 100));
  const DayLog day = std::move(builder).Finish();
  EXPECT_EQ(day.BusySeconds[20], 3900);
  EXPECT_EQ(day.BusySeconds[21], 100);
  EXPECT_EQ(day.BusyGraphSeconds[20], 1800);
  EXPECT_EQ(day.BusyGraphSeconds[21], 1800);
  EXPECT_EQ(day.BusyGraphSeconds[22], 400);
}

// --------------------------------------------------------------- lost time

TEST(DayBuilder, LostTimeIsRoundedHalfToEven) {
  const struct {
    const char* name;
    std::vector<int64_t> seconds;
    int32_t lost_minutes;
  } cases[] = {
      {"no failed calls", {}, 0},
      {"90 seconds in three calls round to the even 2", {20, 40, 30}, 2},
      {"150 seconds round to the even 2", {150}, 2},
      {"30 seconds round to the even 0", {30}, 0},
      {"31 seconds round up", {31}, 1},
      {"a call that cost nothing still counts", {0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DayBuilder builder(900);
    for (const int64_t s : c.seconds) builder.FailedCall(s);
    const DayLog day = std::move(builder).Finish();
    EXPECT_EQ(day.FailedCalls, c.seconds.size());
    EXPECT_EQ(day.LostTime, c.lost_minutes);
    EXPECT_EQ(day.WorkMinutes, 900 - c.lost_minutes);
  }
}

TEST(DurationText, Cases) {
  const struct {
    int32_t seconds;
    const char* text;
  } cases[] = {{0, "0:00:00"}, {59, "0:00:59"}, {3723, "1:02:03"}, {36000, "10:00:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(DurationText(c.seconds), c.text);
  }
}

// ------------------------------------------------------------ the merged day

// A session named by a label: "T3" is a session of the first log, from
// 1:1/3.0, "B2" one of the second, from 2:2/2.0.
SessionRecord At(const char* start, const std::string& label) {
  SessionRecord s = Record("0:0/0.0", "1", "1", start, "0:00:01", 1, 0, "TCP", 0);
  s.Address = label[0] == 'T' ? FtnAddress(1, 1, std::stoi(label.substr(1)), 0)
                              : FtnAddress(2, 2, std::stoi(label.substr(1)), 0);
  return s;
}

std::vector<std::string> LabelsOf(const DayLog& day) {
  std::vector<std::string> labels;
  for (const SessionRecord& s : day.Sessions) {
    std::string label(1, s.Address.Zone() == 1 ? 'T' : 'B');
    label += std::to_string(s.Address.Node());
    labels.push_back(std::move(label));
  }
  return labels;
}

DayLog SessionsAt(const std::vector<std::pair<const char*, const char*>>& starts) {
  DayLog day;
  for (const auto& [start, address] : starts) day.Sessions.push_back(At(start, address));
  day.IncomingSessions = static_cast<uint16_t>(starts.size());
  return day;
}

TEST(MergeDays, SessionsInTheOrderOfTheWorkingDay) {
  // clang-format off
  const struct {
    const char* name;
    int first_hour;
    std::vector<std::pair<const char*, const char*>> first, second;
    std::vector<std::string> order;
  } cases[] = {
      {"a day from the evening before", 20,
       {{"20:30:00", "T1"}, {"23:50:00", "T2"}, {"00:10:00", "T3"}, {"06:00:00", "T4"}},
       {{"21:00:00", "B1"}, {"00:05:00", "B2"}, {"05:59:59", "B3"}},
       {"T1", "B1", "T2", "B2", "T3", "B3", "T4"}},
      {"a day from the working start hour", 8,
       {{"08:15:00", "T1"}, {"13:02:10", "T2"}, {"22:05:31", "T3"}, {"00:10:20", "T4"}, {"07:30:05", "T5"}},
       {{"09:00:00", "B1"}, {"23:59:57", "B2"}, {"03:00:00", "B3"}},
       {"T1", "B1", "T2", "T3", "B2", "T4", "B3", "T5"}},
      {"equal times: the first day's sessions first", 8,
       {{"10:00:00", "T1"}, {"10:00:00", "T2"}}, {{"09:59:59", "B1"}, {"10:00:00", "B2"}},
       {"B1", "T1", "T2", "B2"}},
      {"more than a day: where a log's time goes back the next day begins", 8,
       {{"09:00:00", "T1"}, {"23:00:00", "T2"}, {"09:30:00", "T3"}},
       {{"09:15:00", "B1"}, {"09:10:00", "B2"}},
       {"T1", "B1", "T2", "B2", "T3"}},
      {"a step back of seconds is the order the lines were written in", 8,
       {{"10:00:04", "T1"}, {"11:00:00", "T2"}}, {{"10:00:05", "B1"}, {"10:00:03", "B2"}},
       {"T1", "B1", "B2", "T2"}},
      {"a start time that cannot be read keeps its place", 8,
       {{"10:00:00", "T1"}, {"", "T2"}, {"12:00:00", "T3"}}, {{"11:00:00", "B1"}},
       {"T1", "T2", "B1", "T3"}},
      {"a day without sessions", 8, {}, {{"11:00:00", "B1"}, {"09:00:00", "B2"}}, {"B1", "B2"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DayLog day = MergeDays(SessionsAt(c.first), SessionsAt(c.second), c.first_hour);
    EXPECT_EQ(LabelsOf(day), c.order);
    EXPECT_EQ(day.Count(), static_cast<int>(c.order.size()));
  }
}

TEST(MergeDays, TheFiguresOfBothDays) {
  DayLog first = SessionsAt({{"09:00:00", "T1"}, {"10:00:00", "T2"}});
  first.IncomingSessions = 1;
  first.OutgoingSessions = 1;
  first.AbortedSessions = 1;
  first.BusySeconds[20] = 1000;
  first.BusySeconds[47] = 100;
  first.BusyGraphSeconds = first.BusySeconds;
  first.EmptyCalls = {{"2:5020/999.1", 1}, {"2:5020/5", 2}};
  first.FailedCalls = 3;
  first.LostTime = 4;
  first.WorkMinutes = 896;
  DayLog second = SessionsAt({{"09:30:00", "B1"}});
  second.AbortedSessions = 2;
  second.BusySeconds[20] = 1000;
  second.BusySeconds[21] = 5;
  second.BusyGraphSeconds = second.BusySeconds;
  second.EmptyCalls = {{"2:5020/5", 1}, {"2:5020/201", 2}};
  second.FailedCalls = 2;
  second.LostTime = 3;
  second.WorkMinutes = 897;

  DayLog expected;
  expected.Sessions = {first.Sessions[0], second.Sessions[0], first.Sessions[1]};
  expected.IncomingSessions = 2;
  expected.OutgoingSessions = 1;
  expected.AbortedSessions = 3;
  expected.BusySeconds[20] = 2000;
  expected.BusySeconds[21] = 5;
  expected.BusySeconds[47] = 100;
  // The graph of the sum: the half hour's excess moves on.
  expected.BusyGraphSeconds[20] = 1800;
  expected.BusyGraphSeconds[21] = 205;
  expected.BusyGraphSeconds[47] = 100;
  expected.EmptyCalls = {{"2:5020/999.1", 1}, {"2:5020/5", 3}, {"2:5020/201", 2}};
  expected.FailedCalls = 5;
  expected.LostTime = 7;
  expected.WorkMinutes = 893;  // 900 less both lost times
  EXPECT_EQ(MergeDays(first, second, 8), expected);
}

}  // namespace
}  // namespace qv

// ------------------------------------------------------ sessions left out

namespace qv {
namespace {

// A day of six sessions of every kind; `skip` names those the log is read
// without, so that leaving them out of the whole day must give the same day
// as never reading them.
DayLog SixSessions(const std::vector<bool>& skip) {
  DayBuilder builder(600);
  const auto kept = [&](size_t k) { return k >= skip.size() || !skip[k]; };
  if (kept(0))
    builder.Close(builder.Open("20:10:00", "TCP", 22, 12), Ended("2:5020/1", "100", "5", 70));
  if (kept(1))
    builder.Close(builder.Open("21:40:00", "TCP", 22, 12), Ended("2:5020/2", "0", "0", 9));
  if (kept(2)) {
    const auto broken = builder.Open("21:45:00", "TCP", 22, 12);
    SessionEnd end = Ended("2:5020/3", "10", "0", 30);
    end.failed = true;
    builder.Close(broken, end);
  }
  if (kept(3)) builder.ConnectFailed(builder.Open("23:00:00", "TCP", 22, 12), true);
  if (kept(4)) builder.TrafficUnknown(builder.Open("23:50:00", "TCP", 22, 12), false, "2:5020/4");
  if (kept(5))
    builder.Close(builder.Open("07:00:00", "TCP", 23, 12), Ended("2:5020/2", "0", "0", 5));
  builder.FailedCall(90);
  return std::move(builder).Finish();
}

TEST(LeaveOutSessions, TheDayAsIfTheLogHadNotHeldThem) {
  const std::vector<std::vector<bool>> cases = {
      {},                                        // nothing left out
      {true},                                    // a whole session
      {false, true},                             // one of two empty calls of an address
      {false, true, false, false, false, true},  // both: the address leaves the tally
      {false, false, true},                      // an aborted one
      {false, false, false, true, true},         // a failed connect, one with its traffic untold
      {true, true, true, true, true, true},      // all of them: the failed calls stay
  };
  const DayLog whole = SixSessions({});
  for (const std::vector<bool>& skip : cases) {
    SCOPED_TRACE(::testing::PrintToString(skip));
    EXPECT_EQ(LeaveOutSessions(whole, skip), SixSessions(skip));
  }
}

TEST(DayBuilder, ASessionKeepsTheDayOfItsLine) {
  DayBuilder builder(600);
  builder.Open("23:59:00", "TCP", 31, 12);
  builder.Open("00:01:00", "TCP", 1, 1);
  builder.Open("00:02:00", "TCP", 0, 0);    // a line without a date
  builder.Open("00:03:00", "TCP", 32, 13);  // no calendar day: none kept
  const DayLog day = std::move(builder).Finish();
  const std::pair<int, int> days[] = {{31, 12}, {1, 1}, {0, 0}, {0, 0}};
  for (size_t k = 0; k < day.Sessions.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(day.Sessions[k].StartDay, days[k].first);
    EXPECT_EQ(day.Sessions[k].StartMonth, days[k].second);
  }
}

}  // namespace
}  // namespace qv
