/*
 * Checks the figures of one day: how sessions, stations and failures are counted, how byte counts
 * are read and summed, and what Clear resets. Most cases go through Tally, which feeds a list of
 * sessions to a fresh SessionTally and returns its totals.
 */
#include "stat/archive/session_tally.h"

#include <gtest/gtest.h>

#include "common/ftn_address_test_support.h"

namespace qv {
namespace {

// The byte counts are text, as in the archive, so that SessionBytes is tested along with the
// tally.
struct Session {
  const char* address;
  bool outgoing;
  bool failed;
  const char* received;
  const char* sent;
};

SessionTotals Tally(std::initializer_list<Session> sessions) {
  SessionTally tally;
  for (const Session& s : sessions) {
    tally.Add(AddressOf(s.address), s.outgoing, s.failed, SessionBytes(s.received),
              SessionBytes(s.sent));
  }
  return tally.Totals();
}

TEST(SessionTally, AFailedConnectIsAStationButNoAbortedSession) {
  const SessionTotals t = Tally({{"2:5020/1.0", true, false, "10", "20"},
                                 {"2:5020/1.0", false, true, "5", "?"},  // cut off
                                 {"- Connect failed -", true, true, "0", "0"},
                                 {"- Connect failed -", true, true, "0", "0"},
                                 {"2:5020/2.0", false, false, "?", "7"}});
  EXPECT_EQ(t.Sessions, 5);
  EXPECT_EQ(t.Outgoing, 3);
  EXPECT_EQ(t.Incoming, 2);
  EXPECT_EQ(t.Aborted, 1);
  EXPECT_EQ(t.SessionsFailed, 3);
  EXPECT_EQ(t.Stations, 3);  // both failed connects are one station
  EXPECT_EQ(t.StationsReached, 2);
  EXPECT_EQ(t.BytesReceived, 15);  // "?" counts nothing
  EXPECT_EQ(t.BytesSent, 27);
}

// The byte sums are the report's: a count that is no 32-bit number adds
// nothing, and the sum wraps in 32 bits.
TEST(SessionTally, ByteCountsAsTheReportReadsAndSumsThem) {
  // 2000000000 + 147483647 is the largest 32-bit number; one more wraps to the smallest. That one
  // is written -2147483647 - 1 because 2147483648 does not fit an int before the minus applies.
  const struct {
    const char* name;
    const char* first;
    const char* second;
    int32_t sum;
  } cases[] = {
      {"plain", "2000000000", "147483647", 2147483647},
      {"wraps past 32 bits", "2000000000", "147483648", -2147483647 - 1},
      {"too big for 32 bits", "2147483648", "1", 1},
      {"ten digits", "9999999999", "2", 2},
      {"not told", "?", "3", 3},
      {"spoilt", "12x", "3", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SessionTotals t = Tally(
        {{"2:5020/1.0", false, false, c.first, "0"}, {"2:5020/2.0", false, false, c.second, "0"}});
    EXPECT_EQ(t.BytesReceived, c.sum);
  }
}

TEST(SessionTally, ClearStartsADayAfresh) {
  SessionTally tally;
  tally.Add(AddressOf("2:5020/1.0"), false, false, 1, 1);
  tally.Clear();
  // The same address as before Clear: if its old slot still counted as held, the set would report
  // it as known and Stations would stay 0.
  tally.Add(AddressOf("2:5020/1.0"), true, false, 2, 3);
  const SessionTotals t = tally.Totals();
  EXPECT_EQ(t.Sessions, 1);
  EXPECT_EQ(t.Stations, 1);  // the address is new again on the next day
  EXPECT_EQ(t.BytesReceived, 2);
}

}  // namespace
}  // namespace qv
