// A started program that hangs is stopped, with whatever it started; a signal
// that interrupts the wait does not lose the program's status.
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/fake_platform.h"
#include "platform/host.h"

namespace qv {
namespace {

struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/qv-bound-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// Whether the process is gone (or only waits to be reaped by its parent).
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(HostProcesses, AHungProgramIsStoppedWithWhatItStarted) {
  TempDir dir;
  setenv(kProgramTimeoutVariable, "1", 1);
  RecordingTerminal terminal;
  Console console(terminal);
  const std::string pid_file = dir.path + "/pid";
  // A child that keeps the output open and a program that never ends, as a
  // posting program stuck on a lock would.
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"program and child hang", "sleep 1000 & echo $! > " + pid_file + "; echo started; wait"},
      {"program closes its output and hangs",
       "sleep 1000 >/dev/null 2>&1 & echo $! > " + pid_file + "; exec >/dev/null 2>&1; wait"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeHostProcesses()->Run("/bin/sh", {"-c", c.script}, console),
              (ProgramResult{.started = true, .exit_status = 128 + SIGKILL, .timed_out = true}));
    std::ifstream in(pid_file);
    pid_t child = 0;
    ASSERT_TRUE(in >> child);
    // The stopped child is reaped by whoever inherits it; wait for that.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
      gone = Gone(child);
      if (!gone) usleep(10000);
    }
    EXPECT_TRUE(gone) << "child " << child << " still runs";
    if (!gone) kill(child, SIGKILL);
  }
  unsetenv(kProgramTimeoutVariable);
}

TEST(HostProcesses, ABadBoundSettingKeepsTheDefault) {
  RecordingTerminal terminal;
  Console console(terminal);
  for (const char* value : {"0", "-5", "ten", "", "5s"}) {
    SCOPED_TRACE(value);
    setenv(kProgramTimeoutVariable, value, 1);
    // With the bound read as zero seconds the program would be stopped.
    EXPECT_EQ(MakeHostProcesses()->Run("/bin/sh", {"-c", "sleep 0.2; exit 4"}, console),
              (ProgramResult{.started = true, .exit_status = 4}));
  }
  unsetenv(kProgramTimeoutVariable);
}

void OnAlarm(int) {}

TEST(HostProcesses, SignalsDuringTheWaitAreRetried) {
  struct sigaction action = {};
  action.sa_handler = OnAlarm;  // no SA_RESTART: every wait is interrupted
  struct sigaction old_action;
  ASSERT_EQ(sigaction(SIGALRM, &action, &old_action), 0);
  struct itimerval every = {{0, 5000}, {0, 5000}};
  struct itimerval old_timer;
  ASSERT_EQ(setitimer(ITIMER_REAL, &every, &old_timer), 0);
  RecordingTerminal terminal;
  Console console(terminal);
  const ProgramResult result =
      MakeHostProcesses()->Run("/bin/sh", {"-c", "echo one; sleep 0.3; echo two; exit 7"}, console);
  setitimer(ITIMER_REAL, &old_timer, nullptr);
  sigaction(SIGALRM, &old_action, nullptr);
  EXPECT_EQ(result, (ProgramResult{.started = true, .exit_status = 7}));
  EXPECT_EQ(terminal.text, "one\ntwo\n");
}

}  // namespace
}  // namespace qv

#endif  // !defined(_WIN32)
