// The POSIX host's set; other hosts have their own.
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/host.h"
#include "platform/replace_file.h"
#include "platform/station_folder.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace qv {
namespace {

namespace fsys = std::filesystem;

// Runs the host's file system, and the helpers built on it, against real files in a scratch folder
// made anew for each test and removed afterwards. The fixture's helpers prepare and inspect that
// folder through the standard library, so a fault in the path mapping cannot hide itself; the
// operations under test go through files_, often with paths spelled the DOS way. Two tests at the
// end of their groups need no scratch folder: one parses a mount table given as text, the other
// lists the drives of the machine it runs on.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char pattern[] = "/tmp/qv-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    files_ = MakeHostFileSystem();
  }
  void TearDown() override { fsys::remove_all(root_); }

  // Missing parent folders are made on the way. Binary mode keeps "\r\n" as the two bytes given.
  void Make(const std::string& relative, const std::string& content) {
    const fsys::path path = fsys::path(root_) / relative;
    fsys::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // A file that cannot be opened gives the same empty string as an empty file, so a test that
  // cares about the difference checks existence separately.
  std::string Content(const std::string& relative) {
    std::ifstream in(fsys::path(root_) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A path written the DOS way: backslashes below the scratch folder.
  std::string Dos(const std::string& relative) {
    std::string path = relative;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    // Only the relative part changes, so root_ keeps its slashes: out/old.txt becomes root_, a
    // backslash, then out\old.txt. The mapping thus meets both separators in one path.
    return root_ + "\\" + path;
  }
  std::vector<std::string> Tree() {
    std::vector<std::string> names;
    for (const auto& entry : fsys::recursive_directory_iterator(root_)) {
      names.push_back(fsys::relative(entry.path(), root_).string());
    }
    // The iterator promises no order; sorting makes the result comparable with a literal list.
    // Folders are listed as well as files.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The scratch folder's absolute path, without a slash at the end.
  std::string root_;
  std::unique_ptr<FileSystem> files_;
};

TEST_F(PosixFiles, BackslashesAndLetterCaseOfExistingFiles) {
  Make("T-MAIL/LOGS/T-MAIL.LOG", "line\r\n");
  // The first spelling needs only its backslashes turned; the other two also need a search for the
  // letter case of each folder and of the file.
  const char* spellings[] = {"T-MAIL/LOGS/T-MAIL.LOG", "t-mail/logs/t-mail.log",
                             "T-Mail/Logs/T-Mail.Log"};
  for (const char* spelling : spellings) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(*ReadWholeFile(*files_, Dos(spelling)), "line\r\n");
    // Four letters and the two bytes of the line end.
    EXPECT_EQ(*files_->Size(Dos(spelling)), 6);
  }
  EXPECT_TRUE(files_->IsDirectory(Dos("t-mail\\logs")));
  // The resolved path carries the names as they are on the disk, not as they were asked for.
  EXPECT_EQ(ResolveHostPath(Dos("t-mail/logs/t-mail.log")), root_ + "/T-MAIL/LOGS/T-MAIL.LOG");
}

TEST_F(PosixFiles, CreateResolvesTheFolderAndKeepsANewName) {
  Make("OUT/OLD.TXT", "old");
  // OUT is found for out, but New.txt exists in no case and so is created exactly as written.
  auto out = *files_->Create(Dos("out/New.txt"));
  ASSERT_NE(out, nullptr);
  out->Write("new");
  out->Close();
  // An existing case variant is the file that is written.
  out = *files_->Create(Dos("out/old.txt"));
  ASSERT_NE(out, nullptr);
  out->Write("rewritten");
  out->Close();
  // Had out/old.txt not been matched to OLD.TXT, a fourth entry would stand here.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"OUT", "OUT/New.txt", "OUT/OLD.TXT"}));
  EXPECT_EQ(Content("OUT/OLD.TXT"), "rewritten");
  // A folder that exists in no case fails as it would on DOS.
  EXPECT_EQ(files_->Create(Dos("nowhere/x.txt")).error(), ENOENT);
}

// A name of few letters is asked for in each of its spellings rather than
// looked for in a listing; both ways find the same file: the first in byte
// order of the names that differ from it in letter case only.
TEST_F(PosixFiles, ANameOfFewLettersFindsItsCaseVariantAsOfManyLettersDoes) {
  // HTML has four letters, the most that FindCaseVariant still probes spelling by spelling.
  Make("P/2026-12-22.HTML", "page");
  Make("P/x.Ab", "1");
  // Together with x.Ab this gives two candidates for X.AB. An upper-case X sorts before a
  // lower-case x, so X.aB wins whichever the directory returns first.
  Make("P/X.aB", "2");
  Make("P/x.ab.long", "3");
  Make("P/X.AB.LONG", "4");
  const struct {
    const char* written;
    const char* found;  // below the scratch folder; "" for none
  } cases[] = {
      {"P/2026-12-22.html", "P/2026-12-22.HTML"},  // four letters: asked for by name
      {"p/X.AB", "P/X.aB"},                        // of two variants, the first in byte order
      {"P/x.ab.LONG", "P/X.AB.LONG"},              // six letters: from the listing, the same way
      {"P/1-2.$$$", ""},                           // no letter: no other spelling
      {"P/2026-12-23.html", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string resolved = ResolveHostPath(root_ + "/" + c.written);
    if (*c.found != '\0') {
      EXPECT_EQ(resolved, root_ + "/" + c.found);
    } else {
      // The folder P exists, so only the file's name stays as written; substr(2) cuts the leading
      // "P/" off the case's path.
      EXPECT_EQ(resolved, root_ + "/P/" + std::string(c.written).substr(2));
    }
  }
}

TEST_F(PosixFiles, DirectoriesAreNoFiles) {
  fsys::create_directories(fsys::path(root_) / "Outbound");
  // The open itself succeeds on a directory; OpenRead finds out with fstat and reports EISDIR.
  EXPECT_EQ(files_->OpenRead(Dos("outbound")).error(), EISDIR);
  EXPECT_EQ(files_->OpenAppend(Dos("outbound")).error(), EISDIR);
  // OpenAppend does not pass O_CREAT, so a missing file is an error and is not made; the last
  // check of this test confirms it.
  EXPECT_EQ(files_->OpenAppend(Dos("missing.log")).error(), ENOENT);
  EXPECT_EQ(*files_->Size(Dos("outbound")), 0);
  EXPECT_EQ(files_->Size(Dos("missing.log")).error(), ENOENT);
  EXPECT_FALSE(fsys::exists(fsys::path(root_) / "missing.log"));
}

TEST_F(PosixFiles, ListGivesNamesSizesAndKinds) {
  Make("OUT/00010002.OUT", "12345");
  Make("OUT/a.flo", "");
  Make("OUT/sub/deep.out", "deep content");
  // A link to nothing is no entry: its size cannot be had.
  fsys::create_symlink("nowhere", fsys::path(root_) / "OUT" / "gone.out");
  // The pattern *.* also takes sub, which has no dot. The file inside sub is not listed, a
  // folder's size is given as 0, and the order is by bytes, digits before letters.
  EXPECT_EQ(
      *files_->List(Dos("out\\"), "*.*"),
      (std::vector<DirEntry>{{"00010002.OUT", 5, false}, {"a.flo", 0, false}, {"sub", 0, true}}));
  // The pattern matches .OUT whatever its letter case. gone.out matches too, but is dropped
  // because fstatat follows the link and finds nothing.
  EXPECT_EQ(*files_->List(Dos("OUT"), "*.out"),
            (std::vector<DirEntry>{{"00010002.OUT", 5, false}}));
  // A folder that is not there is told apart from one that cannot be read.
  EXPECT_TRUE(IsNotFound(files_->List(Dos("NO-SUCH"), "*.*").error()));
  // The path itself resolves, since a.flo exists; it is opendir that refuses a plain file.
  EXPECT_EQ(files_->List(Dos("OUT/a.flo"), "*.*").error(), ENOTDIR);
}

TEST_F(PosixFiles, EraseRenameTruncate) {
  Make("A.TXT", "abcdef");
  Make("B.TXT", "b");
  // Leaves "ab", which the content check after the rename then finds under the other name.
  EXPECT_TRUE(files_->Truncate(Dos("a.txt"), 2));
  EXPECT_TRUE(files_->Rename(Dos("a.txt"), Dos("b.txt")));  // replaces B.TXT
  // The target was resolved to B.TXT before the rename, so that spelling survives and no b.txt
  // appears.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"B.TXT"}));
  EXPECT_EQ(Content("B.TXT"), "ab");
  EXPECT_TRUE(files_->Erase(Dos("b.txt")));
  // From here on the file is gone, and each operation that needs it must say ENOENT and not
  // succeed quietly.
  EXPECT_EQ(files_->Erase(Dos("b.txt")).error(), ENOENT);
  EXPECT_EQ(files_->Rename(Dos("b.txt"), Dos("c.txt")).error(), ENOENT);
  EXPECT_EQ(files_->Truncate(Dos("b.txt"), 0).error(), ENOENT);
  EXPECT_TRUE(files_->SyncDirectory(root_));
  EXPECT_EQ(files_->SyncDirectory(Dos("nowhere")).error(), ENOENT);
}

TEST_F(PosixFiles, ReplaceFileOnDisk) {
  Make("DATA/ARCHIVE.DAT", "old");
  ReplaceFile(*files_, Dos("data/archive.dat"), [](OutputFile& out) { out.Write("new"); });
  // Two things at once: the temporary file is gone, and the replaced file kept its upper-case name
  // although it was asked for in lower case.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"DATA", "DATA/ARCHIVE.DAT"}));
  EXPECT_EQ(Content("DATA/ARCHIVE.DAT"), "new");
}

TEST_F(PosixFiles, ReplaceFileFailureKeepsTheTarget) {
  Make("DATA/ARCHIVE.DAT", "old");
  // A folder where the temporary file should go makes its creation fail.
  fsys::create_directories(fsys::path(root_) / "DATA/ARCHIVE.DAT.$$$");
  // The temporary file's name is the target's with .$$$ added, and a directory cannot be opened
  // for writing. The failure therefore comes before the target is touched.
  EXPECT_THROW(
      ReplaceFile(*files_, Dos("data/ARCHIVE.DAT"), [](OutputFile& out) { out.Write("new"); }),
      IoFailure);
  EXPECT_EQ(Content("DATA/ARCHIVE.DAT"), "old");

  // A target that is a folder makes the rename fail: the temporary file goes.
  fsys::create_directories(fsys::path(root_) / "DATA/STATE/keep");
  // Caught by hand and not with EXPECT_THROW, because the test must also see which step failed:
  // the temporary file was written and only the rename was refused.
  try {
    ReplaceFile(*files_, Dos("DATA/STATE"), [](OutputFile& out) { out.Write("new"); });
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.action, "rename");
  }
  EXPECT_FALSE(fsys::exists(fsys::path(root_) / "DATA/STATE.$$$"));
  EXPECT_TRUE(fsys::exists(fsys::path(root_) / "DATA/STATE/keep"));
}

TEST_F(PosixFiles, TheTargetOfAPathIsTheLastOfItsLinks) {
  Make("logs/real.log", "x");
  const fsys::path root(root_);
  fsys::create_directories(root / "link");
  // A relative link counts from the folder that holds it, here link/, and not from where the path
  // was first given.
  fsys::create_symlink("../logs/real.log", root / "link/second.log");
  fsys::create_symlink("link/second.log", root / "tmail.log");          // relative, two hops
  fsys::create_symlink(root / "logs/real.log", root / "absolute.log");  // absolute
  fsys::create_symlink("nowhere/new.log", root / "dangling.log");
  // Two links that point at each other, so following them never reaches a file.
  fsys::create_symlink("loop.b", root / "loop.a");
  fsys::create_symlink("loop.a", root / "loop.b");
  ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
  const struct {
    const char* path;
    std::string target;
    FileKind kind;
  } cases[] = {
      {"logs/real.log", root_ + "/logs/real.log", FileKind::kRegular},
      {"tmail.log", root_ + "/link/../logs/real.log", FileKind::kRegular},
      {"absolute.log", root_ + "/logs/real.log", FileKind::kRegular},
      {"dangling.log", root_ + "/nowhere/new.log", FileKind::kMissing},
      {"logs", root_ + "/logs", FileKind::kDirectory},
      {"fifo", root_ + "/fifo", FileKind::kOther},
      {"no-such.log", root_ + "/no-such.log", FileKind::kMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const IoResult<FileTarget> target = files_->Target(root_ + "/" + c.path);
    // Stops the test here, since the next lines read the value, which a failed result does not
    // have.
    ASSERT_TRUE(target) << target.error();
    // Target joins folder and link text without tidying, which is why the case for tmail.log
    // expects /link/../logs/real.log and not the shorter form.
    EXPECT_EQ(target->path, c.target);
    EXPECT_EQ(target->kind, c.kind);
  }
  // Target looks at 41 paths, the first and one for each of 40 links, before it gives up with
  // ELOOP.
  EXPECT_EQ(files_->Target(root_ + "/loop.a").error(), ELOOP);
}

TEST_F(PosixFiles, AReplaceThroughALinkUpdatesItsTargetAndKeepsTheLink) {
  Make("state/notify.log", "old");
  const fsys::path root(root_);
  fsys::create_symlink("state/notify.log", root / "notify.log");
  // Set inside the callback, because the temporary file exists only while the replace is under
  // way.
  bool temp_beside_target = false;
  ReplaceFile(*files_, root_ + "/notify.log", [&](OutputFile& out) {
    out.Write("new");
    temp_beside_target = fsys::exists(root / "state/notify.log.$$$");
  });
  // A rename over the link itself would have left a regular file here and the old text in
  // state/notify.log.
  EXPECT_TRUE(fsys::is_symlink(root / "notify.log"));
  EXPECT_EQ(Content("state/notify.log"), "new");
  // Beside the target, where a rename can replace it, and gone.
  EXPECT_TRUE(temp_beside_target);
  // The link and the folder state are the two entries; a temporary file beside the link would make
  // three.
  EXPECT_EQ(std::distance(fsys::directory_iterator(root), {}), 2);
  EXPECT_EQ(std::distance(fsys::directory_iterator(root / "state"), {}), 1);
}

// A link in a folder that anyone may write to is followed only when its
// owner is the caller or the folder's: another user's link would redirect a
// replace, an append or a new file onto a file of the caller's choosing.
TEST_F(PosixFiles, ALinkPlantedInASharedStickyFolderIsRefused) {
  // Giving a link or folder to another owner needs root, so the test is skipped for ordinary
  // users.
  if (geteuid() != 0) GTEST_SKIP() << "links of another user are made as root";
  // Any user but the caller would do; the caller is 0 here.
  constexpr uid_t kNobody = 65534;
  const struct {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool refused;
  } cases[] = {
      {"another user's link in a sticky shared folder", 01777, 0, kNobody, true},
      {"the caller's own link there", 01777, 0, 0, false},
      {"the folder owner's link there", 01777, kNobody, kNobody, false},
      {"another user's link in a shared folder without the sticky bit", 0777, 0, kNobody, false},
      {"another user's link in a sticky folder others cannot write", 01755, 0, kNobody, false},
  };
  const fsys::path root(root_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new folder w and a victim with its first content, so one case's
    // writes do not reach the next.
    fsys::remove_all(root / "w");
    Make("victim", "mine");
    ASSERT_EQ(mkdir((root / "w").c_str(), 0700), 0);
    ASSERT_EQ(chown((root / "w").c_str(), c.folder_owner, 0), 0);
    // mkdir's mode is cut by the umask while chmod sets exactly the bits given, so the write and
    // sticky bits the rule looks at are set here.
    ASSERT_EQ(chmod((root / "w").c_str(), c.folder_mode), 0);
    // One link leads to an existing file, for replace, append and truncate; the other leads to a
    // missing one, which a Create that followed it would make.
    for (const char* name : {"p.html", "dangling"}) {
      const std::string target = std::string(name) == "p.html" ? "../victim" : "../made";
      fsys::create_symlink(target, root / "w" / name);
      // lchown changes the link's owner; chown would follow the link to the victim.
      ASSERT_EQ(lchown((root / "w" / name).c_str(), c.link_owner, 0), 0);
    }
    const std::string link = root_ + "/w/p.html";
    const IoResult<FileTarget> target = files_->Target(link);
    // A result that succeeded is expected to give 0 as its error, so one comparison serves both
    // outcomes.
    EXPECT_EQ(target.error(), c.refused ? EACCES : 0);
    if (c.refused) {
      EXPECT_THROW(ReplaceFile(*files_, link, [](OutputFile& out) { out.Write("theirs"); }),
                   IoFailure);
      EXPECT_EQ(files_->Create(root_ + "/w/dangling").error(), EACCES);
      EXPECT_EQ(files_->OpenAppend(link).error(), EACCES);
      EXPECT_EQ(files_->Truncate(link, 0).error(), EACCES);
      // Checked after all four attempts: neither the replace nor the append nor the truncate may
      // have reached the file behind the link.
      EXPECT_EQ(Content("victim"), "mine");
      EXPECT_FALSE(fsys::exists(root / "made"));
    } else {
      ReplaceFile(*files_, link, [](OutputFile& out) { out.Write("new"); });
      EXPECT_EQ(Content("victim"), "new");
      // An allowed link is followed and kept; only its target is replaced.
      EXPECT_TRUE(fsys::is_symlink(root / "w/p.html"));
    }
    fsys::remove(root / "made");
  }
}

TEST_F(PosixFiles, AFifoIsNeverRenamedOverNorWaitedFor) {
  const fsys::path fifo = fsys::path(root_) / "Quorvik.$$";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  try {
    ReplaceFile(*files_, fifo.string(), [](OutputFile& out) { out.Write("new"); });
    // Reached only when no exception came; FAIL leaves the test at once.
    FAIL() << "replaced";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, NotARegularFile());
  }
  EXPECT_TRUE(fsys::is_fifo(fifo));
  // Also shows that no temporary file was left beside the FIFO.
  EXPECT_EQ(Tree(), std::vector<std::string>{"Quorvik.$$"});
  // With nobody at the other end, reading finds it empty and writing fails,
  // rather than waiting for ever.
  IoResult<std::unique_ptr<InputFile>> in = files_->OpenRead(fifo.string());
  ASSERT_TRUE(in) << in.error();
  char byte;
  // 0 bytes means the end: a FIFO that no writer has open reads as empty.
  EXPECT_EQ((*in)->Read(&byte, 1), 0u);
  *in = nullptr;
  // The reader above had to be closed first. With a read end still open in this process the FIFO
  // would have a reader, and the open would succeed instead of failing with ENXIO.
  EXPECT_EQ(files_->Create(fifo.string()).error(), ENXIO);
}

TEST_F(PosixFiles, ADeviceIsNeverRenamedOver) {
  // A device of its own in the scratch folder, never one of the machine's.
  const fsys::path device = fsys::path(root_) / "null";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "making a device needs root";
  }
  const IoResult<FileTarget> target = files_->Target(device.string());
  ASSERT_TRUE(target);
  // Neither a regular file nor a folder, the same kind a FIFO gets.
  EXPECT_EQ(target->kind, FileKind::kOther);
  EXPECT_THROW(ReplaceFile(*files_, device.string(), [](OutputFile& out) { out.Write("x"); }),
               IoFailure);
  EXPECT_TRUE(fsys::is_character_file(device));
  EXPECT_EQ(Tree(), std::vector<std::string>{"null"});
}

TEST_F(PosixFiles, ABigFileIsMappedAndLinesAddedAfterwardsAreRead) {
  std::string content;
  // Grows to 1 MiB, well above the 256 KiB from which a file is mapped.
  for (int i = 0; content.size() < (size_t{1} << 20); ++i)
    content += "line " + std::to_string(i) + "\r\n";
  // The text ends inside a line, so that the rest of that line can arrive after the mapping was
  // made.
  content += "half a li";
  Make("T-MAIL.LOG", content);
  auto file = *files_->OpenRead(Dos("t-mail.log"));
  ASSERT_NE(file, nullptr);
  // Mapped before the append below, so the view ends at "half a li". Later calls give the same
  // view, and the added bytes have to come from reading on.
  const std::optional<std::string_view> map = file->Map();
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(*map, content);
  // The mailer goes on writing while the log is read.
  std::ofstream(fsys::path(root_) / "T-MAIL.LOG", std::ios::binary | std::ios::app)
      << "ne\r\nnew\r\n";
  TextReader reader(std::move(file));
  ASSERT_TRUE(reader.SkipToLineWith("half"));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  // One line put together from both sources: "half a li" from the mapped part and "ne" from what
  // was appended.
  EXPECT_EQ(line, "half a line");
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "new");
  EXPECT_TRUE(reader.AtEnd());

  // A small file is read in blocks.
  Make("SMALL.INI", "a\r\n");
  // Three bytes, far below the mapping limit, so Map lends nothing.
  EXPECT_EQ((*files_->OpenRead(Dos("small.ini")))->Map(), std::nullopt);
}

