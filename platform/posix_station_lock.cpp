// The station lock on POSIX: flock on the lock file, held by the open
// descriptor, which started programs do not inherit (O_CLOEXEC).
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/station_lock.h"

namespace qv {
namespace {

class PosixHeldLock : public HeldLock {
 public:
  explicit PosixHeldLock(int fd) : fd_(fd) {}
  ~PosixHeldLock() override { close(fd_); }

 private:
  int fd_;
};

std::string Now() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  off_t at = 0;
  while ((got = pread(fd, buffer, sizeof buffer, at)) > 0 && text.size() < 4096) {
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return text;
}

// Waits for no one: the holder's line, read while it holds the lock.
LockHolder HolderOf(int fd) {
  LockHolder holder;
  for (int tries = 0; tries < 20; ++tries) {  // the holder writes its line just after it locks
    holder = ReadLockFileText(ReadAll(fd));
    if (!holder.since.empty()) break;
    usleep(10000);
  }
  return holder;
}

std::unique_ptr<HeldLock> LockReadOnly(int fd, const std::string& path, LockHolder& holder) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    if (error != EWOULDBLOCK) {
      close(fd);
      ThrowIoFailure(error, "lock", path);
    }
    holder = HolderOf(fd);
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixHeldLock>(fd);
}

class PosixLocks : public Locks {
 public:
  std::unique_ptr<HeldLock> TryLock(const std::string& path, LockHolder& holder) override {
    // The name is the program's own, so it is not looked up in any letter case.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      // A folder that takes no file: an existing lock file still locks.
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0 && errno == ENOENT) return std::make_unique<HeldLock>();
      if (fd >= 0) return LockReadOnly(fd, path, holder);
    }
    if (fd < 0) ThrowIoFailure(errno, "open", path);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      if (error != EWOULDBLOCK) {
        close(fd);
        ThrowIoFailure(error, "lock", path);
      }
      holder = HolderOf(fd);
      close(fd);
      return nullptr;
    }
    const std::string text =
        LockFileText(LockHolder{std::to_string(static_cast<long>(getpid())), Now()});
    if (ftruncate(fd, 0) != 0 ||
        pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      const int error = errno != 0 ? errno : EIO;
      close(fd);
      ThrowIoFailure(error, "write", path);
    }
    return std::make_unique<PosixHeldLock>(fd);
  }
};

}  // namespace

std::unique_ptr<Locks> MakeHostLocks() { return std::make_unique<PosixLocks>(); }

}  // namespace qv
