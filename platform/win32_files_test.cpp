/*
 * Runs the host file system on real files. The tests of the fixture work in a scratch folder that
 * is the current directory, so their short relative names resolve there. Content goes in through
 * Create and comes back through a whole-file read, while direct calls of the Windows API make
 * folders, hold files open or check a stored name independently of the code under test. The
 * conversions of code page 866 and the system's error texts are tested without a folder.
 */
#include <windows.h>
// windows.h maps the name to its own ANSI function.
#undef ReplaceFile

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/platform_test_support.h"
#include "platform/replace_file.h"
#include "platform/text_writer.h"
#include "platform/win32_host.h"
#include "platform/win32_test_support.h"

namespace qv {
namespace {

// The test framework builds a new fixture for each test, so no file passes from one test to the
// next.
class Win32Files : public ::testing::Test {
 protected:
  void Write(const std::string& path, const std::string& content) {
    auto file = fs->Create(path);
    // A fatal assertion returns from this helper only, which is why it must be void; the calling
    // test runs on.
    ASSERT_TRUE(file) << path << " error " << file.error();
    (*file)->Write(content);
    (*file)->Close();
  }
  std::string Read(const std::string& path) {
    // No test writes this marker as content, so a failed read shows up as a plain mismatch in the
    // comparison.
    return ReadWholeFile(*fs, path).value_or("<missing>");
  }
  // The names of the folder as the file system stores them.
  std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    // The order is the one List gives. Nothing is sorted here, so tests that expect several names
    // check the order too.
    const std::vector<DirEntry> entries = *fs->List(dir, "*.*");
    for (const DirEntry& entry : entries) names.push_back(entry.name);
    return names;
  }

