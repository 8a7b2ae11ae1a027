#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/win32_test_folder.h"

namespace qv {
namespace {

// What the terminal writes when the output is a file rather than a console.
std::string RedirectedOutput(const wchar_t* charset, bool* takes_utf8) {
  SetEnvironmentVariableW(L"QUORVIK_CONSOLE_CHARSET", charset);
  const HANDLE file = CreateFileW(L"console.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE previous = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  {
    std::unique_ptr<Terminal> terminal = MakeHostTerminal();
    *takes_utf8 = terminal->TakesUtf8();
    Console console(*terminal);
    console.Clear();
    console.Write(kYellow, "\xfe ");  // the status mark
    console.Write(kGrey, "\x84\xa8\xe1\xaa C:");  // "Диск C:"
    console.LineEnd();
    console.RestorePage(console.Page());
    console.ProgramOutput("ok\r\n");
  }
  SetStdHandle(STD_OUTPUT_HANDLE, previous);
  CloseHandle(file);
  SetEnvironmentVariableW(L"QUORVIK_CONSOLE_CHARSET", nullptr);
  auto fs = MakeHostFileSystem();
  return ReadWholeFile(*fs, "console.txt").value_or("<missing>");
}

TEST(Win32Terminal, RedirectedOutputIsPlainTextLines) {
  ScratchFolder folder;
  bool utf8 = false;
  // No colour codes, no clearing, no repainting; Windows line ends.
  EXPECT_EQ(RedirectedOutput(nullptr, &utf8),
            "\xe2\x96\xa0 \xd0\x94\xd0\xb8\xd1\x81\xd0\xba C:\r\nok\r\n");
  EXPECT_TRUE(utf8);
  EXPECT_EQ(RedirectedOutput(L"CP866", &utf8), "\xfe \x84\xa8\xe1\xaa C:\r\nok\r\n");
  EXPECT_FALSE(utf8);
}

}  // namespace
}  // namespace qv
