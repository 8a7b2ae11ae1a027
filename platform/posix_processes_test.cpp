// The POSIX host's set; other hosts have their own.
#if !defined(_WIN32)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/fake_platform.h"
#include "platform/host.h"

namespace qv {
namespace {

std::string Trimmed(const TextPage& page, int row) {
  std::string text = page.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HostProcesses, OutputReachesThePageAndTheStatusComesBack) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write("before");
  console.LineEnd();
  const auto processes = MakeHostProcesses();
  const ProgramResult result =
      processes->Run("/bin/sh", {"-c", "echo hi; echo oops >&2; exit 3"}, console);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(Trimmed(console.Page(), 0), "before");
  EXPECT_EQ(Trimmed(console.Page(), 1), "hi");
  EXPECT_EQ(Trimmed(console.Page(), 2), "oops");
  EXPECT_EQ(console.Page().row, 3);
  EXPECT_EQ(console.Page().column, 0);
  EXPECT_EQ(terminal.text, "before\nhi\noops\n");
}

TEST(HostProcesses, ProgramPathTakenLiterally) {
  RecordingTerminal terminal;
  Console console(terminal);
  const auto processes = MakeHostProcesses();
  const struct {
    const char* program;
    int error;
  } missing[] = {
      {"/no/such/program", ENOENT},
      {"sh", ENOENT},  // no search along PATH
      {"/tmp", EACCES},
  };
  for (const auto& c : missing) {
    SCOPED_TRACE(c.program);
    const ProgramResult result = processes->Run(c.program, {}, console);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.start_error, c.error);
  }
  // A DOS-style path reaches the same program.
  const ProgramResult result = processes->Run("\\bin\\sh", {"-c", "exit 0"}, console);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_status, 0);
}

TEST(HostProcesses, ASignalGivesStatusAbove128) {
  RecordingTerminal terminal;
  Console console(terminal);
  const ProgramResult result = MakeHostProcesses()->Run("/bin/sh", {"-c", "kill -9 $$"}, console);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_status, 128 + 9);
}

TEST(HostProcesses, ArgumentsArriveWhole) {
  char dir[] = "/tmp/qv-args-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string record = std::string(dir) + "/args.txt";
  ScopedEnv file("RECORD_ARGS_FILE", record.c_str());
  ScopedEnv status("RECORD_ARGS_STATUS", "5");
  RecordingTerminal terminal;
  Console console(terminal);
  const std::string program = std::string(QUORVIK_BIN_DIR) + "/record_args";
  const ProgramResult result = MakeHostProcesses()->Run(
      program, SplitCommandTail("post REPORT.TXT -From \"Statistics Center\""), console);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_status, 5);
  std::ifstream in(record);
  const std::string recorded((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(recorded, program + "\n[post]\n[REPORT.TXT]\n[-From]\n[Statistics Center]\n");
  EXPECT_EQ(Trimmed(console.Page(), 0), "record_args: 4 arguments");
  std::filesystem::remove_all(dir);
}

TEST(HostClock, DateVariableFixesTheDay) {
  const std::unique_ptr<Processes> processes = MakeHostProcesses();
  const struct {
    const char* value;
    bool valid;
    uint16_t year, month, day, dow;
  } cases[] = {
      {"2024-02-29", true, 2024, 2, 29, 4},
      {"2023-02-29", false, 0, 0, 0, 0},
      {"tomorrow", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ScopedEnv date(kDateVariable, c.value);
    const std::optional<Date> today = MakeHostClock(*processes)->Today();
    ASSERT_EQ(today.has_value(), c.valid);
    if (!today) continue;
    EXPECT_EQ(today->Year, c.year);
    EXPECT_EQ(today->Month, c.month);
    EXPECT_EQ(today->Day, c.day);
    EXPECT_EQ(today->DayOfWeek, c.dow);
  }
  ScopedEnv unset(kDateVariable, nullptr);
  const std::optional<Date> today = MakeHostClock(*processes)->Today();
  ASSERT_TRUE(today.has_value());
  EXPECT_EQ(today->DayOfWeek, DayOfWeekOf(today->Year, today->Month, today->Day));
}

// What the host terminal writes to a standard output that is a file.
std::string PlainOutput(const char* charset, const std::function<void(Terminal&)>& use) {
  ScopedEnv set("QUORVIK_CONSOLE_CHARSET", charset);
  char path[] = "/tmp/qv-term-XXXXXX";
  const int fd = mkstemp(path);
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  {
    const auto terminal = MakeHostTerminal();
    use(*terminal);
  }
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(fd);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  unlink(path);
  return text;
}

TEST(HostTerminal, PlainTextWhenOutputIsNoTerminal) {
  const auto show = [](Terminal& terminal) {
    terminal.Clear();
    terminal.Put("\xFE ", kYellow);
    terminal.Put("\x84\xA8\xE1\xAA", kGrey);
    terminal.LineEnd();
    TextPage page;
    terminal.Redraw(page);
  };
  EXPECT_EQ(PlainOutput(nullptr, show), "■ Диск\n");
  EXPECT_EQ(PlainOutput("CP866", show), "\xFE \x84\xA8\xE1\xAA\n");
}

}  // namespace
}  // namespace qv

#endif  // !defined(_WIN32)
