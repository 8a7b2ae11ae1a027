/*
 * Checks the fakes that unit tests use in place of the real platform: chiefly the in-memory file
 * system, then the scripted programs and the clock. Most file system tests build a small tree with
 * Put, run operations on it and compare contents and error numbers written out in the test. The
 * test of refused names takes its expected values from the host instead: HostScratch lays out the
 * same tree on disk, one table of operations runs against both, and the answers must agree. Faults
 * are planned with FailOn just before the calls they concern, because it counts only later ones.
 * The tests share no fake, so they may run in any order.
 */
#include "platform/fake_platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/host.h"

namespace qv {
namespace {

// A folder's name gets a "/" at its end, so one list of strings also shows which entries are
// folders.
std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name + (e.directory ? "/" : ""));
  return names;
}

TEST(FakeFileSystem, PathsAreNormalisedLikeTheHost) {
  FakeFileSystem fs;
  fs.Put("T-MAIL\\T-MAIL.LOG", "log");
  const char* spellings[] = {"T-MAIL/T-MAIL.LOG", "./t-mail\\t-mail.log", "t-mail//T-Mail.Log"};
  for (const char* path : spellings) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(fs.Has(path));
    EXPECT_EQ(fs.Get(path), "log");
  }
  // Looking a file up under other spellings adds no entry, and the key keeps the spelling of the
  // first Put.
  EXPECT_EQ(fs.Files().size(), 1u);
  EXPECT_EQ(fs.Files().begin()->first, "T-MAIL/T-MAIL.LOG");

  // A new file keeps its name but lands in the existing folder.
  auto out = *fs.Create("t-mail\\New.Txt");
  ASSERT_NE(out, nullptr);
  out->Write("n");
  out->Close();
  EXPECT_TRUE(fs.Files().count("T-MAIL/New.Txt"));
  // Creating a case variant of an existing file rewrites that file.
  out = *fs.Create("t-mail/t-mail.log");
  out->Close();
  // Get also answers "" for a missing file, so this alone would not prove a rewrite. The count
  // does: 1 would mean the log was lost, 3 that the variant became a file of its own.
  EXPECT_EQ(fs.Get("T-MAIL/T-MAIL.LOG"), "");
  EXPECT_EQ(fs.Files().size(), 2u);
}

TEST(FakeFileSystem, ListMatchesWildcardSortedByName) {
  FakeFileSystem fs;
  fs.Put("russian.set", "12345");
  fs.Put("English.SET", "1");
  fs.Put("quorvik.ini", "");
  fs.Put("sub/inner.set", "");
  fs.MakeDirectory("dir.set");
  fs.Put("out/0001.out", "abc");
  fs.MakeDirectory("out/empty");
  // The order is by byte value, not by alphabet: 'E' (69) comes before 'd' (100). Folders must
  // match the pattern too, and sub/inner.set stays out because only the folder's own entries are
  // listed.
  EXPECT_EQ(Names(*fs.List("", "*.set")),
            (std::vector<std::string>{"English.SET", "dir.set/", "russian.set"}));
  // "*.*" also takes names without a dot, such as "empty". The size of 0001.out is its 3 bytes; a
  // folder's is 0.
  EXPECT_EQ(*fs.List("OUT\\", "*.*"),
            (std::vector<DirEntry>{{"0001.out", 3, false}, {"empty", 0, true}}));
  EXPECT_TRUE(IsNotFound(fs.List("missing", "*.*").error()));
  fs.FailOn("list", 1, EIO);
  EXPECT_EQ(fs.List("out", "*.*").error(), EIO);
  EXPECT_TRUE(fs.List("out", "*.*"));
}

