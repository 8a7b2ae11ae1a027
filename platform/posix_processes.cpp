// Started programs on a POSIX host. A program runs on a pseudo-terminal (a
// pipe where there is none), so it prints as it would on the screen while its
// output still reaches the console's page model.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host.h"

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

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

class PosixProcesses : public Processes {
 public:
  ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                    Console& console) override {
    ProgramResult result;
    const std::string path = ResolveHostPath(program);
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
      if (channel.theirs >= 0) {
        dup2(channel.theirs, STDOUT_FILENO);
        dup2(channel.theirs, STDERR_FILENO);
      }
      execv(argv[0], argv.data());
      const int error = errno;
      ssize_t ignored = write(report[1], &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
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
      WaitFor(pid);
      result.start_error = exec_error != 0 ? exec_error : ENOEXEC;
      return result;
    }

    result.started = true;
    if (channel.ours >= 0) {
      char block[4096];
      while (true) {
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
    result.exit_status = WaitFor(pid);
    return result;
  }

  std::optional<std::string> GetEnv(const std::string& name) override {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }

  void Sleep(uint32_t milliseconds) override {
    struct timespec left;
    left.tv_sec = static_cast<time_t>(milliseconds / 1000);
    left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

std::unique_ptr<Processes> MakeHostProcesses() { return std::make_unique<PosixProcesses>(); }

}  // namespace qv