TEST_F(PosixFiles, TheStampTellsAChangedFile) {
  Make("LOG", "one\r\n");
  const auto stamp = (*files_->OpenRead(Dos("log")))->Stamp();
  ASSERT_TRUE(stamp.has_value());
  // A new open of the unchanged file must give an equal stamp, or a file would seem changed at
  // every look.
  EXPECT_EQ((*files_->OpenRead(Dos("log")))->Stamp(), stamp);
  // Three letters, a carriage return and a line feed.
  EXPECT_EQ(stamp->size, 4 + 1);
  // Another file of the same size and time put in its place differs too.
  Make("OTHER", "two\r\n");
  // With size and time made equal, only the file number is left to tell the two apart. It must
  // differ, as both files exist at the same moment.
  fsys::last_write_time(fsys::path(root_) / "OTHER",
                        fsys::last_write_time(fsys::path(root_) / "LOG"));
  ASSERT_TRUE(files_->Rename(Dos("other"), Dos("log")));
  EXPECT_NE((*files_->OpenRead(Dos("log")))->Stamp(), stamp);
  const auto replaced = (*files_->OpenRead(Dos("log")))->Stamp();
  // One byte more takes the size from 5 to 6, so the stamps differ even if the clock has not moved
  // on between the two.
  std::ofstream(fsys::path(root_) / "LOG", std::ios::binary | std::ios::app) << "x";
  EXPECT_NE((*files_->OpenRead(Dos("log")))->Stamp(), replaced);
}

