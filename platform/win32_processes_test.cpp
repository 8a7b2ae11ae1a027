#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/fake_platform.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/win32_host.h"
#include "platform/win32_test_support.h"

namespace qv {
namespace {

// The helper program built beside the test binary.
std::string HelperPath() {
  // The helper is found from the running test binary, not from the current directory, which the
  // fixture moves to the scratch folder. Cutting after the last separator keeps that separator for
  // the name to follow.
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  path.resize(path.find_last_of(L"\\/") + 1);
  return NarrowToCp866(path + L"record_tail.exe");
}

std::string ReadText(const std::wstring& path) {
  auto fs = MakeHostFileSystem();
  return ReadWholeFile(*fs, NarrowToCp866(path)).value_or("<missing>");
}

// The class under test has the same name in its own source; both are in unnamed namespaces, so
// they stay separate types.
class Win32Processes : public ::testing::Test {
 protected:
  void SetUp() override {
    // An absolute path, so the record lands here whatever directory the helper works in.
    record_ = folder.Path() + L"\\args.txt";
    SetEnvironmentVariableW(L"RECORD_ARGS_FILE", record_.c_str());
    // A null value removes the variable, so a status set outside the tests cannot reach the
    // helper.
    SetEnvironmentVariableW(L"RECORD_ARGS_STATUS", nullptr);
  }
  void TearDown() override {
    // The environment belongs to the whole test process and would carry over into later tests.
    SetEnvironmentVariableW(L"RECORD_ARGS_FILE", nullptr);
    SetEnvironmentVariableW(L"RECORD_ARGS_STATUS", nullptr);
  }
  // The command line the helper saw, back in code page 866.
  std::string Recorded() {
    std::string utf8 = ReadText(record_);
    // Deleted once read, so a later start that records nothing reads as missing instead of
    // repeating the previous command line.
    DeleteFileW(record_.c_str());
    // Only the one line feed that ends the record is taken off; blanks at the end of a tail must
    // stay for the comparison.
    if (!utf8.empty() && utf8.back() == '\n') utf8.pop_back();
    return Utf8ToCp866(utf8);
  }

