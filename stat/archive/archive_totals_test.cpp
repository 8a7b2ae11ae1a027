#include "stat/archive/archive_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// A block of 16/12/2026: an outgoing session, an incoming one cut off with
// its sent count untold, a call that never connected.
const std::string kBlock16 =
    "= Sessions archive_v3 : 16/12/2026\r\n"
    "2:5020/1.0\r\nTCP\r\n10\r\n20\r\n10:00:00\r\n0:01:00\r\nTRUE\r\nFALSE\r\n"
    "2:5020/2.0\r\nTCP\r\n5\r\n?\r\n11:00:00\r\n0:00:30\r\nFALSE\r\nTRUE\r\n"
    "- Connect failed -\r\n33600\r\n0\r\n0\r\n12:00:00\r\n0:00:00\r\nTRUE\r\nTRUE\r\n"
    "= Analyze archive : 16/12/2026\r\n3\r\n1.50\r\n2.00\r\n3.00\r\n4\r\n5\r\n6\r\n";
// Its analyse part cut short: a run stopped while it wrote the block.
const std::string kCutShort =
    "= Sessions archive_v3 : 17/12/2026\r\n"
    "2:5020/3.0\r\nTCP\r\n1000\r\n1000\r\n10:00:00\r\n0:01:00\r\nTRUE\r\nFALSE\r\n"
    "= Analyze archive : 17/12/2026\r\n1\r\n";
const std::string kBlock18 =
    "= Sessions archive_v3 : 18/12/2026\r\n"
    "2:5020/1.0\r\nTCP\r\n30\r\n40\r\n09:00:00\r\n0:02:00\r\nFALSE\r\nFALSE\r\n"
    "= Analyze archive : 18/12/2026\r\n1\r\n1.50\r\n2.00\r\n3.00\r\n4\r\n5\r\n6\r\n";

TEST(ReadArchiveTotals, SumsTheWholeBlocksAndCountsWhatIsLeftOut) {
  FakeFileSystem files;
  files.Put("archive.log", kBlock16 + kCutShort + kBlock18);
  std::vector<std::pair<int64_t, std::string>> named;
  const ArchiveTotals t = ReadArchiveTotals(
      files, "archive.log",
      [&](int64_t line, std::string_view what) { named.emplace_back(line, std::string(what)); });
  EXPECT_EQ(t.Days, 2);
  EXPECT_EQ(t.First, (Date{2026, 12, 16, 3}));
  ASSERT_TRUE(t.Latest.has_value());
  EXPECT_EQ(t.Latest->Day, (Date{2026, 12, 18, 5}));
  EXPECT_EQ(t.Sessions, 4);
  EXPECT_EQ(t.Incoming, 2);
  EXPECT_EQ(t.Outgoing, 2);
  EXPECT_EQ(t.Aborted, 1);         // the failed connect is none
  EXPECT_EQ(t.SessionsFailed, 2);  // it is failed all the same
  EXPECT_EQ(t.BytesReceived, 45);  // the cut-short block adds nothing
  EXPECT_EQ(t.BytesSent, 60);      // "?" adds nothing
  EXPECT_EQ(t.LeftOut, 1);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].first, 34);  // the cut-short block's header
}

TEST(ReadArchiveTotals, AnArchiveWithoutAWholeBlockHasNoDay) {
  FakeFileSystem files;
  files.Put("archive.log", "");
  const ArchiveTotals t = ReadArchiveTotals(files, "archive.log", nullptr);
  EXPECT_EQ(t.Days, 0);
  EXPECT_FALSE(t.Latest.has_value());
  EXPECT_EQ(t.Sessions, 0);
  EXPECT_EQ(t.LeftOut, 0);
}

}  // namespace
}  // namespace qv
