// Files as the system sees them: byte streams and directory listings, and
// the one way every file operation tells its failure (IoResult, IoFailure).
// Paths are as written in settings and templates; the file system
// implementation maps them to the host (a backslash is a separator, letter
// case is forgiven for existing files). The DOS text lines, the atomic
// replace and the wildcards are built on top, each in its own header.
#pragma once

#include <cerrno>
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error_numbers.h"

namespace qv {

// A failure of a file operation that the caller does not handle itself: the
// program ends with a one-line report naming the error, and the error number
// becomes the exit status.
class IoFailure : public std::exception {
 public:
  IoFailure(int error, std::string action, std::string path);
  const char* what() const noexcept override { return text_.c_str(); }

  int error;           // the operating system's error number (never 0)
  std::string action;  // what failed, e.g. "write" or "rename"
  std::string path;

 private:
  std::string text_;
};

[[noreturn]] void ThrowIoFailure(int error, std::string action, std::string path);

// The operating system's error number of a failed file operation. A 0 (no
// number to be had) becomes the host's input/output error, so that a failure
// never reads as success.
struct IoError {
  explicit IoError(int number) : error(number != 0 ? number : kHostIoError) {}
  int error;
};

// What a file operation gives: its value (an opened file, a size), or the
// operating system's error number when it failed; read as one reads a
// std::expected<T, int>. Every operation of a FileSystem answers so: a caller
// that cannot go on without the value takes it with OrThrow, one that can
// tests the result and reads error().
template <class T>
class [[nodiscard]] IoResult {
 public:
  template <std::convertible_to<T> U>
  IoResult(U&& value) : value_(std::forward<U>(value)) {}
  IoResult(IoError failure) : error_(failure.error) {}

  explicit operator bool() const { return error_ == 0; }
  int error() const { return error_; }  // 0 when the operation succeeded

  // The value; an empty one (a null file) when the operation failed.
  T& operator*() & { return value_; }
  const T& operator*() const& { return value_; }
  T&& operator*() && { return std::move(value_); }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

  T value_or(T other) const& { return error_ == 0 ? value_ : std::move(other); }
  T value_or(T other) && { return error_ == 0 ? std::move(value_) : std::move(other); }
  // The value; throws IoFailure naming `action` and `path` when it failed.
  T OrThrow(std::string action, std::string path) && {
    if (error_ != 0) ThrowIoFailure(error_, std::move(action), std::move(path));
    return std::move(value_);
  }

 private:
  T value_{};
  int error_ = 0;
};

// The result of an operation that gives nothing but its success.
template <>
class [[nodiscard]] IoResult<void> {
 public:
  IoResult() = default;
  IoResult(IoError failure) : error_(failure.error) {}
  explicit operator bool() const { return error_ == 0; }
  int error() const { return error_; }
  void OrThrow(std::string action, std::string path) const {
    if (error_ != 0) ThrowIoFailure(error_, std::move(action), std::move(path));
  }