  ScratchFolder folder;
  std::wstring record_;
  std::unique_ptr<Processes> processes = MakeHostProcesses();
  RecordingTerminal terminal;
  // Built on the terminal, so it has to be declared after it.
  Console console{terminal};
};

TEST_F(Win32Processes, TheTailReachesTheProgramUnchanged) {
  const std::string program = HelperPath();
  const char* tails[] = {
      "post REPORT.TXT STAT.EXAMPLE -From \"Statistics Center\" -To All -Subj \"Daily statistics\"",
      "a  b   \"c d\" ", "/C nightly.bat",
      "-Subj \"\x91\xe2\xa0\xe2\xa8\xe1\xe2\xa8\xaa\xa0\"",  // "Статистика"
  };
  for (const char* tail : tails) {
    SCOPED_TRACE(tail);
    const ProgramResult result = processes->RunWithTail(program, tail, console);
    ASSERT_TRUE(result.started) << result.start_error;
    // The whole line is compared: the quoted path, one blank, then the tail with its double and
    // trailing blanks intact.
    EXPECT_EQ(Recorded(), "\"" + program + "\" " + tail);
  }
  ASSERT_TRUE(processes->RunWithTail(program, "", console).started);
  // Without a tail there is no blank after the closing quote either.
  EXPECT_EQ(Recorded(), "\"" + program + "\"");
}

TEST_F(Win32Processes, SplitArgumentsArriveQuotedForTheProgram) {
  const std::string program = HelperPath();
  ASSERT_TRUE(processes->Run(program, {"post", "Statistics Center"}, console).started);
  // Only the argument that contains a blank is put in quotes.
  EXPECT_EQ(Recorded(), "\"" + program + "\" post \"Statistics Center\"");
}

TEST_F(Win32Processes, OutputReachesThePageAndTheStatusComesBack) {
  SetEnvironmentVariableW(L"RECORD_ARGS_STATUS", L"7");
  // This fills row 0, so the program's line must appear in row 1 and leave the cursor in row 2.
  console.Write("before");
  console.LineEnd();
  const ProgramResult result = processes->RunWithTail(HelperPath(), "x", console);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exit_status, 7);
  // The program prints in code page 866; the page takes its bytes as they are.
  const std::string shown = "record_tail: \x83\xae\xe2\xae\xa2\xae";
  EXPECT_EQ(console.Page().RowText(1).substr(0, shown.size()), shown);
  EXPECT_EQ(console.Page().row, 2);
  EXPECT_EQ(terminal.text, "before\n" + shown + "\n");
}

TEST_F(Win32Processes, ThePathIsTakenLiterally) {
  // No search along PATH or in the program's folder, and no extension added.
  std::string without_extension = HelperPath();
  // Takes off ".exe". The helper exists under the full name, so finding it by the shorter one
  // would mean an extension was added.
  without_extension.resize(without_extension.size() - 4);
  const struct {
    std::string program;
    int error;
  } cases[] = {
      {"record_tail.exe", ERROR_FILE_NOT_FOUND},
      {without_extension, ERROR_FILE_NOT_FOUND},
      {"C:\\no-such-folder\\feutil.exe", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const ProgramResult result = processes->RunWithTail(c.program, "post", console);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.start_error, c.error);
  }
  // No record means that none of the cases started the helper by another route.
  EXPECT_EQ(ReadText(record_), "<missing>");
}

TEST_F(Win32Processes, TheCommandInterpreterRunsACommandTail) {
  const std::optional<std::string> comspec = processes->GetEnv("COMSPEC");
  ASSERT_TRUE(comspec) << "COMSPEC is not set";
  // The redirection is carried out by the interpreter, and the relative name lands in the scratch
  // folder because the child starts in the current directory.
  const ProgramResult result = processes->RunWithTail(*comspec, "/C echo done>out.txt", console);
  ASSERT_TRUE(result.started) << result.start_error;
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(ReadText(folder.Path() + L"\\out.txt"), "done\r\n");
}

// A program started for a station works in its folder, and a relative
// program is the folder's; the program sees itself named as written.
TEST_F(Win32Processes, AProgramWorksInTheFolderItIsGiven) {
  ASSERT_TRUE(CreateDirectoryW((folder.Path() + L"\\station").c_str(), nullptr));
  const std::wstring copy = folder.Path() + L"\\station\\post.exe";
  ASSERT_TRUE(CopyFileW(WidenCp866(HelperPath()).c_str(), copy.c_str(), FALSE));
  ASSERT_EQ(processes->CanStart("post.exe"), ERROR_FILE_NOT_FOUND);  // not in our own folder
  EXPECT_EQ(processes->CanStartIn("station", "post.exe"), 0);
  const ProgramResult posted = processes->RunWithTailIn("station", "post.exe", "r.txt", console);
  ASSERT_TRUE(posted.started) << posted.start_error;
  EXPECT_EQ(Recorded(), "\"post.exe\" r.txt");

  const std::optional<std::string> comspec = processes->GetEnv("COMSPEC");
  ASSERT_TRUE(comspec) << "COMSPEC is not set";
  const ProgramResult result =
      processes->RunWithTailIn("STATION", *comspec, "/C echo done>out.txt", console);
  ASSERT_TRUE(result.started) << result.start_error;
  EXPECT_EQ(ReadText(folder.Path() + L"\\station\\out.txt"), "done\r\n");
  EXPECT_EQ(ReadText(folder.Path() + L"\\out.txt"), "<missing>");
  EXPECT_FALSE(processes->RunWithTailIn("nowhere", *comspec, "/C exit", console).started);
}

TEST_F(Win32Processes, Environment) {
  SetEnvironmentVariableW(L"QV_TEST_VALUE", L"C:\\FE\\\u0424");  // Ф
  EXPECT_EQ(processes->GetEnv("QV_TEST_VALUE"), "C:\\FE\\\x94");
  // An empty value is still a set variable and must come back as empty text, unlike the removed
  // one below.
  SetEnvironmentVariableW(L"QV_TEST_VALUE", L"");
  EXPECT_EQ(processes->GetEnv("QV_TEST_VALUE"), "");
  SetEnvironmentVariableW(L"QV_TEST_VALUE", nullptr);
  EXPECT_EQ(processes->GetEnv("QV_TEST_VALUE"), std::nullopt);
}

}  // namespace
}  // namespace qv
