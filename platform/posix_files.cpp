// The file system of a POSIX host. Stations moved over from DOS name their
// files with backslashes and in upper case, so paths are mapped before use.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/wildcard.h"

namespace qv {

namespace {

bool EqualsIgnoreCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0'; ++i) {
    if (i == b.size()) return false;
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == b.size();
}

// An empty folder is the current one.
const char* FolderArgument(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

// 0 when the path is there, else why not.
int Absence(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? 0 : errno;
}

// A name with at most this many letters is looked for in its other letter
// cases one by one rather than in a listing of its folder: creating each of
// thousands of new files in one folder would otherwise list the folder each
// time, and a name without letters needs no look at all.
constexpr size_t kProbedLetters = 4;

// The entry of `folder` that is `name` in another letter case; "" when none.
// Of several, the first in byte order, so the choice does not depend on the
// directory's order. `failure` tells a folder that could not be read; one
// we may not list is searched no further, except for a name of few letters,
// whose variants are asked for by name.
std::string FindCaseVariant(const std::string& folder, const std::string& name, int& failure) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size() && letters.size() <= kProbedLetters; ++i) {
    const char c = name[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letters.push_back(i);
  }
  if (letters.size() <= kProbedLetters) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::string best;
    // Every spelling but the one as written, which is known to be missing.
    for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
      std::string spelling = name;
      for (size_t k = 0; k < letters.size(); ++k) {
        char& c = spelling[letters[k]];
        const bool upper = (mask >> k & 1) != 0;
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      if (spelling == name || (!best.empty() && best <= spelling)) continue;
      const int absence = Absence(prefix + spelling);
      if (absence == 0) {
        best = spelling;
      } else if (absence != ENOENT && absence != ENOTDIR && absence != EACCES) {
        failure = absence;
        return std::string();
      }
    }
    return best;
  }
  DIR* dir = opendir(FolderArgument(folder));
  if (dir == nullptr) {
    if (errno != EACCES && errno != ENOENT) failure = errno;
    return std::string();
  }
  std::string best;
  while (true) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) failure = errno;
      break;
    }
    if (EqualsIgnoreCase(entry->d_name, name) && (best.empty() || best > entry->d_name)) {
      best = entry->d_name;
    }
  }
  closedir(dir);
  return best;
}

// The host's path of a path as written; `failure` tells why its letter case
// could not be looked up. Only a name that is not there is looked for in
// another letter case. A folder on the way that cannot be read is a
// failure: the file taken for a missing one would be created anew.
std::string MapHostPath(const std::string& written, int& failure) {
  // A name ends at a NUL byte, where the system's strings end.
  std::string path = written.substr(0, written.find('\0'));
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return path;
  // Used as written when there, and when the host cannot tell (the operation
  // on it then meets and names the host's own error).
  if (Absence(path) != ENOENT) return path;

  std::string out = path[0] == '/' ? "/" : "";
  bool lost = false;  // a folder on the way exists in no case: keep the rest as written
  size_t at = 0;
  while (at < path.size() && failure == 0) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(at, slash - at);
    at = slash + 1;
    if (part.empty()) continue;
    const std::string folder = out;
    if (!folder.empty() && folder.back() != '/') out.push_back('/');
    out.append(part);
    const int absence = lost ? 0 : Absence(out);
    if (absence == ENOENT) {
      const std::string variant = FindCaseVariant(folder, part, failure);
      if (variant.empty()) {
        lost = true;
      } else {
        out.resize(out.size() - part.size());
        out.append(variant);
      }
    } else if (absence != 0) {
      if (absence != ENOTDIR) failure = absence;
      lost = true;
    }
  }
  if (path.back() == '/' && out.back() != '/') out.push_back('/');
  return out;
}

// As MapHostPath, for the file system's operations.
IoResult<std::string> HostPath(const std::string& written) {
  int failure = 0;
  std::string host = MapHostPath(written, failure);
  if (failure != 0) return IoError(failure);
  return host;
}

// Links followed to a file's final target, as the system itself follows.
constexpr int kMostLinks = 40;

// A link is followed only where another user could not have planted it: not
// in a sticky folder that anyone may write to (as /tmp), unless the link is
// the caller's own or the folder owner's. The kernel's protected_symlinks
// rule, kept also where the kernel does not (and for the links this program
// resolves itself, whose target it then replaces).
bool PlantedLink(const std::string& host, const struct stat& link) {
  if (link.st_uid == geteuid()) return false;
  const std::string folder = FolderOf(host);
  struct stat st;
  if (stat(FolderArgument(folder), &st) != 0) return false;
  const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
  return shared && st.st_uid != link.st_uid;
}