// A file that is no file of the host.
class MemoryFile : public InputFile {
 public:
  explicit MemoryFile(std::string content) : content_(std::move(content)) {}
  size_t Read(char* data, size_t n) override {
    // Relies on pos_ being at most the content's size, because the subtraction is unsigned. At the
    // end it gives 0, which callers read as the end of the file.
    const size_t count = std::min(n, content_.size() - pos_);
    content_.copy(data, count, pos_);
    pos_ += count;
    return count;
  }
  int64_t Size() override { return static_cast<int64_t>(content_.size()); }
  // The offset is taken unchecked; the caller keeps it between 0 and the size, as the copy test
  // does with 1000.
  void Seek(int64_t offset) override { pos_ = static_cast<size_t>(offset); }

 private:
  std::string content_;
  size_t pos_ = 0;
};

TEST_F(PosixFiles, CopyFromCopiesTheRestOfAFile) {
  std::string content;
  // 3 MiB is more than the 2 MiB copied in one request, so on Linux the copy between host files
  // needs more than one round.
  for (int i = 0; content.size() < (size_t{3} << 20); ++i) content += std::to_string(i) + "\r\n";
  Make("IN", content);
  const struct {
    const char* name;
    // A function and not an open file, so each source is opened only when its turn comes.
    std::function<std::unique_ptr<InputFile>()> open;
  } sources[] = {
      {"a file of the host", [&] { return *files_->OpenRead(Dos("in")); }},
      {"a file of another kind", [&] { return std::make_unique<MemoryFile>(content); }},
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    auto in = source.open();
    // Starts in the middle to show that the copy goes on from the input's position and not from
    // its beginning.
    in->Seek(1000);
    // The second source writes to the same name; Create truncates it, so nothing of the first
    // round remains.
    auto out = *files_->Create(Dos("out"));
    out->Write("head ");
    EXPECT_EQ(out->CopyFrom(*in), static_cast<int64_t>(content.size() - 1000));
    // The first call left the input at its end, so a second one finds nothing to copy.
    EXPECT_EQ(out->CopyFrom(*in), 0);
    out->Close();
    // A plain comparison inside EXPECT_TRUE: EXPECT_EQ would print several megabytes on failure.
    EXPECT_TRUE(Content("out") == "head " + content.substr(1000));
  }
}

