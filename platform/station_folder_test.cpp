#include "platform/station_folder.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dry_run.h"
#include "platform/fake_platform.h"
#include "platform/replace_file.h"

namespace qv {
namespace {

TEST(InFolder, Cases) {
  const struct {
    const char* folder;
    const char* path;
    const char* joined;
  } cases[] = {
      {"", "Quorvik.ini", "Quorvik.ini"},  // the current folder: as written
      {"", "", ""},                        // List("") stays the current folder
      {"st", "Quorvik.ini", "st/Quorvik.ini"},
      {"st/", "a", "st/a"},  // no doubled separator
      {"C:\\FIDO\\", "a", "C:\\FIDO\\a"},
      {"st", "", "st"},  // the folder itself
      {"st", ".", "st"},
      {"st", "./a", "st/a"},
      {"st", ".\\.\\a", "st/a"},
      {"st", "LOGS\\T-MAIL.LOG", "st/LOGS\\T-MAIL.LOG"},
      {"st", "../shared/a", "st/../shared/a"},
      {"st", "/var/log/binkd.log", "/var/log/binkd.log"},  // absolute: as written
      {"st", "\\FIDO\\a", "\\FIDO\\a"},
      {"../st", "a", "../st/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " + " + c.path);
    EXPECT_EQ(InFolder(c.folder, c.path), c.joined);
  }
#if defined(_WIN32)
  EXPECT_EQ(InFolder("st", "C:\\FIDO\\a"), "C:\\FIDO\\a");
  EXPECT_EQ(InFolder("st", "d:a"), "d:a");
#else
  // A drive letter means nothing to a POSIX host: a name like any other.
  EXPECT_EQ(InFolder("st", "C:\\FIDO\\a"), "st/C:\\FIDO\\a");
#endif
}

class FolderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.files.Put("st/a.txt", "station");
    fake.files.Put("a.txt", "beside");
    fake.files.Put("st/sub/b.set", "set");
  }
  std::string Read(FileSystem& fs, const std::string& path) {
    return ReadWholeFile(fs, path).value_or("<not there>");
  }
  FakePlatform fake;
  FolderFileSystem files{fake.files, "st"};
};

// Every operation reads its relative paths against the folder and leaves the
// files beside it alone.
TEST_F(FolderFiles, EveryOperationWorksInTheFolder) {
  EXPECT_EQ(Read(files, "a.txt"), "station");
  EXPECT_EQ(*files.Size("a.txt"), 7);
  EXPECT_TRUE(files.IsDirectory("sub"));
  EXPECT_TRUE(files.IsDirectory(""));
  EXPECT_FALSE(files.IsDirectory("st"));  // no folder "st" inside "st"

  (*files.Create("new.txt"))->Write("n");
  EXPECT_EQ(fake.files.Get("st/new.txt"), "n");
  (*files.OpenAppend("new.txt"))->Write("+");
  EXPECT_EQ(fake.files.Get("st/new.txt"), "n+");
  ASSERT_TRUE(files.Rename("new.txt", "sub/moved.txt"));
  EXPECT_EQ(fake.files.Get("st/sub/moved.txt"), "n+");
  ASSERT_TRUE(files.Truncate("sub/moved.txt", 1));
  EXPECT_EQ(fake.files.Get("st/sub/moved.txt"), "n");
  ASSERT_TRUE(files.Erase("sub/moved.txt"));
  EXPECT_FALSE(fake.files.Has("st/sub/moved.txt"));
  EXPECT_TRUE(files.SyncDirectory("."));
  EXPECT_TRUE(files.CheckFolder("sub"));
#if defined(_WIN32)
  EXPECT_EQ(files.CheckFolder("a.txt").error(), 267);  // ERROR_DIRECTORY, as the host answers
#else
  EXPECT_EQ(files.CheckFolder("a.txt").error(), ENOTDIR);
#endif
  EXPECT_EQ(files.CheckFolder("nowhere").error(), ENOENT);

  const std::vector<DirEntry> here = *files.List("", "*.*");
  ASSERT_EQ(here.size(), 2u);
  EXPECT_EQ(here[0].name, "a.txt");
  EXPECT_EQ(here[1].name, "sub");
  const std::vector<DirEntry> sets = *files.List("sub", "*.set");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "b.set");