// EACCES, as the kernel refuses it, when `host` is a link that PlantedLink
// refuses; 0 otherwise (also when it is not there).
int RefusedLink(const std::string& host) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
  return PlantedLink(host, st) ? EACCES : 0;
}

// Smaller files are read in a few blocks; a mapping would not pay.
constexpr off_t kMapFrom = off_t{256} << 10;

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixInputFile() override {
    if (map_ != nullptr) munmap(map_, map_size_);
    close(fd_);
  }
  size_t Read(char* data, size_t n) override {
    while (true) {
      const ssize_t got = read(fd_, data, n);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) ThrowIoFailure(errno, "read", path_);
    }
  }
  int64_t Size() override {
    struct stat st;
    if (fstat(fd_, &st) != 0) ThrowIoFailure(errno, "size", path_);
    return static_cast<int64_t>(st.st_size);
  }
  void Seek(int64_t offset) override {
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) ThrowIoFailure(errno, "seek", path_);
  }
  // A big regular file is mapped whole; anything else (or a mapping the
  // host refuses) is read in blocks. Only logs and archives grow so big: the
  // mailer only ever appends to its log and the cutting puts a new file in
  // its place, so the mapped bytes stay. (A file cut short in place while it
  // is mapped would stop the program.)
  std::optional<std::string_view> Map() override {
    if (!map_tried_) {
      map_tried_ = true;
      struct stat st;
      if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kMapFrom &&
          static_cast<uint64_t>(st.st_size) <= SIZE_MAX) {
        const size_t size = static_cast<size_t>(st.st_size);
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (map != MAP_FAILED) {
          map_ = map;
          map_size_ = size;
        }
      }
    }
    if (map_ == nullptr) return std::nullopt;
    return std::string_view(static_cast<const char*>(map_), map_size_);
  }
  std::optional<FileStamp> Stamp() override {
    struct stat st;
    if (fstat(fd_, &st) != 0) return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<int64_t>(st.st_size);
#if defined(__APPLE__)
    stamp.modified = int64_t{st.st_mtimespec.tv_sec} * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    stamp.modified = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
#endif
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.file = static_cast<uint64_t>(st.st_ino);
    return stamp;
  }
  bool CanReadAt() const override { return true; }
  size_t ReadAt(int64_t offset, char* data, size_t n) override {
    while (true) {
      const ssize_t got = pread(fd_, data, n, static_cast<off_t>(offset));
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) ThrowIoFailure(errno, "read", path_);
    }
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  std::string path_;
  bool map_tried_ = false;
  void* map_ = nullptr;
  size_t map_size_ = 0;
};

constexpr size_t kCopyChunk = size_t{2} << 20;
constexpr off_t kSendOn = off_t{2} << 20;

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
  }
  void Write(std::string_view bytes) override {
    if (fd_ < 0) ThrowIoFailure(EBADF, "write", path_);
    while (!bytes.empty()) {
      const ssize_t done = write(fd_, bytes.data(), bytes.size());
      if (done < 0) {
        if (errno == EINTR) continue;
        ThrowIoFailure(errno, "write", path_);
      }
      bytes.remove_prefix(static_cast<size_t>(done));
      Written(done);
    }
  }
  void Sync() override {
    if (fd_ < 0) ThrowIoFailure(EBADF, "sync", path_);
    if (fsync(fd_) != 0) ThrowIoFailure(errno, "sync", path_);
  }
  void Close() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // After close() the descriptor is gone even when it reports EINTR.
    if (close(fd) != 0 && errno != EINTR) ThrowIoFailure(errno, "close", path_);
  }
  // Between two files of the host the bytes are copied by the system.
  int64_t CopyFrom(InputFile& from, int64_t most) override {
#if defined(__linux__)
    auto* in = dynamic_cast<PosixInputFile*>(&from);
    if (in != nullptr && fd_ >= 0) {
      int64_t copied = 0;
      while (copied < most) {
        const size_t ask = static_cast<size_t>(std::min<int64_t>(most - copied, kCopyChunk));
        const ssize_t done = copy_file_range(in->fd(), nullptr, fd_, nullptr, ask, 0);
        if (done > 0) {
          copied += done;
          Written(done);
          continue;
        }
        if (done == 0) return copied;
        if (errno == EINTR) continue;
        // File systems and kernels that cannot copy so: the plain way.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF || errno == ETXTBSY || errno == EPERM) {
          return copied + OutputFile::CopyFrom(from, most - copied);
        }
        ThrowIoFailure(errno, "write", path_);
      }
      return copied;
    }