TEST_F(PosixFiles, TextAppendOnDisk) {
  // An unfinished line followed by 0x1A, the byte that DOS programs put at the end of a text.
  Make("DEBUG.LOG", "first\x1A");
  TextWriter writer(*OpenTextAppend(*files_, Dos("debug.log")));
  ASSERT_TRUE(writer.IsOpen());
  writer.WriteLine("second");
  writer.Close();
  // The end mark is gone and the unfinished line was ended first; otherwise "second" would run on
  // from "first" or stand behind the mark.
  EXPECT_EQ(Content("DEBUG.LOG"), "first\r\nsecond\r\n");
  TextReader reader(*files_->OpenRead(Dos("debug.log")));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "second");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(DiskMounts, DisksOfTheMountTable) {
  const std::string table =
      "proc /proc proc rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
      "overlay /var/lib/x overlay rw 0 0\n"
      "server:/export /mnt/nfs nfs4 rw 0 0\n"
      "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
      "/dev/loop0 /snap/core squashfs ro 0 0\n"
      "broken line\n";
  const std::vector<DiskMount> mounts = DiskMounts(table);
  // The ext4, overlay and vfat lines remain. Five others go by their type, and the last has only
  // two fields.
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].point, "/");
  EXPECT_EQ(mounts[1].point, "/var/lib/x");
  // The doubled backslash is C++ spelling; the table holds \040, which comes back as a blank.
  EXPECT_EQ(mounts[2].point, "/media/My Disk");
  EXPECT_EQ(mounts[2].device, "/dev/sdb1");
}