// The host's file system in a scratch folder made current, laid out as the
// fake is in NamesTheHostRefuses.
class HostScratch {
 public:
  HostScratch() {
    static int counter = 0;
    // Scratches made one after another may have the same address, so the counter keeps their names
    // apart within the process.
    folder_ = std::filesystem::temp_directory_path() /
              ("qv-names-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
               std::to_string(++counter));
    std::filesystem::create_directories(folder_ / "dir");
    // Each stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before an operation looks at it.
    std::ofstream(folder_ / "a.txt", std::ios::binary) << "a";
    std::ofstream(folder_ / "b.txt", std::ios::binary) << "b";
    std::ofstream(folder_ / "dir" / "in.txt", std::ios::binary) << "in";
    // The current folder belongs to the whole process: while a scratch lives, relative paths
    // anywhere in it resolve here. The old folder must be noted before the change.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  ~HostScratch() {
    // Leave the folder before removing it: Windows does not delete a process's current folder.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::unique_ptr<FileSystem> files = MakeHostFileSystem();

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

// Every operation on a name that the host refuses, or takes otherwise than
// as written, answers on the fake as on the host: each case runs on a fresh
// scratch folder of the host and a fresh fake laid out alike, and the error
// numbers (0 for success) must be the same.
TEST(FakeFileSystem, NamesTheHostRefuses) {
  const auto lay_out = [](FakeFileSystem& fake) {
    fake.Put("a.txt", "a");
    fake.Put("b.txt", "b");
    fake.Put("dir/in.txt", "in");
  };
  const struct {
    const char* name;
    // Takes the FileSystem interface, so the very same call runs on the host and on the fake.
    std::function<int(FileSystem&, const std::string&)> call;
  } operations[] = {
      {"open", [](FileSystem& fs, const std::string& n) { return fs.OpenRead(n).error(); }},
      {"create", [](FileSystem& fs, const std::string& n) { return fs.Create(n).error(); }},
      {"append", [](FileSystem& fs, const std::string& n) { return fs.OpenAppend(n).error(); }},
      {"size", [](FileSystem& fs, const std::string& n) { return fs.Size(n).error(); }},
      {"erase", [](FileSystem& fs, const std::string& n) { return fs.Erase(n).error(); }},
      {"truncate", [](FileSystem& fs, const std::string& n) { return fs.Truncate(n, 0).error(); }},
      {"rename from",
       [](FileSystem& fs, const std::string& n) { return fs.Rename(n, "c.txt").error(); }},
      {"rename to",
       [](FileSystem& fs, const std::string& n) { return fs.Rename("b.txt", n).error(); }},
      {"list", [](FileSystem& fs, const std::string& n) { return fs.List(n, "*.*").error(); }},
      {"check folder",
       [](FileSystem& fs, const std::string& n) { return fs.CheckFolder(n).error(); }},
      {"target",
       [](FileSystem& fs, const std::string& n) {
         const IoResult<FileTarget> target = fs.Target(n);
         // The offset keeps kinds apart from error numbers: a kind of value 2 gives 1002, while
         // ENOENT gives 2.
         return target ? 1000 + static_cast<int>(target->kind) : target.error();
       }},
  };
  // Grows from 4 bytes by 2 until it passes 4096, thus to 4098, and to 4104 with the file's name.
  // Each "./" stays in the same folder, so the path would lead to dir/in.txt and only its whole
  // length is at fault.
  std::string deep = "dir/";
  while (deep.size() <= 4096) deep += "./";
  deep += "in.txt";
  const struct {
    // A std::string because some names hold a NUL byte; these are built with an explicit length,
    // since a plain literal would end at the NUL. In the last name "b" is a separate literal, or
    // it would be read as a digit of the hex escape.
    std::string name;
    bool posix = true;
    bool windows = true;
  } names[] = {
      {""},
      {"a.txt"},                         // a file, where a folder is listed
      {std::string("\0a.txt", 6)},       // no name before the NUL
      {std::string("a.txt\0junk", 10)},  // a.txt itself
      {"a.txt/x"},                       // a file on the way
      {"A.TXT\\x"},
      {"a.txt/"},               // a file's name with a separator after it
      {"m.txt/"},               // a missing one's
      {std::string(255, 'n')},  // as long as a name may be
      {std::string(256, 'n')},  // one more
      {std::string(256, 'n') + "/x"},
      {deep, true, false},  // a path too long for Linux
      // Names with characters Windows does not allow in them.
      {"a<b"},
      {"a>b"},
      {"a|b"},
      {"a?b"},
      {"a*b"},
      {"a\"b"},
      {std::string("a\x01") + "b"},
  };
  for (const auto& n : names) {
#ifdef _WIN32
    if (!n.windows) continue;
#else
    if (!n.posix) continue;
#endif
    for (const auto& op : operations) {
      SCOPED_TRACE(op.name);
      SCOPED_TRACE(n.name.size() > 40
                       ? n.name.substr(0, 40) + "... (" + std::to_string(n.name.size()) + " bytes)"
                       : n.name);
      int host = 0;
      {
        // Erase, rename and the like change the tree, so a scratch serves one call. It ends with
        // this block, which restores the current folder before the next one is made; only the
        // number is kept.
        HostScratch scratch;
        host = op.call(*scratch.files, n.name);
      }
      FakeFileSystem fake;
      lay_out(fake);
      EXPECT_EQ(op.call(fake, n.name), host);
    }
  }
  // What the engine met with an empty include's name: a file that is not there.
  FakeFileSystem fake;
  EXPECT_TRUE(IsNotFound(fake.OpenRead("").error()));
}

TEST(FakeFileSystem, FailOnTheNthCallOnly) {
  FakeFileSystem fs;
  auto out = *fs.Create("a.txt");
  // Counts from here: "1" passes, "2" fails, and "3" passes again because the plan is used up.
  fs.FailOn("write", 2, ENOSPC);
  out->Write("1");
  try {
    out->Write("2");
    FAIL() << "second write did not fail";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, ENOSPC);
    EXPECT_EQ(failure.action, "write");
  }
  out->Write("3");
  // The failed write left nothing behind, and the bytes show before the file is closed.
  EXPECT_EQ(fs.Get("a.txt"), "13");

  fs.FailOn("rename", 1, EXDEV);
  EXPECT_EQ(fs.Rename("a.txt", "b.txt").error(), EXDEV);
  // Succeeds under the same names, which shows that the failed rename left the source in place.
  EXPECT_TRUE(fs.Rename("a.txt", "b.txt"));
  EXPECT_EQ(fs.Get("b.txt"), "13");
  EXPECT_FALSE(fs.Has("a.txt"));
}

TEST(FakeFileSystem, ReadOnlyPaths) {
  FakeFileSystem fs;
  fs.Put("ro/old.txt", "old");
  fs.Put("free.txt", "x");
  // Marking a folder, here in another letter case, covers the files in it, both old.txt and one
  // yet to be made.
  fs.MakeReadOnly("RO");
  EXPECT_EQ(fs.Create("ro/new.txt").error(), EACCES);
  EXPECT_EQ(fs.OpenAppend("ro/old.txt").error(), EACCES);
  EXPECT_EQ(fs.Rename("free.txt", "ro/old.txt").error(), EACCES);
  EXPECT_EQ(fs.Get("ro/old.txt"), "old");
  EXPECT_TRUE(fs.OpenRead("ro/old.txt"));
}

TEST(FakeFileSystem, ErrorsOfMissingFilesAndDirectories) {
  FakeFileSystem fs;
  fs.MakeDirectory("out");
  EXPECT_EQ(fs.OpenRead("none.txt").error(), ENOENT);
  EXPECT_EQ(fs.OpenRead("out").error(), EISDIR);
  // Unlike Create, OpenAppend does not make a missing file.
  EXPECT_EQ(fs.OpenAppend("none.txt").error(), ENOENT);
  EXPECT_EQ(fs.Erase("none.txt").error(), ENOENT);
  EXPECT_EQ(fs.Rename("none.txt", "x").error(), ENOENT);
  EXPECT_EQ(fs.Size("none.txt").error(), ENOENT);
  EXPECT_EQ(*fs.Size("out"), 0);
  EXPECT_TRUE(fs.IsDirectory("OUT"));
  EXPECT_FALSE(fs.IsDirectory("none.txt"));
}

TEST(FakeFileSystem, AppendTruncateAndSeek) {
  FakeFileSystem fs;
  fs.Put("a.log", "12345");
  auto out = *fs.OpenAppend("A.LOG");
  out->Write("67");
  out->Close();
  // The append made it 7 bytes, "1234567"; the cut keeps the first 3.
  EXPECT_TRUE(fs.Truncate("a.log", 3));
  EXPECT_EQ(fs.Get("a.log"), "123");
  EXPECT_EQ(fs.Truncate("a.log", -1).error(), EINVAL);
  auto in = *fs.OpenRead("a.log");
  in->Seek(1);
  char buffer[8];
  // From position 1 only 2 of the 3 bytes are left. A short read is no error, and the 0 of the
  // next one means the end.
  EXPECT_EQ(in->Read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer, 2), "23");
  EXPECT_EQ(in->Read(buffer, sizeof buffer), 0u);
}