#endif
    return OutputFile::CopyFrom(from, most);
  }

 private:
  // A big file is sent on to the disk while it is written, so that the
  // sync that ends an atomic replace finds little left to wait for.
  void Written(ssize_t bytes) {
#if defined(__linux__)
    unsent_ += bytes;
    if (unsent_ < kSendOn) return;
    const off_t end = lseek(fd_, 0, SEEK_CUR);
    if (end >= unsent_) sync_file_range(fd_, end - unsent_, unsent_, SYNC_FILE_RANGE_WRITE);
    unsent_ = 0;
#else
    (void)bytes;
#endif
  }

  int fd_;
  std::string path_;
  off_t unsent_ = 0;  // bytes written since the disk was last told
};

// The outcome of a system call that returns 0 or -1 with errno.
IoResult<void> Outcome(int rc) {
  if (rc != 0) return IoError(errno);
  return {};
}

// A file opened for writing without waiting: a FIFO that nobody reads
// fails (ENXIO) rather than holding the run; then written as usual.
IoResult<std::unique_ptr<OutputFile>> OpenWriting(const std::string& host, int fd) {
  if (fd < 0) return IoError(errno);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    return IoError(error);
  }
  return std::make_unique<PosixOutputFile>(fd, host);
}

class PosixFileSystem : public FileSystem {
 public:
  IoResult<std::unique_ptr<InputFile>> OpenRead(const std::string& path) override {
    const IoResult<std::string> mapped = HostPath(path);
    if (!mapped) return IoError(mapped.error());
    const std::string& host = *mapped;
    // A FIFO without a writer would hold the open for ever: opened without
    // waiting, it reads as empty.
    const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return IoError(errno);
    // A directory opens for reading on POSIX; as a file it does not exist.
    struct stat st;
    int problem = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (problem == 0) {
      const int flags = fcntl(fd, F_GETFL);
      if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) problem = errno;
    }
    if (problem != 0) {
      close(fd);
      return IoError(problem);
    }
    return std::make_unique<PosixInputFile>(fd, host);
  }

  // As chdir would answer: a folder we may search.
  IoResult<void> CheckFolder(const std::string& dir) override {
    const IoResult<std::string> host = HostPath(dir);
    if (!host) return IoError(host.error());
    struct stat st;
    if (stat(FolderArgument(*host), &st) != 0) return IoError(errno);
    if (!S_ISDIR(st.st_mode)) return IoError(ENOTDIR);
    if (access(FolderArgument(*host), X_OK) != 0) return IoError(errno);
    return {};
  }

  IoResult<FileTarget> Target(const std::string& path) override {
    IoResult<std::string> mapped = HostPath(path);
    if (!mapped) return IoError(mapped.error());
    std::string at = std::move(*mapped);
    for (int links = 0; links <= kMostLinks; ++links) {
      struct stat st;
      if (lstat(at.c_str(), &st) != 0) {
        if (errno == ENOENT) return FileTarget{at, FileKind::kMissing};
        return IoError(errno);
      }
      if (S_ISLNK(st.st_mode) && PlantedLink(at, st)) return IoError(EACCES);
      if (!S_ISLNK(st.st_mode)) {
        const FileKind kind = S_ISREG(st.st_mode)   ? FileKind::kRegular
                              : S_ISDIR(st.st_mode) ? FileKind::kDirectory
                                                    : FileKind::kOther;
        return FileTarget{at, kind};
      }
      std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
      ssize_t length = 0;
      while ((length = readlink(at.c_str(), link.data(), link.size())) >= 0 &&
             static_cast<size_t>(length) == link.size()) {
        link.resize(link.size() * 2);  // grown since the lstat
      }
      if (length < 0) return IoError(errno);
      link.resize(static_cast<size_t>(length));
      at = link.starts_with('/') ? link : FolderOf(at) + link;
    }
    return IoError(ELOOP);
  }

  IoResult<std::unique_ptr<OutputFile>> Create(const std::string& path) override {
    const IoResult<std::string> mapped = HostPath(path);
    if (!mapped) return IoError(mapped.error());
    const std::string& host = *mapped;
    if (const int refused = RefusedLink(host)) return IoError(refused);
    return OpenWriting(
        host, open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666));
  }

  IoResult<std::unique_ptr<OutputFile>> OpenAppend(const std::string& path) override {
    const IoResult<std::string> mapped = HostPath(path);
    if (!mapped) return IoError(mapped.error());
    const std::string& host = *mapped;
    if (const int refused = RefusedLink(host)) return IoError(refused);
    // Opening a directory for writing fails with EISDIR by itself.
    return OpenWriting(host, open(host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK));
  }

  IoResult<int64_t> Size(const std::string& path) override {
    struct stat st;
    const IoResult<std::string> host = HostPath(path);
    if (!host) return IoError(host.error());
    if (stat(host->c_str(), &st) != 0) return IoError(errno);
    if (S_ISDIR(st.st_mode)) return int64_t{0};
    return static_cast<int64_t>(st.st_size);
  }

  bool IsDirectory(const std::string& path) override {
    struct stat st;
    const std::string host = ResolveHostPath(path);
    return stat(FolderArgument(host), &st) == 0 && S_ISDIR(st.st_mode);
  }

  IoResult<void> Erase(const std::string& path) override {
    const IoResult<std::string> host = HostPath(path);
    if (!host) return IoError(host.error());
    return Outcome(unlink(host->c_str()));
  }

  IoResult<void> Rename(const std::string& from, const std::string& to) override {
    const IoResult<std::string> source = HostPath(from);
    if (!source) return IoError(source.error());
    const IoResult<std::string> target = HostPath(to);
    if (!target) return IoError(target.error());
    return Outcome(rename(source->c_str(), target->c_str()));
  }

  IoResult<void> Truncate(const std::string& path, int64_t size) override {
    const IoResult<std::string> host = HostPath(path);
    if (!host) return IoError(host.error());
    if (const int refused = RefusedLink(*host)) return IoError(refused);
    return Outcome(truncate(host->c_str(), static_cast<off_t>(size)));
  }

  IoResult<void> SyncDirectory(const std::string& dir) override {
    const IoResult<std::string> mapped = HostPath(dir);
    if (!mapped) return IoError(mapped.error());
    const std::string& host = *mapped;
    const int fd = open(FolderArgument(host), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return IoError(errno);
    int result = 0;
    // Some file systems cannot sync a directory; there is nothing to wait for.
    if (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) result = errno;
    close(fd);
    if (result != 0) return IoError(result);
    return {};
  }

  IoResult<std::vector<DirEntry>> List(const std::string& dir,
                                       const std::string& pattern) override {
    std::vector<DirEntry> entries;
    const IoResult<std::string> mapped = HostPath(dir);
    if (!mapped) return IoError(mapped.error());
    DIR* handle = opendir(FolderArgument(*mapped));
    if (handle == nullptr) return IoError(errno);
    const int dir_fd = dirfd(handle);
    int failure = 0;
    while (true) {
      errno = 0;
      const dirent* entry = readdir(handle);
      if (entry == nullptr) {
        failure = errno;  // 0 at the end
        break;
      }
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      if (!WildcardMatch(pattern, entry->d_name)) continue;
      DirEntry found;
      found.name = entry->d_name;
      struct stat st;
      if (fstatat(dir_fd, entry->d_name, &st, 0) != 0) {
        if (errno == ENOENT) continue;  // gone meanwhile, or a link to nothing
        failure = errno;
        break;
      }
      found.directory = S_ISDIR(st.st_mode);
      found.size = found.directory ? 0 : static_cast<int64_t>(st.st_size);
      entries.push_back(std::move(found));
    }
    closedir(handle);
    if (failure != 0) return IoError(failure);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
  }
};

}  // namespace

std::string ResolveHostPath(const std::string& written) {
  int failure = 0;
  return MapHostPath(written, failure);
}

std::string SystemErrorText(int error) { return std::strerror(error); }

bool HostAppendsAtomically() { return true; }

bool IsNotFound(int error) { return error == ENOENT; }

int NotARegularFile() { return ENOTSUP; }

std::unique_ptr<FileSystem> MakeHostFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace qv
