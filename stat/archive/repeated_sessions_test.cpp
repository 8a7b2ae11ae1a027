#include "stat/archive/repeated_sessions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "stat/log/day_builder.h"
#include "stat/log/day_log_test_support.h"

namespace qv {
namespace {

struct Start {
  const char* time;
  int day;
  const char* address;
};

DayLog DayOf(const std::vector<Start>& starts) {
  DayBuilder builder(600);
  for (const Start& s : starts) {
    SessionEnd end;
    end.raw_address = s.address;
    end.received = "1000";
    end.sent = "10";
    end.duration = "0:01:00";
    end.seconds = 60;
    builder.Close(builder.Open(s.time, "TCP", s.day, 12), end);
  }
  return std::move(builder).Finish();
}

ArchivedSession Archived(const char* time, int day, const char* address) {
  ArchivedSession s;
  s.Address = FtnAddress::Read(address);
  s.StartTime = time;
  s.Day = Date{2026, 12, static_cast<uint16_t>(day), 0};
  return s;
}

TEST(LeaveOutArchivedSessions, SameDayStartAndAddressOnly) {
  const std::vector<ArchivedSession> block = {Archived("21:00:00", 22, "2:5020/1"),
                                              Archived("22:00:00", 22, "2:5020/2")};
  const struct {
    const char* name;
    std::vector<Start> log;
    std::vector<Start> kept;
  } cases[] = {
      {"the block's session again", {{"21:00:00", 22, "2:5020/1"}, {"07:00:00", 23, "2:5020/1"}},
       {{"07:00:00", 23, "2:5020/1"}}},
      {"the same time a day later", {{"21:00:00", 23, "2:5020/1"}}, {{"21:00:00", 23, "2:5020/1"}}},
      {"another address at that time", {{"22:00:00", 22, "2:5020/3"}}, {{"22:00:00", 22, "2:5020/3"}}},
      {"another second", {{"22:00:01", 22, "2:5020/2"}}, {{"22:00:01", 22, "2:5020/2"}}},
      {"a line without a date is kept", {{"22:00:00", 0, "2:5020/2"}}, {{"22:00:00", 0, "2:5020/2"}}},
      // An archived session stands for one session of the log.
      {"twice in the log, once archived",
       {{"22:00:00", 22, "2:5020/2"}, {"22:00:00", 22, "2:5020/2"}},
       {{"22:00:00", 22, "2:5020/2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DayWithoutRepeats result = LeaveOutArchivedSessions(DayOf(c.log), block);
    EXPECT_EQ(result.day, DayOf(c.kept));
    EXPECT_EQ(result.left_out, c.log.size() - c.kept.size());
  }
}

}  // namespace
}  // namespace qv