  EXPECT_EQ(fake.files.Get("a.txt"), "beside");
  EXPECT_EQ(fake.files.Files().size(), 3u);
}

TEST_F(FolderFiles, AnAbsolutePathIsTheHostsOwn) {
  fake.files.Put("/etc/qv/a.txt", "absolute");
  EXPECT_EQ(Read(files, "/etc/qv/a.txt"), "absolute");
  (*files.Create("/var/qv/out.txt"))->Write("x");
  EXPECT_EQ(fake.files.Get("/var/qv/out.txt"), "x");
  EXPECT_FALSE(fake.files.Has("st/var/qv/out.txt"));
}

// The atomic replace asks the target, then writes beside it and renames:
// the target's path comes back in the folder's terms, so the temporary file
// and the rename stay in the folder, written directly or through the dry
// run's layer stacked on it.
TEST_F(FolderFiles, TheTargetOfAReplaceIsTheFoldersFile) {
  const IoResult<FileTarget> target = files.Target("a.txt");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "a.txt");
  EXPECT_EQ(target->kind, FileKind::kRegular);
  EXPECT_EQ(files.Target("missing.txt")->kind, FileKind::kMissing);
  EXPECT_EQ(files.Target("/etc/x")->path, "/etc/x");

  ReplaceFile(files, "a.txt", [](OutputFile& out) { out.Write("replaced"); });
  EXPECT_EQ(fake.files.Get("st/a.txt"), "replaced");
  EXPECT_EQ(fake.files.Get("a.txt"), "beside");
  EXPECT_EQ(fake.files.Files().size(), 3u);  // no temporary file left anywhere

  const auto before = fake.files.Files();
  MemoryOverlayFileSystem dry(files);
  ReplaceFile(dry, "a.txt", [](OutputFile& out) { out.Write("dry"); });
  EXPECT_EQ(Read(dry, "a.txt"), "dry");
  EXPECT_EQ(Read(dry, "sub/b.set"), "set");
  EXPECT_EQ(fake.files.Files(), before);
}

TEST(FolderProcesses, ProgramsWorkInTheFolderAndAreCheckedThere) {
  FakePlatform fake;
  StationPlatform station(fake.platform, "fido/st");
  Processes& processes = station.Get().processes;
  fake.processes.style = CommandLineStyle::kPosix;
  (void)processes.RunCommandLine("post.sh", "report.txt", fake.console);
  (void)processes.RunWithTail("/usr/bin/hpt", "post", fake.console);
  (void)processes.RunIn("outbound", "pack.sh", {}, fake.console);
  ASSERT_EQ(fake.processes.calls.size(), 3u);
  EXPECT_EQ(fake.processes.calls[0].folder, "fido/st");
  EXPECT_EQ(fake.processes.calls[0].program, "post.sh");  // read against the folder by the host
  EXPECT_EQ(fake.processes.calls[1].folder, "fido/st");
  EXPECT_EQ(fake.processes.calls[2].folder, "fido/st/outbound");

  fake.processes.start_errors["fido/st/post.sh"] = EACCES;
  EXPECT_EQ(processes.CanStart("post.sh"), EACCES);
  EXPECT_EQ(fake.processes.CanStart("post.sh"), 0);  // another folder's program

  // The dry run lists the programs and checks them in the folder too.
  ListingProcesses listed(processes);
  EXPECT_EQ(listed.RunCommandLine("post.sh", "x", fake.console).start_error, EACCES);
  EXPECT_EQ(fake.processes.calls.size(), 3u);
}

}  // namespace
}  // namespace qv
