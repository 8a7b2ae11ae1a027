// Started programs on a POSIX host. A program runs on a pseudo-terminal (a
// pipe where there is none), so it prints as it would on the screen while its
// output still reaches the console's page model.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/host.h"
#include "platform/station_folder.h"

namespace qv {

namespace {

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The program's side and our side of the channel its output comes through.
struct OutputChannel {
  int ours = -1;
  int theirs = -1;
};

OutputChannel OpenPseudoTerminal() {
  OutputChannel channel;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return channel;
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    close(master);
    return channel;
  }
  // Opened here and kept open by the program only, so the end of the output
  // shows as soon as the program (and whatever it left running) is gone.
  const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    close(master);
    return channel;
  }
  struct winsize size = {};
  size.ws_row = TextPage::kRows;
  size.ws_col = TextPage::kColumns;
  ioctl(master, TIOCSWINSZ, &size);
  channel.ours = master;
  channel.theirs = slave;
  return channel;
}

OutputChannel OpenPipe() {
  OutputChannel channel;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return channel;
  channel.ours = ends[0];
  channel.theirs = ends[1];
  return channel;
}

int64_t NowMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t TimeoutMilliseconds() {
  if (const char* text = std::getenv(kProgramTimeoutVariable)) {
    char* end = nullptr;
    const long long seconds = std::strtoll(text, &end, 10);
    if (end != text && *end == '\0' && seconds > 0 && seconds <= 31L * 24 * 3600) {
      return static_cast<int64_t>(seconds) * 1000;
    }
  }
  return static_cast<int64_t>(kProgramTimeoutSeconds) * 1000;
}

// The program runs in a session of its own, so that everything it started
// can be stopped with it.
void StopGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);  // in case it had not yet left our group
}

void Pause(int milliseconds) {
  struct timespec left = {0, milliseconds * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// Waits for the program's end; past the deadline its group is stopped.
int WaitFor(pid_t pid, int64_t deadline, bool& timed_out) {
  int status = 0;
  while (true) {
    const pid_t done = waitpid(pid, &status, timed_out ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (NowMilliseconds() >= deadline) {
      StopGroup(pid);
      timed_out = true;
      continue;
    }
    Pause(10);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The program's path as the child gives it to exec once it works in
// `folder` (host path; "" when it stays in ours): relative to that folder
// where it lies there, else as mapped from ours.
std::string PathFromFolder(const std::string& folder, const std::string& mapped) {
  if (folder.empty() || mapped.starts_with('/')) return mapped;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  if (mapped.starts_with(prefix) && mapped.size() > prefix.size()) {
    return mapped.substr(prefix.size());
  }
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) return mapped;
  return std::string(here) + "/" + mapped;
}

class PosixProcesses : public Processes {
 public:
  int CanStartIn(const std::string& folder, const std::string& program) override {
    const std::string path = ResolveHostPath(InFolder(folder, program));
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return access(path.c_str(), X_OK) == 0 ? 0 : errno;
  }

  ProgramResult RunIn(const std::string& folder, const std::string& program,
                      const std::vector<std::string>& args, Console& console) override {
    ProgramResult result;
    const std::string workplace = folder.empty() ? std::string() : ResolveHostPath(folder);
    const std::string path = PathFromFolder(workplace, ResolveHostPath(InFolder(folder, program)));
    std::vector<std::string> words;
    words.push_back(path);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    OutputChannel channel = OpenPseudoTerminal();
    if (channel.ours < 0) channel = OpenPipe();
    // exec's own error comes back through this pipe; it closes unread when
    // exec succeeds.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
      result.start_error = errno;
      CloseQuietly(channel.ours);
      CloseQuietly(channel.theirs);
      return result;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      result.start_error = errno;
      CloseQuietly(channel.ours);
      CloseQuietly(channel.theirs);
      close(report[0]);
      close(report[1]);
      return result;
    }
    if (pid == 0) {
      // The child: only calls that are safe between fork and exec.
      setsid();
      if (channel.theirs >= 0) {
        dup2(channel.theirs, STDOUT_FILENO);
        dup2(channel.theirs, STDERR_FILENO);
      }
      if (workplace.empty() || chdir(workplace.c_str()) == 0) execv(argv[0], argv.data());
      const int error = errno;
      ssize_t ignored = write(report[1], &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
    const int64_t deadline = NowMilliseconds() + TimeoutMilliseconds();
    close(report[1]);
    CloseQuietly(channel.theirs);

    int exec_error = 0;
    ssize_t got;
    do {
      got = read(report[0], &exec_error, sizeof exec_error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof exec_error)) {
      CloseQuietly(channel.ours);
      bool ignored = false;
      WaitFor(pid, deadline, ignored);
      result.start_error = exec_error != 0 ? exec_error : ENOEXEC;
      return result;
    }

    result.started = true;
    if (channel.ours >= 0) {
      char block[4096];
      while (true) {
        struct pollfd ready = {channel.ours, POLLIN, 0};
        const int64_t left = deadline - NowMilliseconds();
        if (left <= 0) {
          StopGroup(pid);
          result.timed_out = true;
          break;
        }
        const int polled = poll(&ready, 1, static_cast<int>(std::min<int64_t>(left, 60000)));
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) continue;
        const ssize_t n = read(channel.ours, block, sizeof block);
        if (n > 0) {
          console.ProgramOutput(std::string_view(block, static_cast<size_t>(n)));
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // 0 at the end of a pipe, EIO when a pseudo-terminal is hung up
      }
      CloseQuietly(channel.ours);
    }
    result.exit_status = WaitFor(pid, deadline, result.timed_out);
    return result;
  }

  std::optional<std::string> GetEnv(const std::string& name) override {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }

  CommandLineStyle Style() const override { return HostCommandLineStyle(); }

  void Sleep(uint32_t milliseconds) override {
    struct timespec left;
    left.tv_sec = static_cast<time_t>(milliseconds / 1000);
    left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

CommandLineStyle HostCommandLineStyle() { return CommandLineStyle::kPosix; }

std::unique_ptr<Processes> MakeHostProcesses() { return std::make_unique<PosixProcesses>(); }

}  // namespace qv