// A station's folder given relative to ours, in another letter case: a link
// in it is replaced at its target, and the target's path comes back in the
// folder's terms, so that the replace stays in the folder.
TEST_F(PosixFiles, AFolderOfTheHostReplacesALinksTargetInTheFolder) {
  Make("station/real.dat", "old");
  fsys::create_symlink("real.dat", fsys::path(root_) / "station" / "state.dat");
  // Relative to the directory the test runs in, and in upper case although the folder on the disk
  // is station.
  const std::string folder = fsys::relative(root_, fsys::current_path()).string() + "/STATION";
  FolderFileSystem station(*files_, folder);
  const IoResult<FileTarget> target = station.Target("state.dat");
  ASSERT_TRUE(target);
  // Named from the station's folder, with neither the scratch folder's path nor STATION in front.
  EXPECT_EQ(target->path, "real.dat");
  EXPECT_EQ(target->kind, FileKind::kRegular);
  ReplaceFile(station, "state.dat", [](OutputFile& out) { out.Write("new"); });
  // Read by its real name through the standard library, so the check does not lean on the mapping
  // that did the write.
  EXPECT_EQ(Content("station/real.dat"), "new");
  EXPECT_TRUE(fsys::is_symlink(fsys::path(root_) / "station" / "state.dat"));
  std::vector<std::string> names;  // no temporary file left
  for (const auto& entry : fsys::directory_iterator(fsys::path(root_) / "station")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"real.dat", "state.dat"}));
}

