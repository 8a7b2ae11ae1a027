/*
 * Checks the atomic replace, of one file and in rounds, against a fake file system. The tests put
 * old files in place, let a replace succeed or make a chosen operation fail, then look at the
 * target's content and at the number of files, which a leftover temporary file would raise.
 * Failing the nth operation of a round also shows the order of its steps.
 */
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace qv {
namespace {

TEST(ReplaceFile, WritesTheNewContent) {
  FakeFileSystem fs;
  // The fake takes either separator and either letter case for one name, so this is the file
  // replaced below; otherwise two files would remain.
  fs.Put("DATA\\Quorvik.$$", "old");
  ReplaceFile(fs, "data/quorvik.$$", [](OutputFile& out) { out.Write("new"); });
  EXPECT_EQ(fs.Get("data/Quorvik.$$"), "new");
  EXPECT_EQ(fs.Files().size(), 1u);  // no temporary file left
}

TEST(ReplaceFile, AFailureLeavesTheTargetAndNoTemporaryFile) {
  const struct {
    const char* operation;
    int nth;
  } cases[] = {{"create", 1}, {"write", 2}, {"sync", 1}, {"close", 1}, {"rename", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    FakeFileSystem fs;
    fs.Put("st/archive.dat", "old content");
    fs.FailOn(c.operation, c.nth, ENOSPC);
    try {
      ReplaceFile(fs, "st/archive.dat", [](OutputFile& out) {
        // Two writes, so that failing the second leaves a temporary file already holding "new ".
        out.Write("new ");
        out.Write("content");
      });
      ADD_FAILURE() << "no failure";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.error, ENOSPC);
    }
    EXPECT_EQ(fs.Get("st/archive.dat"), "old content");
    EXPECT_EQ(fs.Files().size(), 1u);
  }
}

TEST(ReplaceFile, TemporaryNameGoesBesideTheTarget) {
  FakeFileSystem fs;
  fs.Put("logs/t-mail.log", "old");
  fs.Put("logs/other", "x");
  std::vector<std::string> seen;
  ReplaceFile(
      fs, "logs\\t-mail.log",
      [&](OutputFile& out) {
        // Listed from inside the writer, while the temporary file stands beside the target.
        for (const auto& [name, content] : fs.Files()) seen.push_back(name);
        out.Write("cut");
      },
      "$$$$$$$.$$$");
  EXPECT_EQ(seen, (std::vector<std::string>{"logs/$$$$$$$.$$$", "logs/other", "logs/t-mail.log"}));
  EXPECT_EQ(fs.Get("logs/t-mail.log"), "cut");
  EXPECT_FALSE(fs.Has("logs/$$$$$$$.$$$"));
}

TEST(ReplaceFile, ReadOnlyTargetIsKept) {
  FakeFileSystem fs;
  fs.Put("quorvik.ini", "old");
  fs.MakeReadOnly("quorvik.ini");
  EXPECT_THROW(ReplaceFile(fs, "quorvik.ini", [](OutputFile& out) { out.Write("new"); }),
               IoFailure);
  EXPECT_EQ(fs.Get("quorvik.ini"), "old");
  EXPECT_FALSE(fs.Has("quorvik.ini.$$$"));
}

// The writer may throw a type of its own: the cleanup does not depend on IoFailure, and the
// exception reaches the caller unchanged.
TEST(ReplaceFile, WriterExceptionRemovesTheTemporaryFile) {
  FakeFileSystem fs;
  fs.Put("a.txt", "old");
  struct Stop {};
  EXPECT_THROW(ReplaceFile(fs, "a.txt",
                           [](OutputFile& out) {
                             out.Write("half");
                             throw Stop{};
                           }),
               Stop);
  EXPECT_EQ(fs.Get("a.txt"), "old");
  EXPECT_EQ(fs.Files().size(), 1u);
}

// A round's files are written before any is renamed, and renamed together
// when it ends; each one lands whole or keeps its old content.
TEST(FileReplacer, ReplacesInRoundsAndNamesTheFolders) {
  FakeFileSystem fs;
  fs.Put("www/a.html", "old a");
  FileReplacer replacer(fs, 2);
  replacer.Add("www/a.html", "new a");
  EXPECT_EQ(fs.Get("www/a.html"), "old a");
  EXPECT_EQ(fs.Get("www/a.html.$$$"), "new a");
  replacer.Add("www/b.html", "new b");  // the round is full
  EXPECT_EQ(fs.Get("www/a.html"), "new a");
  EXPECT_EQ(fs.Get("www/b.html"), "new b");
  replacer.Add("other/c.html", "new c");
  EXPECT_FALSE(fs.Has("other/c.html"));
  replacer.Commit();
  EXPECT_EQ(fs.Get("other/c.html"), "new c");
  // www/ took two files and is named once.
  EXPECT_EQ(replacer.Folders(), (std::vector<std::string>{"www/", "other/"}));
  EXPECT_EQ(fs.Files().size(), 3u);  // no temporary file left
}

TEST(FileReplacer, AFailureKeepsTheRoundsOldFilesAndNoTemporaryFile) {
  // When the second sync fails, `renamed` is 0: a round syncs all its files before it renames the
  // first. When the second rename fails, d/3 is already new and stays so.
  const struct {
    const char* operation;
    int nth;
    size_t renamed;  // of the round's two files, before the failure
  } cases[] = {
      {"create", 2, 0}, {"write", 2, 0}, {"sync", 2, 0}, {"close", 1, 0}, {"rename", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    FakeFileSystem fs;
    fs.Put("d/1", "old 1");
    fs.Put("d/2", "old 2");
    fs.Put("d/3", "old 3");
    FileReplacer replacer(fs, 2);
    replacer.Add("d/1", "new 1");
    replacer.Add("d/2", "new 2");  // the first round, in place
    // Set after the first round, so the count starts here: create 2 is the one for d/4, while
    // d/3's temporary file is waiting.
    fs.FailOn(c.operation, c.nth, ENOSPC);
    try {
      replacer.Add("d/3", "new 3");
      replacer.Add("d/4", "new 4");
      ADD_FAILURE() << "no failure";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.error, ENOSPC);
    }
    EXPECT_EQ(fs.Get("d/1"), "new 1");
    EXPECT_EQ(fs.Get("d/2"), "new 2");
    EXPECT_EQ(fs.Get("d/3"), c.renamed > 0 ? "new 3" : "old 3");
    EXPECT_FALSE(fs.Has("d/4"));
    // The replacer is still alive here, so the failed round has removed its temporary files
    // without waiting for the destructor.
    EXPECT_EQ(fs.Files().size(), 3u);
  }
  // A replacer given up on takes its temporary files with it.
  FakeFileSystem fs;
  {
    FileReplacer replacer(fs, 4);
    replacer.Add("d/1", "new 1");
    EXPECT_TRUE(fs.Has("d/1.$$$"));
  }
  // Nothing was committed, so d/1 itself never appeared either.
  EXPECT_TRUE(fs.Files().empty());
}

}  // namespace
}  // namespace qv
