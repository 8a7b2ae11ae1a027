// The POSIX host's set; other hosts have their own.
#if !defined(_WIN32)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/fake_platform.h"
#include "platform/host.h"

namespace qv {
namespace {

// Trailing blanks are cut, so a test can compare a row with its bare text; a row of blanks alone
// gives "".
std::string Trimmed(const TextPage& page, int row) {
  std::string text = page.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts back the earlier state, including "not set at all", which differs from set but empty.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals and a
  // constant.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HostProcesses, OutputReachesThePageAndTheStatusComesBack) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write("before");
  console.LineEnd();
  const auto processes = MakeHostProcesses();
  EXPECT_EQ(processes->Run("/bin/sh", {"-c", "echo hi; echo oops >&2; exit 3"}, console),
            (ProgramResult{.started = true, .exit_status = 3}));
  EXPECT_EQ(Trimmed(console.Page(), 0), "before");
  EXPECT_EQ(Trimmed(console.Page(), 1), "hi");
  EXPECT_EQ(Trimmed(console.Page(), 2), "oops");
  // Three ended lines leave the cursor at the start of the fourth row, counted from 0.
  EXPECT_EQ(console.Page().row, 3);
  EXPECT_EQ(console.Page().column, 0);
  EXPECT_EQ(terminal.text, "before\nhi\noops\n");
}

TEST(HostProcesses, WhatAProgramEndsWith) {
  RecordingTerminal terminal;
  Console console(terminal);
  const auto processes = MakeHostProcesses();
  // Fields a row leaves out keep their defaults, and the comparison covers all of them: a row with
  // only start_error also demands started == false, exit status 0 and no timeout.
  const struct {
    const char* program;
    std::vector<std::string> args;
    ProgramResult result;
  } cases[] = {
      // The program's path is taken literally.
      {"/no/such/program", {}, {.start_error = ENOENT}},
      {"sh", {}, {.start_error = ENOENT}},  // no search along PATH
      {"/tmp", {}, {.start_error = EACCES}},
      // A DOS-style path reaches the same program.
      {"\\bin\\sh", {"-c", "exit 0"}, {.started = true}},
      {"/bin/sh", {"-c", "exit 201"}, {.started = true, .exit_status = 201}},
      // A signal gives a status above 128, as a shell tells it.
      {"/bin/sh", {"-c", "kill -9 $$"}, {.started = true, .exit_status = 128 + 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(processes->Run(c.program, c.args, console), c.result);
  }
}

TEST(HostProcesses, ArgumentsArriveWhole) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char dir[] = "/tmp/qv-args-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string record = std::string(dir) + "/args.txt";
  ScopedEnv file("RECORD_ARGS_FILE", record.c_str());
  ScopedEnv status("RECORD_ARGS_STATUS", "5");
  RecordingTerminal terminal;
  Console console(terminal);
  const std::string program = std::string(QUORVIK_BIN_DIR) + "/record_args";
  EXPECT_EQ(MakeHostProcesses()->Run(
                program, SplitCommandTail("post REPORT.TXT -From \"Statistics Center\""), console),
            (ProgramResult{.started = true, .exit_status = 5}));
  std::ifstream in(record);
  const std::string recorded((std::istreambuf_iterator<char>(in)), {});
  // The brackets show where each argument begins and ends: the quoted "Statistics Center" has to
  // arrive as one argument, without its quotes.
  EXPECT_EQ(recorded, program + "\n[post]\n[REPORT.TXT]\n[-From]\n[Statistics Center]\n");
  EXPECT_EQ(Trimmed(console.Page(), 0), "record_args: 4 arguments");
  std::filesystem::remove_all(dir);
}

// A program started for a station works in its folder: a relative program
// and the program's own relative paths are the folder's, written as the
// station wrote them (a relative folder, another letter case, backslashes).
TEST(HostProcesses, AProgramWorksInTheFolderItIsGiven) {
  char dir[] = "/tmp/qv-folder-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::filesystem::path root = dir;
  std::filesystem::create_directories(root / "station" / "bin");
  {
    // The inner block closes the stream, so the script is completely written before it is started.
    std::ofstream script(root / "station" / "bin" / "post.sh");
    script << "#!/bin/sh\npwd > where.txt\necho \"$0\" >> where.txt\n";
  }
  // A newly created file has no execute permission, and the script could not be started without
  // it.
  std::filesystem::permissions(root / "station" / "bin" / "post.sh",
                               std::filesystem::perms::owner_all);
  const std::string folder =
      std::filesystem::relative(root / "station", std::filesystem::current_path()).string();
  // Cuts the 7 letters of "station" and appends the upper-case spelling: "../tmp/x/station"
  // becomes "../tmp/x/STATION", a name that does not exist on a case-sensitive file system.
  const std::string written = folder.substr(0, folder.size() - 7) + "STATION";
  RecordingTerminal terminal;
  Console console(terminal);
  const auto processes = MakeHostProcesses();
  for (const std::string& in : {folder, written}) {
    SCOPED_TRACE(in);
    // Without this, the second round could pass on the file the first one left.
    std::filesystem::remove(root / "station" / "where.txt");
    EXPECT_EQ(processes->CanStartIn(in, "bin\\post.sh"), 0);
    EXPECT_EQ(processes->CanStart("bin/post.sh"), ENOENT);  // not in our own folder
    ASSERT_EQ(processes->RunIn(in, "bin\\post.sh", {}, console), (ProgramResult{.started = true}));
    std::ifstream where(root / "station" / "where.txt");
    const std::string text((std::istreambuf_iterator<char>(where)), {});
    // The script must see the folder under its real name even when it was given as STATION, and
    // its own path still relative but with '/' for the backslash.
    EXPECT_EQ(text, std::filesystem::canonical(root / "station").string() + "\nbin/post.sh\n");
  }
  // The program exists here, so ENOENT can only come from the missing folder.
  EXPECT_EQ(processes->RunIn(folder + "/nowhere", "/bin/sh", {"-c", "exit 0"}, console),
            (ProgramResult{.start_error = ENOENT}));
  std::filesystem::remove_all(dir);
}

TEST(HostClock, DateVariableFixesTheDay) {
  const std::unique_ptr<Processes> processes = MakeHostProcesses();
  const struct {
    const char* value;
    std::optional<Date> today;
  } cases[] = {
      {"2024-02-29", Date{2024, 2, 29, 4}},
      {"2023-02-29", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  // 29 February 2024 was a Thursday, day 4; 2023 had no such day. A value that is no valid date
  // gives no day at all, not the system's.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ScopedEnv date(kDateVariable, c.value);
    EXPECT_EQ(MakeHostClock(*processes)->Today(), c.today);
  }
  // A null value removes the variable even if the test run was started with it, so the clock has
  // to use the system's day.
  ScopedEnv unset(kDateVariable, nullptr);
  const std::optional<Date> today = MakeHostClock(*processes)->Today();
  ASSERT_TRUE(today.has_value());
  // The actual day is not known in advance, so only its weekday is checked against the date.
  EXPECT_EQ(today->DayOfWeek, DayOfWeekOf(today->Year, today->Month, today->Day));
}

TEST(HostClock, LocalTimeOfAUtcMomentFollowsTheHostsZone) {
  const std::unique_ptr<Processes> processes = MakeHostProcesses();
  // Zones given as rules, which need no zone files on the host.
  const int64_t winter = DaysFromCivil(2026, 12, 22) * 86400 + 21 * 3600 + 30 * 60;
  const int64_t summer = DaysFromCivil(2026, 7, 1) * 86400 + 12 * 3600;
  // POSIX zone rules count hours west of Greenwich as positive, so "MSK-3" is 3 hours ahead: 21:30
  // UTC on 22 December is 00:30 on the 23rd. Summer time adds an hour: CET goes from 3600 to 7200,
  // EST from -5 to -4 hours.
  const struct {
    const char* zone;
    int64_t utc;
    int64_t offset;
  } cases[] = {
      {"UTC0", winter, 0},
      {"MSK-3", winter, 3 * 3600},  // past midnight there: the next day
      {"CET-1CEST,M3.5.0,M10.5.0/3", winter, 3600},
      {"CET-1CEST,M3.5.0,M10.5.0/3", summer, 7200},
      {"EST5EDT,M3.2.0,M11.1.0", summer, -4 * 3600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedEnv zone("TZ", c.zone);
    // The C library keeps the zone it last read, so a changed TZ has to be announced.
    tzset();
    EXPECT_EQ(MakeHostClock(*processes)->LocalSeconds(c.utc), c.utc + c.offset);
  }
  // The last ScopedEnv has restored TZ by now; reading it again keeps the final zone of the table
  // out of later tests.
  tzset();
}

// What the host terminal writes to a standard output that is a file.
std::string PlainOutput(const char* charset, const std::function<void(Terminal&)>& use) {
  ScopedEnv set("QUORVIK_CONSOLE_CHARSET", charset);
  char path[] = "/tmp/qv-term-XXXXXX";
  const int fd = mkstemp(path);
  // Text still buffered in stdout would otherwise end up in the file once the descriptor is
  // switched.
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  {
    // Made only after the switch, because the constructor checks whether standard output is a
    // terminal and reads the charset variable. It writes straight to the descriptor, so nothing
    // needs flushing before the switch back.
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
  // Clear, the colours and Redraw must all leave no trace in a file: no escape sequences, and no
  // second copy of the text.
  const auto show = [](Terminal& terminal) {
    terminal.Clear();
    terminal.Put("\xFE ", kYellow);
    terminal.Put("\x84\xA8\xE1\xAA", kGrey);
    terminal.LineEnd();
    TextPage page;
    terminal.Redraw(page);
  };
  // Without the variable the CP866 bytes come out as UTF-8 (0xFE is the square, 0x84 is "Д"); with
  // CP866 they pass unchanged.
  EXPECT_EQ(PlainOutput(nullptr, show), "■ Диск\n");
  EXPECT_EQ(PlainOutput("CP866", show), "\xFE \x84\xA8\xE1\xAA\n");
}

}  // namespace
}  // namespace qv

#endif  // !defined(_WIN32)