  // Declared before the file system, so the folder is current when that is made and is removed
  // only after it is gone.
  ScratchFolder folder;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
};

TEST(Win32Text, EveryCp866ByteSurvivesTheWideApi) {
  std::string all;
  // Zero is left out, so byte b sits at index b - 1: 0x8F is found at 142. The counter is an int
  // because 256 must be reachable for the loop to end.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::wstring wide = WidenCp866(all);
  ASSERT_EQ(wide.size(), all.size());    // one UTF-16 unit per character
  EXPECT_EQ(wide[0x8F - 1], L'\u041F');  // П
  EXPECT_EQ(wide[0xF1 - 1], L'\u0451');  // ё
  EXPECT_EQ(NarrowToCp866(wide), all);
  EXPECT_EQ(NarrowToCp866(L"\u20AC"), "?");  // the euro sign is not in the code page
}

TEST_F(Win32Files, PathsAsWrittenInSettingsFindTheSameFile) {
  ASSERT_TRUE(CreateDirectoryW(L"T-Mail", nullptr));
  Write("T-Mail\\T-Mail.Log", "line\r\n");
  // The scratch path is wide and the file system takes code page 866, so it is narrowed before the
  // capitals are added.
  const std::string absolute = NarrowToCp866(folder.Path()) + "\\T-MAIL\\T-MAIL.LOG";
  for (const std::string spelling :
       {"T-Mail\\T-Mail.Log", "t-mail\\t-mail.log", "T-MAIL/T-MAIL.LOG", ".\\T-MAIL\\T-MAIL.LOG",
        absolute.c_str()}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(Read(spelling), "line\r\n");
    // Sizes count the line end as stored: four letters, CR and LF make 6.
    EXPECT_EQ(*fs->Size(spelling), 6);
  }
  // Listing keeps the names as stored, whatever the case of the pattern.
  EXPECT_EQ(*fs->List("t-mail", "*.LOG"), (std::vector<DirEntry>{{"T-Mail.Log", 6, false}}));
  EXPECT_TRUE(fs->IsDirectory("T-MAIL"));
  // An empty path means the current directory, here the scratch folder.
  EXPECT_TRUE(fs->IsDirectory(""));
  EXPECT_EQ(*fs->Size("T-MAIL"), 0);
}

TEST_F(Win32Files, Cp866NamesAreRealUnicodeNames) {
  const std::string report = "\x8e\xe2\xe7\xa5\xe2.txt";  // "Отчет.txt"
  Write(report, "x");
  // The wide API is asked directly. Writing and reading through the same wrong conversion would
  // still agree with each other, but the name on the disk would not be this one.
  EXPECT_NE(GetFileAttributesW(L"\u041E\u0442\u0447\u0435\u0442.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Names(""), std::vector<std::string>{report});
  // Letter case of Cyrillic names is forgiven by the file system as well.
  EXPECT_EQ(Read("\x8e\x92\x97\x85\x92.TXT"), "x");  // "ОТЧЕТ.TXT"
}

TEST_F(Win32Files, ListGivesSizesAndFolders) {
  Write("a.flo", std::string(1500, 'a'));
  Write("b.su0", std::string(10, 'b'));
  ASSERT_TRUE(CreateDirectoryW(L"packets", nullptr));
  EXPECT_EQ(
      *fs->List("", "*.*"),
      (std::vector<DirEntry>{{"a.flo", 1500, false}, {"b.su0", 10, false}, {"packets", 0, true}}));
  // A trailing separator is accepted, and the capital pattern still matches a.flo alone.
  EXPECT_EQ(fs->List(".\\", "*.FLO")->size(), 1u);
  EXPECT_TRUE(IsNotFound(fs->List("no-such-folder", "*.*").error()));
}

TEST_F(Win32Files, FailuresGiveTheSystemErrorNumbers) {
  // These numbers are those DOS gave, and one of them becomes the exit status.
  EXPECT_EQ(fs->OpenRead("missing.txt").error(), ERROR_FILE_NOT_FOUND);
  // A missing folder on the way has its own number, 3, where a missing file in an existing folder
  // gives 2.
  EXPECT_EQ(fs->OpenRead("nofolder\\missing.txt").error(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(fs->Create("nofolder\\new.txt").error(), ERROR_PATH_NOT_FOUND);
  // Appending does not create the file; a caller that wants a new one has to use Create.
  EXPECT_EQ(fs->OpenAppend("missing.txt").error(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(fs->Erase("missing.txt").error(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(fs->Size("missing.txt").error(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(fs->Truncate("missing.txt", 0).error(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(CreateDirectoryW(L"sub", nullptr));
  EXPECT_FALSE(fs->OpenRead("sub"));  // a folder is no file
}

TEST(Win32ErrorText, TheSystemsWordsForItsOwnNumbers) {
  const std::string not_found = SystemErrorText(ERROR_FILE_NOT_FOUND);
  const std::string denied = SystemErrorText(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(not_found.empty());
  EXPECT_NE(not_found, denied);
  // One line to sit inside parentheses: no line end, no full stop.
  for (const std::string& text : {not_found, denied}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.back(), '.');
  }
  // The system has no text for this number, so it is shown in decimal: 0x7FFFFFF0 is 2147483632.
  EXPECT_EQ(SystemErrorText(0x7FFFFFF0), "Error 2147483632");
}

TEST_F(Win32Files, RenameReplacesOrMovesWithRelativeNames) {
  Write("archive.log", "old");
  Write("archive.$$$", "new");
  ASSERT_TRUE(fs->Rename("archive.$$$", "archive.log"));
  EXPECT_EQ(Read("archive.log"), "new");
  // The source name must be gone as well, which tells a move from a copy.
  EXPECT_FALSE(fs->Size("archive.$$$"));

  // With no target in place the same call is a plain move.
  Write("fresh.$$$", "first");
  ASSERT_TRUE(fs->Rename("fresh.$$$", "fresh.log"));
  EXPECT_EQ(Read("fresh.log"), "first");
  EXPECT_EQ(Names(""), (std::vector<std::string>{"archive.log", "fresh.log"}));
}

TEST_F(Win32Files, ReplacedFileKeepsItsStoredName) {
  Write("Quorvik.$$", "100");
  Write("money.tmp", "250");
  // The target is spelt in capitals, yet the folder goes on listing Quorvik.$$ and only the
  // content changes, from 100 to 250.
  ASSERT_TRUE(fs->Rename("money.tmp", "QUORVIK.$$"));
  EXPECT_EQ(Names(""), std::vector<std::string>{"Quorvik.$$"});
  EXPECT_EQ(Read("Quorvik.$$"), "250");
}

TEST_F(Win32Files, RenameOverAFileHeldOpenFailsAndLeavesBoth) {
  Write("notify.log", "old");
  Write("notify.$$$", "new");
  // Another program holds the target without letting it be deleted.
  const HANDLE held = CreateFileW(L"notify.log", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(fs->Rename("notify.$$$", "notify.log"));
  CloseHandle(held);
  // A refused rename must lose neither content, so that the caller can simply try again, as the
  // last step does.
  EXPECT_EQ(Read("notify.log"), "old");
  EXPECT_EQ(Read("notify.$$$"), "new");
  // Once it lets go, the replace goes through.
  EXPECT_TRUE(fs->Rename("notify.$$$", "notify.log"));
  EXPECT_EQ(Read("notify.log"), "new");
}

TEST_F(Win32Files, AtomicReplaceThroughTheHostInAFolder) {
  ASSERT_TRUE(CreateDirectoryW(L"T-MAIL", nullptr));
  Write("T-MAIL\\ARCHIVE.LOG", "old\r\n");
  // The temporary name is already taken, as after a run that was cut short. The leftover must
  // neither stop the replace nor remain beside the target.
  Write("T-MAIL\\$$$$$$$.$$$", "stale");
  ReplaceFile(
      *fs, "t-mail\\archive.log", [](OutputFile& out) { out.Write("new\r\n"); }, "$$$$$$$.$$$");
  EXPECT_EQ(Read("T-MAIL\\ARCHIVE.LOG"), "new\r\n");
  EXPECT_EQ(Names("T-MAIL"), std::vector<std::string>{"ARCHIVE.LOG"});
}

TEST_F(Win32Files, TextAppendAndTruncateWhileTheFileIsOpen) {
  // A closing 0x1A is dropped and an unfinished line is ended before the new one. In the first
  // case the mark goes, b gets CR LF and c follows; after a lone CR the result has one CR LF, not
  // two; an empty file gets no line end in front.
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"a\r\nb\x1a", "a\r\nb\r\nc\r\n"},
      {"a\r\n\x1a", "a\r\nc\r\n"},
      {"a\r", "a\r\nc\r\n"},
      {"", "c\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // Each case starts from exactly its own bytes, because Create discards what the case before
    // left.
    Write("debug.log", c.before);
    TextWriter writer(*OpenTextAppend(*fs, "DEBUG.LOG"));
    ASSERT_TRUE(writer.IsOpen());
    writer.WriteLine("c");
    writer.Close();
    EXPECT_EQ(Read("debug.log"), c.after);
  }
  Write("debug.log", "a\r\nb");
  // The length is in bytes and takes no account of lines: 2 keeps the letter and the CR and cuts
  // off the LF.
  EXPECT_TRUE(fs->Truncate("debug.log", 2));
  EXPECT_EQ(Read("debug.log"), "a\r");
}

TEST_F(Win32Files, ReadsWhileAnotherProgramWritesTheLog) {
  // The mailer keeps its log open for writing while the day is read.
  const HANDLE mailer =
      CreateFileW(L"t-mail.log", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(mailer, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  WriteFile(mailer, "x\r\n", 3, &done, nullptr);
  // Windows refuses an open whose share mode leaves out an access another handle already has, so
  // this read works only if the file system shares writing.
  EXPECT_EQ(Read("t-mail.log"), "x\r\n");
  CloseHandle(mailer);
}

}  // namespace
}  // namespace qv
