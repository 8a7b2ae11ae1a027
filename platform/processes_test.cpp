/*
 * Checks how DOS command lines turn into program starts: the splitter, the joiner that has to undo
 * it, and the calls that choose between handing a tail over whole and splitting it. Each test
 * walks a table of cases and names the current row in a trace, so a failed comparison shows its
 * input. The last test starts no real program: the fake platform's process object records the
 * call, and the recorded program, arguments and tail are compared with the row.
 */
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace qv {
namespace {

TEST(SplitCommandTail, Cases) {
  using Args = std::vector<std::string>;
  const struct {
    const char* tail;
    Args args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"post REPORT.TXT", {"post", "REPORT.TXT"}},
      {"  many   blanks\tand tab  ", {"many", "blanks", "and", "tab"}},
      {"-From \"Statistics Center\" -To All", {"-From", "Statistics Center", "-To", "All"}},
      {"-Subj \"Daily statistics\"", {"-Subj", "Daily statistics"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" empty", {"", "empty"}},
      {"\"unclosed group", {"unclosed group"}},
      {"C:\\FE\\feutil.exe post", {"C:\\FE\\feutil.exe", "post"}},
      {"a\\\\b", {"a\\\\b"}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"\"a\\\\\" b", {"a\\", "b"}},
      {"/C nightly.bat", {"/C", "nightly.bat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(SplitCommandTail(c.tail), c.args);
  }
}

TEST(JoinCommandTail, SplitsBackIntoTheSameArguments) {
  const struct {
    std::vector<std::string> args;
    const char* tail;
  } cases[] = {
      {{"post", "REPORT.TXT", "STAT.EXAMPLE"}, "post REPORT.TXT STAT.EXAMPLE"},
      {{"-From", "Statistics Center"}, "-From \"Statistics Center\""},
      {{"C:\\FE\\", "x"}, "C:\\FE\\ x"},
      {{"a b\\"}, "\"a b\\\\\""},
      {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
      {{"back\\\\\"slash"}, "\"back\\\\\\\\\\\"slash\""},
      {{""}, "\"\""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(JoinCommandTail(c.args), c.tail);
    EXPECT_EQ(SplitCommandTail(JoinCommandTail(c.args)), c.args);
  }
}

TEST(Processes, CommandLinesAreStartedTheWayTheHostsProgramsTakeThem) {
  using Args = std::vector<std::string>;
  constexpr CommandLineStyle kDos = CommandLineStyle::kDos;
  constexpr CommandLineStyle kPosix = CommandLineStyle::kPosix;
  const struct {
    CommandLineStyle style;
    const char* program;  // "#COMSPEC": the interpreter
    const char* parameters;
    const char* comspec;  // nullptr: not set
    const char* started;
    Args args;
    // Set in the DOS rows, which go through RunWithTail; empty where Run gets ready arguments.
    std::optional<std::string> tail;  // handed over whole
  } cases[] = {
      // A DOS-style host hands the text over as written, backslashes and all.
      {kDos,
       "C:\\FE\\feutil.exe",
       "post  in\\r.txt -Subj \"a b\"",
       nullptr,
       "C:\\FE\\feutil.exe",
       {"post", "in\\r.txt", "-Subj", "a b"},
       "post  in\\r.txt -Subj \"a b\""},
      {kDos,
       "#COMSPEC",
       "/C copy a b >nul",
       nullptr,
       "cmd.exe",
       {"/C", "copy", "a", "b", ">nul"},
       "/C copy a b >nul"},
      {kDos, "#COMSPEC", "/C x", "C:\\DOS\\4DOS.COM", "C:\\DOS\\4DOS.COM", {"/C", "x"}, "/C x"},
      // A POSIX host splits it and turns the backslashes of each argument.
      {kPosix,
       "C:\\FE\\feutil.exe",
       "post  in\\r.txt -Subj \"a b\"",
       nullptr,
       "C:/FE/feutil.exe",
       {"post", "in/r.txt", "-Subj", "a b"},
       std::nullopt},
      {kPosix, "run", "/C x", nullptr, "run", {"/C", "x"}, std::nullopt},
      // Its shell is given the interpreter's one command line whole after -c.
      {kPosix, "#COMSPEC", "/C nightly.sh", nullptr, "/bin/sh", {"-c", "nightly.sh"}, std::nullopt},
      {kPosix,
       "#COMSPEC",
       "/c  cp a\\ \"b c\"",
       nullptr,
       "/bin/sh",
       {"-c", "cp a\\ \"b c\""},
       std::nullopt},
      {kPosix, "#COMSPEC", "/C", nullptr, "/bin/sh", {"-c", ""}, std::nullopt},
      {kPosix, "#COMSPEC", "/Cdate", nullptr, "/bin/sh", {"-c", "date"}, std::nullopt},
      {kPosix, "#COMSPEC", "/C x", "/usr/bin/bash", "/usr/bin/bash", {"-c", "x"}, std::nullopt},
      {kPosix, "#COMSPEC", "-x in\\y", "", "/bin/sh", {"-x", "in/y"}, std::nullopt},
      {kPosix, "#COMSPEC", "", nullptr, "/bin/sh", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.style == kDos ? "DOS: " : "POSIX: ") << c.program << " " << c.parameters);
    FakePlatform fake;
    FakeProcesses& processes = fake.processes;
    processes.style = c.style;
    // A null entry leaves the variable unset, while "" sets it to nothing; both must fall back to
    // the host's own interpreter.
    if (c.comspec) processes.env["COMSPEC"] = c.comspec;
    if (std::string(c.program) == "#COMSPEC") {
      processes.RunInterpreter(c.parameters, fake.console);
    } else {
      // RunCommandLine converts the arguments but takes the program as given, so its path goes
      // through HostPath first.
      processes.RunCommandLine(processes.HostPath(c.program), c.parameters, fake.console);
    }
    // Stops the test here when nothing was recorded, as the lines below index the first call.
    ASSERT_EQ(processes.calls.size(), 1u);
    EXPECT_EQ(processes.calls[0].program, c.started);
    EXPECT_EQ(processes.calls[0].args, c.args);
    EXPECT_EQ(processes.calls[0].tail, c.tail);
  }
}

}  // namespace
}  // namespace qv
