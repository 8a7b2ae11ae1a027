/*
 * Checks the sums by station over a range of working days, read from an archive in parts by one or
 * more workers. The first test compares a small archive of edge cases with totals written out by
 * hand. The second builds a long archive with damaged blocks and compares the summary with a plain
 * sum over the sessions of an ordinary read. In both, the number of workers and the size of the
 * parts must not change the result.
 */
#include "stat/archive/station_summary.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/ftn_address_test_support.h"
#include "platform/fake_platform.h"
#include "stat/archive/archive_blocks_test_support.h"

namespace qv {

// Lets a failed comparison print the totals readably. GoogleTest finds it by the namespace of its
// argument, so it has to stand in qv itself and not in the unnamed namespace below.
void PrintTo(const StationTotals& s, std::ostream* out) {
  *out << "{" << s.Address.Text() << ": in " << s.Incoming << ", out " << s.Outgoing << ", bytes "
       << s.BytesReceived << "/" << s.BytesSent << ", aborted " << s.Aborted << ", failed calls "
       << (s.FailedCalls ? std::to_string(*s.FailedCalls) : "none") << ", " << s.FirstDay.Day << "/"
       << s.FirstDay.Month << " to " << s.LastDay.Day << "/" << s.LastDay.Month << "}";
}

namespace {

using testing::Block;
using testing::Lines;
using testing::Rec;

constexpr const char* kArchive = "archive.log";

Date Dec(int day) { return Date{2026, 12, static_cast<uint16_t>(day), DayOfWeekOf(2026, 12, day)}; }

// Records which day blocks were reported and the line of each problem, so a test can check the
// reading itself apart from the sums.
struct Days : HistoryVisitor {
  std::vector<Date> days;
  std::vector<int64_t> problems;
  void Day(const ArchivedDay& day) override { days.push_back(day.Day); }
  void Problem(int64_t line, std::string_view) override { problems.push_back(line); }
};

// Work_Time from 08:00. The 16/12 block takes in the evening of the 15th,
// and holds an aborted session, a point, calls that never connected and a
// count past 32 bits; a block that does not read is left out with its
// sessions.
std::string EdgeArchive() {
  return Block("15/12/2026", {{"2:5020/1.0", "1000", "100", "10:00:00", "0:01:00", true}}) +
         Block("16/12/2026", {{"2:5020/1.0", "500", "50", "21:00:00", "0:01:00", true},
                              {"2:5020/1.0", "200", "20", "09:00:00"},
                              {"2:5020/2.0", "?", "7", "10:00:00", "0:00:10", false, true},
                              {"2:5020/2.5", "5", "6", "11:00:00"},
                              {"- Connect failed -", "0", "0", "12:00:00", "0:00:00", false, true},
                              {"- Connect failed -", "0", "0", "12:30:00", "0:00:00", true, true},
                              {"2:5020/10.0", "1", "1", "13:00:00"}}) +
         Block("16/12/2026", {{"2:5020/9.0", "12x4", "1"}}) +
         Block("17/12/2026", {{"2:5020/2.0", "3000000000", "1", "10:00:00", "0:10:00", true},
                              {"2:5020/2.5", "5", "6", "11:00:00"}}) +
         Block("18/12/2026", {{"2:5020/3.0", "1", "1"}});
}

TEST(StationSummary, AddsUpEachStationOfTheRangeOfWorkingDays) {
  // Only the blocks of the 16th and 17th count. For 2:5020/1.0 that gives 500 + 200 = 700 bytes
  // received, without the 1000 of the 15th's block. For 2:5020/2.0 the "?" adds nothing to
  // 3000000000, and its failed session is an aborted one, not a failed call. 2:5020/10.0 stands
  // after 2:5020/2.5 because nodes sort as numbers; as text it would come before 2:5020/2.0.
  const std::vector<StationTotals> want = {
      // The evening of the 15th comes with the working day of the 16th.
      {AddressOf("2:5020/1.0"), 1, 1, 700, 70, 0, std::nullopt, Dec(15), Dec(16)},
      {AddressOf("2:5020/2.0"), 1, 1, 3000000000, 8, 1, std::nullopt, Dec(16), Dec(17)},
      {AddressOf("2:5020/2.5"), 2, 0, 10, 12, 0, std::nullopt, Dec(16), Dec(17)},
      {AddressOf("2:5020/10.0"), 1, 0, 1, 1, 0, std::nullopt, Dec(16), Dec(16)},
      {FtnAddress::ConnectFailed(), 1, 1, 0, 0, 0, 2, Dec(16), Dec(16)},
  };
  FakeFileSystem files;
  files.Put(kArchive, EdgeArchive());
  for (const unsigned workers : {1u, 3u}) {
    for (const int64_t part : {int64_t{0}, int64_t{90}}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, parts of " + std::to_string(part));
      HistoryOptions options;
      options.Workers = workers;
      options.PartBytes = part;
      options.WorkStartHour = 8;
      StationSummary summary(DateRange{Dec(16), Dec(17)});
      Days days;
      SummarizeArchiveSessions(files, kArchive, days, summary, options);
      EXPECT_EQ(summary.Stations(), want);
      // The days outside the range are reported too: the summary drops their sessions in its own
      // Add, and the reading does not know the range. The spoilt second block of the 16th appears
      // only as the one problem.
      EXPECT_EQ(days.days, (std::vector<Date>{Dec(15), Dec(16), Dec(17), Dec(18)}));
      EXPECT_EQ(days.problems.size(), 1u);
    }
  }
}

// The sessions as --sessions streams them, summed by station here the
// plain way: the summary read in parts must come to the same.
struct SessionSums : HistoryVisitor {
  DateRange range;
  std::map<std::string, StationTotals> stations;
  void Day(const ArchivedDay&) override {}
  void Session(const ArchivedDay& day, const ArchivedSession& s) override {
    // Goes by the day of the block, not the session's own day, as the summary does; an evening
    // session would otherwise fall out at the start of the range.
    if (!range.Holds(day.Day)) return;
    const auto [at, added] = stations.try_emplace(s.Address.Text());
    StationTotals& t = at->second;
    // A new entry starts with zero sums and no failed calls. Its first day is set only here, which
    // is right as long as the sessions come in time order.
    if (added) {
      t.Address = s.Address;
      t.FirstDay = s.Day;
    }
    ++(s.Outgoing ? t.Outgoing : t.Incoming);
    t.BytesReceived += s.BytesReceived.value_or(0);
    t.BytesSent += s.BytesSent.value_or(0);
    t.Aborted += s.Failed && s.Address.Connected() ? 1 : 0;
    if (!s.Address.Connected()) t.FailedCalls = t.FailedCalls.value_or(0) + 1;
    t.LastDay = s.Day;  // the archive is in time order here
  }
  void Problem(int64_t, std::string_view) override {}
};

TEST(StationSummary, ReadInPartsItComesToTheSumsOfTheSessions) {
  std::string archive = "tail of a cut block\r\nFALSE\r\n";
  const std::vector<std::string> addresses = {"2:5020/1.0", "2:5020/1.3", "1:100/7.0",
                                              "- Connect failed -", "2:5030/15.0"};
  // Counting 28 days to a month keeps each date valid, February's too, and the dates rising: k = 0
  // is 1/1/2026, k = 28 is 1/2/2026 and k = 149 is 10/6/2026.
  for (int k = 0; k < 150; ++k) {
    const std::string date =
        std::to_string(k % 28 + 1) + "/" + std::to_string(k / 28 + 1) + "/2026";
    std::vector<Rec> records;
    for (int s = 0; s <= k % 6; ++s) {
      // Blocks hold one to six sessions, and the first address moves on by two places from block
      // to block, as 7 % 5 = 2. In a block of six the last session has the address of the first.
      const std::string& address = addresses[static_cast<size_t>(k * 7 + s) % addresses.size()];
      const bool failed = address[0] == '-' || (k + s) % 9 == 0;
      records.push_back({address, s % 4 == 1 ? "?" : std::to_string(k * 100 + s),
                         std::to_string(k + s), std::to_string(10 + s) + ":00:00", "0:01:00",
                         (k + s) % 2 == 0, failed});
    }
    std::string block = Block(date, records);
    if (k % 17 == 3) block = block.substr(0, block.size() / 2);  // killed
    // Spoils a figure in blocks 7, 36, 65, 94 and 123. None of them is a halved one (3, 20, 37 and
    // so on), where the text might be gone: rfind would then give npos and replace would throw.
    if (k % 29 == 7) block.replace(block.rfind("2.39"), 4, "2.3.9");
    archive += block;
  }
  FakeFileSystem files;
  files.Put(kArchive, archive);
  // Takes in blocks 19 to 114 of the 150, so there are sessions to leave out on both sides.
  const DateRange range{Date{2026, 1, 20, 0}, Date{2026, 5, 3, 0}};
  SessionSums plain;
  plain.range = range;
  HistoryOptions in_order;
  in_order.Sessions = true;
  ReadArchiveHistory(files, kArchive, plain, in_order);
  std::vector<StationTotals> want;
  for (const auto& [text, totals] : plain.stations) want.push_back(totals);
  // The map is in the order of the address text, which puts the failed connects first; Stations()
  // sorts by number and puts them last.
  std::sort(want.begin(), want.end(), [](const StationTotals& a, const StationTotals& b) {
    return a.Address.Connected() != b.Address.Connected() ? a.Address.Connected()
                                                          : a.Address < b.Address;
  });
  // Makes sure that each address, the failed connects among them, has sessions in the range; the
  // comparison below would otherwise prove less.
  ASSERT_EQ(want.size(), addresses.size());

  // A part of 13 bytes is shorter than a block's header line, and one of 5000 can hold several
  // blocks. The wanted sums are made once, before the loops, so each mix of part size and workers
  // is compared with the same list.
  for (const int64_t part : {int64_t{13}, int64_t{700}, int64_t{5000}}) {
    for (const unsigned workers : {1u, 2u, 5u}) {
      SCOPED_TRACE(std::to_string(part) + " bytes a part, " + std::to_string(workers) + " workers");
      StationSummary summary(range);
      Days days;
      SummarizeArchiveSessions(files, kArchive, days, summary,
                               HistoryOptions{false, workers, part});
      EXPECT_EQ(summary.Stations(), want);
    }
  }
}

}  // namespace
}  // namespace qv