TEST(FakeFileSystem, AMappingIsARead) {
  FakeFileSystem fs;
  fs.Put("log.txt", "a\r\n");
  // Opening does not use up a "read" fault, so it waits for the first Map; the second Map then
  // succeeds.
  fs.FailOn("read", 1, EIO);
  EXPECT_THROW((*fs.OpenRead("log.txt"))->Map(), IoFailure);
  EXPECT_EQ((*fs.OpenRead("log.txt"))->Map(), std::string_view("a\r\n"));
  fs.SetMappable(false);
  EXPECT_EQ((*fs.OpenRead("log.txt"))->Map(), std::nullopt);
}

TEST(FakeFileSystem, StampsTellEveryChange) {
  FakeFileSystem fs;
  fs.Put("a.log", "12345");
  // Opens the file anew each time, so the stamp is of its present state. Two calls without a
  // change between them must agree.
  const auto stamp = [&] { return (*fs.OpenRead("a.log"))->Stamp(); };
  auto last = stamp();
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(stamp(), last);
  const struct {
    const char* name;
    // Returns void because ASSERT_TRUE leaves by a plain return; a failure there ends only the
    // change, not the test.
    std::function<void()> change;
  } changes[] = {
      {"put with the same bytes", [&] { fs.Put("a.log", "12345"); }},
      {"a write", [&] { (*fs.OpenAppend("a.log"))->Write("6"); }},
      {"a truncation", [&] { ASSERT_TRUE(fs.Truncate("a.log", 2)); }},
      {"another file renamed onto it",
       [&] {
         // After the truncation a.log holds "12" as well, so the rename changes no byte of it and
         // the stamp must still differ.
         fs.Put("b.log", "12");
         ASSERT_TRUE(fs.Rename("b.log", "a.log"));
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_NE(stamp(), last);
    // Each change is measured against the state just before it, so the order of the table matters.
    last = stamp();
  }
}

// As a host's FIFO without a writer: it opens and reads as empty, cannot be
// positioned, and is neither a file nor a folder; a Put makes it a file.
TEST(FakeFileSystem, ADeviceReadsEmptyAndCannotSeek) {
  FakeFileSystem files;
  files.MakeDevice("dev/fifo");
  ASSERT_EQ(files.Target("dev/fifo")->kind, FileKind::kOther);
  EXPECT_EQ(files.Target("dev")->kind, FileKind::kDirectory);
  EXPECT_EQ(files.Target("dev/none")->kind, FileKind::kMissing);
  std::unique_ptr<InputFile> in = files.OpenRead("dev/fifo").OrThrow("open", "dev/fifo");
  char byte = 0;
  EXPECT_EQ(in->Read(&byte, 1), 0u);
  EXPECT_FALSE(in->Map());
  EXPECT_FALSE(in->CanReadAt());
  try {
    // Even position 0, where a newly opened file already stands, is refused.
    in->Seek(0);
    ADD_FAILURE() << "a device was positioned";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, ESPIPE);
  }
  files.Put("dev/fifo", "text");
  EXPECT_EQ(files.Target("dev/fifo")->kind, FileKind::kRegular);
}

TEST(FakeProcesses, RecordsCallsAndRunsTheBehaviour) {
  FakePlatform fake;
  fake.processes.behaviour = [](const FakeProcesses::Call& call, Console& console) {
    // at(0) throws when there are no arguments, so each program run here needs at least one.
    console.ProgramOutput("posted " + call.args.at(0) + "\r\n");
    return ProgramResult{true, 0, 4};
  };
  EXPECT_EQ(fake.processes.Run("C:\\FE\\feutil.exe", {"post", "REPORT.TXT"}, fake.console),
            (ProgramResult{.started = true, .exit_status = 4}));
  // The tail splits into "a" and "b c": the quotes hold the inner space and the two outer spaces
  // separate only once. The record keeps the tail itself unchanged.
  EXPECT_EQ(fake.processes.RunWithTail("run", "a  \"b c\"", fake.console),
            (ProgramResult{.started = true, .exit_status = 4}));
  using Call = FakeProcesses::Call;
  EXPECT_EQ(fake.processes.calls,
            (std::vector<Call>{{"C:\\FE\\feutil.exe", {"post", "REPORT.TXT"}, std::nullopt},
                               {"run", {"a", "b c"}, "a  \"b c\""}}));
  // The text takes 11 columns and the 12th is a blank of the row. The terminal's record instead
  // has '\n' for the "\r\n" printed.
  EXPECT_EQ(fake.console.Page().RowText(0).substr(0, 12), "posted post ");
  EXPECT_EQ(fake.terminal.text, "posted post\nposted a\n");
}

TEST(FixedClock, CarriesTheDayOfTheWeek) {
  FixedClock clock(2026, 12, 23);
  // 23 December 2026 is a Wednesday, hence the 3, which the clock works out from year, month and
  // day.
  EXPECT_EQ(clock.Today(), (Date{2026, 12, 23, 3}));
}

}  // namespace
}  // namespace qv
