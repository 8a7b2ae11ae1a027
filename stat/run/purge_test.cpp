/*
 * Runs PurgeAFile over files held by a fake platform and compares the console line and the bytes
 * that remain. The fixture's Cut clears the fake terminal, makes one cut and returns what was
 * shown; the tests then read the file back. The edge under test is equality: with a limit above
 * zero, a file is left alone only while it is below that limit. Tests that loop over cases put the
 * file back each time, since the previous cut has changed it.
 */
#include "stat/run/purge.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "common/journal.h"
#include "platform/fake_platform.h"

namespace qv {
namespace {

// Each line gains CR LF, so one of n characters takes n + 2 bytes; the limits in the tests count
// on it.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

class PurgeTest : public ::testing::Test {
 protected:
  FakePlatform fake;
  SilentJournal journal;

  // When PurgeAFile throws, no text is returned, so the failure test calls it directly.
  std::string Cut(const std::string& name, int32_t limit, CutRule rule = CutRule{}) {
    fake.terminal.text.clear();
    PurgeAFile(fake.platform, journal, name, limit, rule);
    return fake.terminal.text;
  }
};

TEST_F(PurgeTest, KeepsTheNewestLinesBelowTheLimit) {
  // Lines of 8 bytes each, counting CR LF: 40 bytes in all.
  fake.files.Put("logs\\mail.log", Lines({"line-1", "line-2", "line-3", "line-4", "line-5"}));
  // At 17 the newest two lines, 16 bytes, are below the limit and stay; at 16 the same two equal
  // it, so one more goes. At 1 not even one line fits, and an empty file remains.
  const struct {
    int32_t limit;
    std::string kept;
    const char* result;
  } cases[] = {
      {41, Lines({"line-1", "line-2", "line-3", "line-4", "line-5"}), " no need"},
      {40, Lines({"line-2", "line-3", "line-4", "line-5"}), " done"},  // equal to the limit: cut
      {17, Lines({"line-4", "line-5"}), " done"},
      {16, Lines({"line-5"}), " done"},
      {1, "", " done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    fake.files.Put("logs/mail.log", Lines({"line-1", "line-2", "line-3", "line-4", "line-5"}));
    EXPECT_EQ(Cut("logs\\mail.log", c.limit),
              std::string("Cutting log-file \"logs\\mail.log\" . . .") + c.result + "\n");
    EXPECT_EQ(fake.files.Get("logs/mail.log"), c.kept);
    EXPECT_FALSE(fake.files.Has("logs/$$$$$$$.$$$"));
  }
}

TEST_F(PurgeTest, ABinkdLogCountsItsBareLineEnds) {
  // Lines of 7 bytes with LF: 35 bytes in all. Counted as CR LF lines, the
  // log would keep more than its limit.
  const std::string log = "line-1\nline-2\nline-3\nline-4\nline-5\n";
  // kPlusCrLf takes 8 bytes off for each 7-byte line dropped: 35, 27, 19, so it stops after two
  // lines. kAsStored goes 35, 28, 21, 14 and drops three.
  const struct {
    LineCount count;
    std::string kept;
  } cases[] = {
      {LineCount::kAsStored, "line-4\nline-5\n"},          // 14 bytes, below 20
      {LineCount::kPlusCrLf, "line-3\nline-4\nline-5\n"},  // 35 - 16 counted: 21 kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.count));
    fake.files.Put("binkd.log", log);
    Cut("binkd.log", 20, CutRule{c.count});
    EXPECT_EQ(fake.files.Get("binkd.log"), c.kept);
  }
}

TEST_F(PurgeTest, ALogOfRecordsLosesWholeRecords) {
  // Five records of 28 bytes, each holding a line end a cut by lines would
  // take for the end of one; `torn` is the start of a record being written.
  std::string records;
  for (char k = 'A'; k <= 'E'; ++k) records += std::string(13, k) + "\n" + std::string(14, k);
  const auto kept = [&](char from) { return records.substr(static_cast<size_t>(from - 'A') * 28); };
  const std::string torn(10, 'F');
  const CutRule rule{LineCount::kWholeRecords, false, 28};
  // Torn bytes count toward the size: under a limit of 40, E and the torn part are 38 bytes and
  // stay, while D would make 66. Under a limit of 1 the 10 torn bytes stay although they exceed
  // it.
  const struct {
    const char* name;
    bool with_torn;
    int32_t limit;
    std::string kept;
  } cases[] = {
      {"below the limit", false, 141, records},
      {"equal to the limit: the oldest goes", false, 140, kept('B')},
      {"the fewest records go", false, 57, kept('D')},
      {"one record left", false, 56, kept('E')},
      {"every record goes", false, 1, ""},
      {"the torn record stays with the newest", true, 40, kept('E') + torn},
      {"the torn record stays when every whole one goes", true, 1, torn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.files.Put("binkd.sts", c.with_torn ? records + torn : records);
    Cut("binkd.sts", c.limit, rule);
    EXPECT_EQ(fake.files.Get("binkd.sts"), c.kept);
  }
}

TEST_F(PurgeTest, MissingFileFails) {
  EXPECT_EQ(Cut("none.log", 100), "Cutting log-file \"none.log\" . . . failed\n");
  EXPECT_FALSE(fake.files.Has("none.log"));
}

TEST_F(PurgeTest, LimitOfZeroOrLessCutsNothing) {
  const std::string log = Lines({"a", "b", "c"});
  for (int32_t limit : {0, -5}) {
    fake.files.Put("t.log", log);
    const std::string shown = Cut("t.log", limit);
    EXPECT_EQ(shown.rfind("Cutting log-file \"t.log\" . . . skipped\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("0 or less"), std::string::npos) << shown;
    EXPECT_EQ(fake.files.Get("t.log"), log);
  }
}

TEST_F(PurgeTest, LongLinesAreKeptWhole) {
  const std::string long_line(600, 'x');
  // 5 + 602 + 5 bytes: the long line counts whole, and is copied whole.
  fake.files.Put("t.log", Lines({"old", long_line, "new"}));
  // 612 bytes lose "old" and become 607, below 610. With 10 the 602-byte line has to go too,
  // leaving 5.
  Cut("t.log", 610);
  EXPECT_EQ(fake.files.Get("t.log"), Lines({long_line, "new"}));
  fake.files.Put("t.log", Lines({"old", long_line, "new"}));
  Cut("t.log", 10);
  EXPECT_EQ(fake.files.Get("t.log"), Lines({"new"}));
}

TEST_F(PurgeTest, ArchiveKeepsItsNewestDayBlock) {
  std::string old_day = Lines({"= Sessions archive_v3 : 1/3/2026", "= Analyze archive : 1/3/2026"});
  std::string new_day =
      Lines({"= Sessions archive_v3 : 2/3/2026", "2:5020/1.0", "28800", "10", "20", "10:00:00",
             "0:01:00", "TRUE", "FALSE", "= Analyze archive : 2/3/2026", "1", "0.00", "0.00",
             "0.00", "0", "0", "0"});
  // The newest block alone is bigger than the limit: a log cut would leave a
  // tail without any block header.
  fake.files.Put("archive.log", old_day + new_day);
  Cut("archive.log", 50, kArchiveCut);
  EXPECT_EQ(fake.files.Get("archive.log"), new_day);

  fake.files.Put("archive.log", old_day + new_day);
  // The same file under the plain rule loses its headers with the older lines, which shows that
  // the block above survives because of kArchiveCut.
  Cut("archive.log", 50, CutRule{});
  EXPECT_EQ(fake.files.Get("archive.log").find("Sessions archive"), std::string::npos);
}

TEST_F(PurgeTest, StaleTemporaryFileIsReplaced) {
  fake.files.Put("$$$$$$$.$$$", "left over from a killed run\r\n");
  fake.files.Put("t.log", Lines({"a", "b"}));
  Cut("t.log", 4);
  EXPECT_EQ(fake.files.Get("t.log"), Lines({"b"}));
  EXPECT_FALSE(fake.files.Has("$$$$$$$.$$$"));
}

TEST_F(PurgeTest, FailedReplaceLeavesTheFileWhole) {
  const std::string log = Lines({"a", "b", "c"});
  // Each step of writing the replacement fails in turn. A finished cut would leave just "c", 3
  // bytes below the limit of 4, so an unchanged log proves that the old file is still in place.
  for (const char* operation : {"write", "sync", "close", "rename"}) {
    SCOPED_TRACE(operation);
    fake.files.Put("t.log", log);
    fake.files.FailOn(operation, 1, ENOSPC);
    EXPECT_THROW(PurgeAFile(fake.platform, journal, "t.log", 4), IoFailure);
    EXPECT_EQ(fake.files.Get("t.log"), log);
    EXPECT_FALSE(fake.files.Has("$$$$$$$.$$$"));
  }
}

}  // namespace
}  // namespace qv
