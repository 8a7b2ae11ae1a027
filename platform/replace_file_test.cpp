/*
 * Runs ReplaceFile on a fake file system and looks at what is left behind: the target's content
 * and no temporary file. This is checked after success, after failures injected from the create to
 * the rename, and after an exception from the writer itself.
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
  fs.Put("DATA\\Quorvik.$$", "old");
  // Case and separator differ from the stored name, so the single file counted below shows that
  // the existing entry was replaced.
  ReplaceFile(fs, "data/quorvik.$$", [](OutputFile& out) { out.Write("new"); });
  EXPECT_EQ(fs.Get("data/Quorvik.$$"), "new");
  EXPECT_EQ(fs.Files().size(), 1u);  // no temporary file left
}

TEST(ReplaceFile, AFailureLeavesTheTargetAndNoTemporaryFile) {
  const struct {
    const char* operation;
    // The second write fails after "new " went through, so a partly filled temporary file has to
    // be removed.
    int nth;
  } cases[] = {{"create", 1}, {"write", 2}, {"sync", 1}, {"close", 1}, {"rename", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    FakeFileSystem fs;
    fs.Put("st/archive.dat", "old content");
    fs.FailOn(c.operation, c.nth, ENOSPC);
    try {
      ReplaceFile(fs, "st/archive.dat", [](OutputFile& out) {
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
        // Listed from inside the writer, the one moment when the temporary file and the target
        // exist together.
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
  // Any IoFailure will do here; which step refuses is left open.
  EXPECT_THROW(ReplaceFile(fs, "quorvik.ini", [](OutputFile& out) { out.Write("new"); }),
               IoFailure);
  EXPECT_EQ(fs.Get("quorvik.ini"), "old");
  EXPECT_FALSE(fs.Has("quorvik.ini.$$$"));
}

TEST(ReplaceFile, WriterExceptionRemovesTheTemporaryFile) {
  FakeFileSystem fs;
  fs.Put("a.txt", "old");
  // Unrelated to IoFailure, so it shows that the cleanup covers every exception type and passes
  // the original on.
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

}  // namespace
}  // namespace qv
