#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/win32_test_support.h"

namespace qv {
namespace {

// What the terminal writes when the output is a file rather than a console.
std::string RedirectedOutput(const wchar_t* charset) {
  SetEnvironmentVariableW(L"QUORVIK_CONSOLE_CHARSET", charset);
  const HANDLE file = CreateFileW(L"console.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE previous = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  {
    std::unique_ptr<Terminal> terminal = MakeHostTerminal();
    Console console(*terminal);
    console.Clear();
    console.Write(kYellow, "\xfe ");              // the status mark
    console.Write(kGrey, "\x84\xa8\xe1\xaa C:");  // "Диск C:"
    console.LineEnd();
    console.RestorePage(console.Page());
    // A started program prints "Ок" in the OEM code page of the station.
    console.ProgramOutput("\x8e\xaa\r\n");
    EXPECT_EQ(console.Page().RowText(1).substr(0, 2), "\x8e\xaa");
  }
  SetStdHandle(STD_OUTPUT_HANDLE, previous);
  CloseHandle(file);
  SetEnvironmentVariableW(L"QUORVIK_CONSOLE_CHARSET", nullptr);
  auto fs = MakeHostFileSystem();
  return ReadWholeFile(*fs, "console.txt").value_or("<missing>");
}

TEST(Win32Terminal, RedirectedOutputIsPlainTextLines) {
  if (GetOEMCP() == CP_UTF8) GTEST_SKIP() << "programs print UTF-8 on this system";
  ScratchFolder folder;
  // No colour codes, no clearing, no repainting; Windows line ends.
  EXPECT_EQ(RedirectedOutput(nullptr),
            "\xe2\x96\xa0 \xd0\x94\xd0\xb8\xd1\x81\xd0\xba C:\r\n\xd0\x9e\xd0\xba\r\n");
  EXPECT_EQ(RedirectedOutput(L"CP866"), "\xfe \x84\xa8\xe1\xaa C:\r\n\x8e\xaa\r\n");
}

}  // namespace
}  // namespace qv
