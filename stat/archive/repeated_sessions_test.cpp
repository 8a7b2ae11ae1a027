#include "stat/archive/repeated_sessions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/fake_platform.h"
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
      {"the block's session again",
       {{"21:00:00", 22, "2:5020/1"}, {"07:00:00", 23, "2:5020/1"}},
       {{"07:00:00", 23, "2:5020/1"}}},
      {"the same time a day later", {{"21:00:00", 23, "2:5020/1"}}, {{"21:00:00", 23, "2:5020/1"}}},
      {"another address at that time",
       {{"22:00:00", 22, "2:5020/3"}},
       {{"22:00:00", 22, "2:5020/3"}}},
      {"another second", {{"22:00:01", 22, "2:5020/2"}}, {{"22:00:01", 22, "2:5020/2"}}},
      {"a line without a date is kept",
       {{"22:00:00", 0, "2:5020/2"}},
       {{"22:00:00", 0, "2:5020/2"}}},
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

// A day block of the archive with one session a block, at 10:00 from the
// address given; `padding` sessions of another address make it long.
std::string Block(int day, const std::string& address, int padding = 0) {
  const std::string date = std::to_string(day) + "/12/2026";
  std::string text = "= Sessions archive_v3 : " + date + "\r\n";
  const auto session = [&text](const std::string& from, const char* start) {
    for (const std::string& line :
         {from, std::string("TCP"), std::string("100"), std::string("10"), std::string(start),
          std::string("0:01:00"), std::string("TRUE"), std::string("FALSE")}) {
      text += line + "\r\n";
    }
  };
  for (int i = 0; i < padding; ++i) session("2:5020/9999.0", "09:00:00");
  session(address, "10:00:00");
  text += "= Analyze archive : " + date + "\r\n";
  for (const char* figure : {"1", "0.10", "0.10", "0.00", "1", "1", "0"}) {
    text += std::string(figure) + "\r\n";
  }
  return text;
}

// The block found is the archive's last one before today however far back
// from the end it stands (the end is read in growing tails).
TEST(PreviousBlockSessions, TheLastBlockBeforeTodayWhereverItStands) {
  const std::string old_blocks = Block(10, "2:5020/1.0", 20000) + Block(11, "2:5020/2.0");
  // Blocks of today and later (a clock set back) after it, of about 200 B,
  // 300 kB and 3 MB, put the block behind one, two and three tails.
  const struct {
    const char* name;
    std::string archive;
    const char* address;  // of the block found, "" for none
  } cases[] = {
      {"the last block", old_blocks, "2:5020/2.0"},
      {"today's block behind it", old_blocks + Block(22, "2:5020/3.0"), "2:5020/2.0"},
      {"a long block of today behind it", old_blocks + Block(22, "2:5020/3.0", 5000), "2:5020/2.0"},
      {"longer blocks of later days behind it",
       old_blocks + Block(22, "2:5020/3.0", 25000) + Block(23, "2:5020/4.0", 25000), "2:5020/2.0"},
      {"no block before today", Block(22, "2:5020/3.0", 5000), ""},
      {"no archive", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    if (!c.archive.empty()) fake.files.Put("archive.log", c.archive);
    const std::vector<ArchivedSession> found =
        PreviousBlockSessions(fake.files, "archive.log", Date{2026, 12, 22, 0}, 0);
    if (*c.address == '\0') {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Address, FtnAddress::Read(c.address));
    EXPECT_EQ(found[0].StartTime, "10:00:00");
  }
}

}  // namespace
}  // namespace qv