 private:
  int error_ = 0;
};

// The operating system's own text for one of its error numbers (the host's
// numbers differ: errno values on POSIX, system error codes on Windows).
std::string SystemErrorText(int error);

// Whether a failed operation's error number says that the file, or a folder
// on its way, does not exist: the one failure that may read as a missing
// file. Any other failure of a file that is there is a failure.
bool IsNotFound(int error);
// The host's error number for a rewrite that is refused because the target
// is not a regular file (a device, a FIFO, a socket).
int NotARegularFile();

// The state of a file as the host tells it: two looks at a file that give
// the same stamp saw the same bytes, so what was found in it the first time
// holds the second.
struct FileStamp {
  int64_t size = 0;
  int64_t modified = 0;  // the modification time, as finely as the host keeps it
  uint64_t device = 0;   // which file it is: a file put in its place differs
  uint64_t file = 0;
  bool operator==(const FileStamp&) const = default;
};

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to n bytes; 0 means the end of the file. Throws IoFailure.
  virtual size_t Read(char* data, size_t n) = 0;
  virtual int64_t Size() = 0;
  virtual void Seek(int64_t offset) = 0;
  // The whole file as it is now, in memory the host lends (a mapping, which
  // costs the program no memory of its own); nullopt where the host cannot
  // lend it. The bytes hold while the file is open; Read goes on from its
  // own position. Throws IoFailure as Read does.
  virtual std::optional<std::string_view> Map() { return std::nullopt; }
  // nullopt where the host cannot tell.
  virtual std::optional<FileStamp> Stamp() { return std::nullopt; }
  // Whether the host can read the file at positions (ReadAt).
  virtual bool CanReadAt() const { return false; }
  // Reads up to n bytes at `offset` without moving the position of Read;
  // several threads may read so at once. 0 at the end, and where the host
  // cannot. Throws IoFailure as Read does.
  virtual size_t ReadAt(int64_t /*offset*/, char* /*data*/, size_t /*n*/) { return 0; }
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(std::string_view bytes) = 0;  // throws IoFailure
  virtual void Sync() = 0;                         // to disk; throws IoFailure
  virtual void Close() = 0;                        // throws IoFailure
  // Writes what is left to read of `from`, from its position to its end but
  // no more than `most` bytes (a file that grows while it is copied would
  // otherwise keep the copy going); returns the number of bytes. A host may
  // copy without passing the bytes through the program. Throws IoFailure.
  virtual int64_t CopyFrom(InputFile& from, int64_t most = INT64_MAX);
};

struct DirEntry {
  std::string name;  // as stored in the directory, no folder part
  int64_t size = 0;  // 0 for directories
  bool directory = false;
  bool operator==(const DirEntry&) const = default;
};

// What a path names once its links are followed.
enum class FileKind {
  kMissing,
  kRegular,
  kDirectory,
  kOther,  // a device, a FIFO, a socket
};
struct FileTarget {
  std::string path;  // the final target of the path's links; the path itself when it is none
  FileKind kind = FileKind::kMissing;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Where writing `path` lands: the last of the chain of links it starts
  // (a relative link read against its own folder), and what that is. A
  // file that replaces it goes there, so that the link stays and its
  // target is updated. Every file system answers it itself: a device or
  // FIFO taken for a regular file would be read without end and replaced.
  virtual IoResult<FileTarget> Target(const std::string& path) = 0;
  // Each fails, with the reason, when the file cannot be opened.
  virtual IoResult<std::unique_ptr<InputFile>> OpenRead(const std::string& path) = 0;
  virtual IoResult<std::unique_ptr<OutputFile>> Create(const std::string& path) = 0;
  // Opens an existing file for appending; fails when it does not exist.
  virtual IoResult<std::unique_ptr<OutputFile>> OpenAppend(const std::string& path) = 0;
  virtual IoResult<int64_t> Size(const std::string& path) = 0;  // 0 for a directory
  virtual bool IsDirectory(const std::string& path) = 0;
  virtual IoResult<void> Erase(const std::string& path) = 0;
  // Renames, replacing an existing target in one step.
  virtual IoResult<void> Rename(const std::string& from, const std::string& to) = 0;
  virtual IoResult<void> Truncate(const std::string& path, int64_t size) = 0;
  virtual IoResult<void> SyncDirectory(const std::string& dir) = 0;
  // Entries of dir (empty = current folder) whose names match a DOS wildcard
  // such as "*.set" or "*.*", ignoring letter case, sorted by name. Fails
  // when the folder cannot be opened or read, or the size of an entry cannot
  // be had (a missing folder fails as not found, see IsNotFound); an entry
  // that goes while the folder is read is left out.
  virtual IoResult<std::vector<DirEntry>> List(const std::string& dir,
                                               const std::string& pattern) = 0;
  // Whether `dir` is a folder that files can be opened in and programs
  // started in: fails with the reason (not there, not a folder, not to be
  // entered) when not.
  virtual IoResult<void> CheckFolder(const std::string& dir) = 0;
};

// Reads a whole (small) file; fails when it cannot be opened.
IoResult<std::string> ReadWholeFile(FileSystem& fs, const std::string& path);

}  // namespace qv
