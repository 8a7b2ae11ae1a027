#include "platform/dry_run.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/fake_platform.h"
#include "platform/replace_file.h"

namespace qv {
namespace {

std::string ReadAll(FileSystem& files, const std::string& path) {
  auto opened = files.OpenRead(path);
  if (!opened) return "<none>";
  std::unique_ptr<InputFile> file = std::move(*opened);
  std::string text;
  char block[7];  // small blocks cross the line between the bytes below and the kept ones
  while (const size_t n = file->Read(block, sizeof block)) text.append(block, n);
  return text;
}

class Overlay : public ::testing::Test {
 protected:
  Overlay() {
    below.Put("log.txt", "old line one\r\nold line two\r\n");
    below.Put("state.dat", "12345");
    below.Put("reports/old.txt", "yesterday\r\n");
    below.MakeDirectory("empty");
    before = below.Files();
  }
  void TearDown() override { EXPECT_EQ(below.Files(), before) << "the files below changed"; }

  FakeFileSystem below;
  std::map<std::string, std::string> before;
  MemoryOverlayFileSystem files{below};
};

TEST_F(Overlay, WritesAreReadBackAndNeverReachTheFilesBelow) {
  std::unique_ptr<OutputFile> out = files.Create("new.txt").OrThrow("create", "new.txt");
  out->Write("made here\r\n");
  out->Close();
  EXPECT_EQ(ReadAll(files, "NEW.TXT"), "made here\r\n");  // letter case forgiven
  EXPECT_EQ(files.Size("new.txt").value_or(-1), 11);

  // An append keeps the bytes below and adds its own.
  std::unique_ptr<OutputFile> log = files.OpenAppend("log.txt").OrThrow("append", "log.txt");
  log->Write("new line\r\n");
  EXPECT_EQ(ReadAll(files, "log.txt"), "old line one\r\nold line two\r\nnew line\r\n");
  EXPECT_TRUE(files.Truncate("log.txt", 14));
  EXPECT_EQ(ReadAll(files, ".\\log.txt"), "old line one\r\n");
  EXPECT_TRUE(files.Truncate("log.txt", 16));
  EXPECT_EQ(ReadAll(files, "log.txt"), std::string("old line one\r\n\0\0", 16));

  // A replace as ReplaceFile makes it, then an erase.
  ReplaceFile(files, "state.dat", [](OutputFile& o) { o.Write("678"); });
  EXPECT_EQ(ReadAll(files, "state.dat"), "678");
  EXPECT_FALSE(files.Size("state.dat.$$$"));
  EXPECT_TRUE(files.Erase("state.dat"));
  EXPECT_EQ(ReadAll(files, "state.dat"), "<none>");
  EXPECT_EQ(files.Erase("state.dat").error(), ENOENT);
  EXPECT_EQ(files.LastContent("state.dat"), "678");  // what the run left before it erased it
  EXPECT_EQ(files.LastContent("log.txt"), std::string("old line one\r\n\0\0", 16));
  EXPECT_EQ(files.LastContent("reports/old.txt"), std::nullopt);  // never written
}

TEST_F(Overlay, TheCutOfABigFileBelowIsKeptAsWhereItLies) {
  // As PurgeAFile cuts a log: the rest from an offset, copied into a
  // temporary file that replaces the log.
  std::unique_ptr<InputFile> old_log = files.OpenRead("log.txt").OrThrow("open", "log.txt");
  old_log->Seek(14);
  below.FailOn("read", 1, 5);  // a read of the bytes would fail here
  ReplaceFile(files, "log.txt", [&](OutputFile& out) {
    while (out.CopyFrom(*old_log) > 0) {
    }
  });
  EXPECT_TRUE(below.FaultPending("read"));  // not one byte was read for the copy
  below.FailOn("read", -1, 0);
  EXPECT_EQ(ReadAll(files, "log.txt"), "old line two\r\n");
  std::unique_ptr<OutputFile> log = files.OpenAppend("log.txt").OrThrow("append", "log.txt");
  log->Write("late\r\n");
  EXPECT_EQ(ReadAll(files, "log.txt"), "old line two\r\nlate\r\n");
  EXPECT_EQ(files.LastContent("log.txt"), "old line two\r\nlate\r\n");
}

TEST_F(Overlay, FailsWhereTheHostWould) {
  EXPECT_EQ(files.OpenAppend("missing.txt").error(), ENOENT);
  EXPECT_EQ(files.Create("nofolder/r.txt").error(), ENOENT);
  EXPECT_EQ(files.Create("empty").error(), EISDIR);
  EXPECT_TRUE(files.Create("reports/new.txt"));
  EXPECT_EQ(files.Rename("missing.txt", "x").error(), ENOENT);
  EXPECT_EQ(files.Rename("log.txt", "empty").error(), EISDIR);
  EXPECT_EQ(files.Erase("empty").error(), EISDIR);
  EXPECT_EQ(files.Size("missing.txt").error(), ENOENT);
  EXPECT_EQ(files.Truncate("missing.txt", 0).error(), ENOENT);
}

TEST_F(Overlay, ListsTheFilesAsTheRunLeftThem) {
  ASSERT_TRUE(files.Create("b.set"));
  EXPECT_TRUE(files.Rename("log.txt", "a.set"));
  std::vector<std::string> names;
  for (const DirEntry& entry : files.List("", "*.*").OrThrow("list", "."))
    names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.set", "b.set", "empty", "reports", "state.dat"}));
  EXPECT_EQ(ReadAll(files, "a.set"), "old line one\r\nold line two\r\n");
  names.clear();
  for (const DirEntry& entry : files.List("reports", "*.txt").OrThrow("list", "reports")) {
    names.push_back(entry.name);
  }
  EXPECT_EQ(names, std::vector<std::string>{"old.txt"});
  // A file made here is listed in its folder however the folder is written.
  ASSERT_TRUE(files.Create("reports/new.txt"));
  const struct {
    const char* dir;
    const char* pattern;
    std::vector<std::string> names;
  } listings[] = {
      {"reports/", "*.txt", {"new.txt", "old.txt"}},
      {"REPORTS\\", "*.txt", {"new.txt", "old.txt"}},
      {"./reports", "*.txt", {"new.txt", "old.txt"}},
      {".", "*.set", {"a.set", "b.set"}},
      {".\\", "*.set", {"a.set", "b.set"}},
  };
  for (const auto& listing : listings) {
    SCOPED_TRACE(listing.dir);
    names.clear();
    for (const DirEntry& entry : files.List(listing.dir, listing.pattern).OrThrow("list", "")) {
      names.push_back(entry.name);
    }
    EXPECT_EQ(names, listing.names);
  }
}

// What a path names, as the run would find it: the overlay's own files are
// regular, what it erased is missing, the rest is what it is below.
TEST_F(Overlay, TellsWhatAPathNamesAsTheRunWouldFindIt) {
  below.MakeDevice("fifo");
  before = below.Files();
  (void)files.Create("made.txt").OrThrow("create", "made.txt");
  ASSERT_TRUE(files.Erase("state.dat"));
  ASSERT_TRUE(files.Erase("reports/old.txt"));
  ASSERT_TRUE(files.Rename("made.txt", "reports/old.txt"));
  const struct {
    const char* path;
    FileKind kind;
  } cases[] = {
      {"log.txt", FileKind::kRegular},  {"reports/old.txt", FileKind::kRegular},
      {"made.txt", FileKind::kMissing}, {"state.dat", FileKind::kMissing},
      {"empty", FileKind::kDirectory},  {"fifo", FileKind::kOther},
      {"nowhere", FileKind::kMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const IoResult<FileTarget> target = files.Target(c.path);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->kind, c.kind);
  }
}

TEST_F(Overlay, AFileItKeepsIsNoFolder) {
  EXPECT_TRUE(files.CheckFolder("empty"));
#if defined(_WIN32)
  EXPECT_EQ(files.CheckFolder("log.txt").error(), 267);  // ERROR_DIRECTORY, as the host answers
#else
  EXPECT_EQ(files.CheckFolder("log.txt").error(), ENOTDIR);
#endif
  EXPECT_EQ(files.CheckFolder("nowhere").error(), ENOENT);
  (void)files.Create("made").OrThrow("create", "made");
  EXPECT_EQ(files.CheckFolder("made").error(), ENOTDIR);
}

TEST(ListingProcesses, ListsEachCommandAndStartsNothing) {
  FakeProcesses host;
  RecordingTerminal terminal;
  Console console(terminal);
  ListingProcesses programs(host);
  const ProgramResult result = programs.Run(
      "/usr/bin/poster", {"TEXT", "r.txt", "SUBJECT", "Daily statistics", ""}, console);
  programs.RunWithTail("C:\\FE\\feutil.exe", "post r.txt -Subj \"A b\"", console);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(programs.Commands(), (std::vector<std::string>{
                                     "/usr/bin/poster TEXT r.txt SUBJECT \"Daily statistics\" \"\"",
                                     "C:\\FE\\feutil.exe post r.txt -Subj \"A b\""}));
  EXPECT_EQ(terminal.text, "");
  // One the host could not start fails as in a real run, and is listed too.
  host.start_errors["/no/poster"] = 2;
  const ProgramResult missing = programs.Run("/no/poster", {"r.txt"}, console);
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.start_error, 2);
  EXPECT_EQ(programs.Commands().back(), "/no/poster r.txt");
  // A quoted argument that ends in a backslash reads back as it was given.
  const std::vector<std::string> args = {"C:\\Program Files\\", "say \"hi\\\""};
  programs.Run("C:\\FE\\feutil.exe", args, console);
  EXPECT_EQ(programs.Commands().back(),
            "C:\\FE\\feutil.exe \"C:\\Program Files\\\\\" \"say \\\"hi\\\\\\\"\"");
  EXPECT_EQ(SplitCommandTail(programs.Commands().back()),
            (std::vector<std::string>{"C:\\FE\\feutil.exe", args[0], args[1]}));
}

}  // namespace
}  // namespace qv