TEST_F(PosixFiles, CheckFolderAnswersAsEnteringIt) {
  Make("station/a.txt", "a");
  EXPECT_TRUE(files_->CheckFolder(root_ + "/station"));
  // Both mappings at once: a backslash as separator and a folder name in another letter case.
  EXPECT_TRUE(files_->CheckFolder(root_ + "\\STATION"));
  // The path exists but is a file, so the answer is ENOTDIR and not ENOENT.
  EXPECT_EQ(files_->CheckFolder(root_ + "/station/a.txt").error(), ENOTDIR);
  EXPECT_EQ(files_->CheckFolder(root_ + "/nowhere").error(), ENOENT);
}

TEST(HostDrives, LetteredFromCWithSizes) {
  // Reads the real machine, so the test fixes no count; a host that lists no drives passes too.
  const std::vector<DriveSpace> drives = MakeHostDrives()->List();
  for (size_t i = 0; i < drives.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drives[i].letter, static_cast<char>('C' + i));
    // Named by the mount point it measured.
    EXPECT_EQ(drives[i].folder.substr(0, 1), "/");
    // The sizes are compared only when the total is not negative.
    if (drives[i].total_bytes >= 0) {
      EXPECT_LE(drives[i].free_bytes, drives[i].total_bytes);
    }
  }
  // C to Z are 24 letters, where List stops.
  EXPECT_LE(drives.size(), 24u);
}

}  // namespace
}  // namespace qv

#endif  // !defined(_WIN32)
