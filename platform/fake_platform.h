// Fakes of the platform for unit tests: an in-memory file system, a fixed
// clock, a terminal that records what was shown, scripted programs and a
// fixed drive list.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_test_support.h"

namespace qv {

class FakeFileSystem : public FileSystem {
 public:
  // Paths are normalised like the host's: backslashes become '/', a leading
  // "./" is dropped, and an existing file or folder is found whatever its
  // letter case. Folders need not be made: a file's folders exist with it.
  // A name the host refuses is refused with the host's error: no name at
  // all, a file on the way taken for a folder, a file's name with a
  // separator after it, a name too long (Linux), a character Windows does
  // not allow in names; a name ends at a NUL byte, as the host's does.
  void Put(const std::string& path, std::string content);
  void MakeDirectory(const std::string& path);
  // A device or FIFO at `path`: it opens and reads as empty, cannot be
  // positioned (ESPIPE, as a host's FIFO), and Target tells it apart. A Put
  // makes it a regular file again.
  void MakeDevice(const std::string& path);
  bool Has(const std::string& path) const;
  std::string Get(const std::string& path) const;  // "" when missing
  const std::map<std::string, std::string>& Files() const { return files_; }
  // Makes the n-th later call of `operation` ("write", "create", "rename",
  // "sync", "close", "append", "open" (for reading an existing file), "read",
  // "erase", "truncate", "syncdir", "list" (of an existing folder)) fail
  // with `error`, once; -1 disables.
  void FailOn(const std::string& operation, int nth, int error);
  // Whether a fault planned by FailOn is still to come (the operation was
  // not called that often).
  bool FaultPending(const std::string& operation) const;
  // Files that may not be created, written, erased or renamed onto (a
  // read-only folder or file): those fail with EACCES.
  void MakeReadOnly(const std::string& path) { read_only_.insert(Key(path)); }
  // Whether opened files lend their bytes (InputFile::Map) as the host's
  // regular files do; on by default. A mapping counts as one "read".
  void SetMappable(bool mappable) { mappable_ = mappable; }
  bool Mappable() const { return mappable_; }
  // Called with the path of every OpenRead before the file is opened, so
  // that a test can change a file between two passes of a run.
  std::function<void(const std::string& path)> before_open;

  // The fake has no links: a path is its own target.
  IoResult<FileTarget> Target(const std::string& path) override;
  IoResult<std::unique_ptr<InputFile>> OpenRead(const std::string& path) override;
  IoResult<std::unique_ptr<OutputFile>> Create(const std::string& path) override;
  IoResult<std::unique_ptr<OutputFile>> OpenAppend(const std::string& path) override;
  IoResult<int64_t> Size(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  IoResult<void> Erase(const std::string& path) override;
  IoResult<void> Rename(const std::string& from, const std::string& to) override;
  IoResult<void> Truncate(const std::string& path, int64_t size) override;
  IoResult<void> SyncDirectory(const std::string& dir) override;
  IoResult<std::vector<DirEntry>> List(const std::string& dir, const std::string& pattern) override;
  // Fails with ENOENT when there is no such folder, ENOTDIR for a file.
  IoResult<void> CheckFolder(const std::string& dir) override;

  // Internal: a fault check by the fake's files.
  int Fault(const std::string& operation);
  // Internal: marks a file as changed, for its stamp.
  void Touch(const std::string& key) { versions_[key] = ++changes_; }
  uint64_t Version(const std::string& key) const;

 private:
  friend class FakeOutputFile;
  // What an operation does with the name, where the host's answers differ.
  enum class NameUse { kOpen, kCreate, kSize, kRenameTo, kList, kFolder };
  // The host's error for a name it refuses as it is written, or 0.
  int Refusal(const std::string& path, NameUse use) const;
  bool IsFolder(const std::string& path) const;
  std::string Key(const std::string& path) const;
  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::set<std::string> devices_;
  std::set<std::string> read_only_;
  std::map<std::string, uint64_t> versions_;
  uint64_t changes_ = 0;
  bool mappable_ = true;
  struct FaultPlan {
    int countdown = -1;
    int error = 0;
  };
  std::map<std::string, FaultPlan> faults_;
  std::mutex faults_mutex_;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  FixedClock(int year, int month, int day);
  std::optional<Date> Today() override { return date_; }
  void Set(Date date) { date_ = date; }

 private:
  std::optional<Date> date_;
};

// Records the console: the plain text with '\n' line ends, and the colour and
// stream of every piece.
class RecordingTerminal : public Terminal {
 public:
  struct Piece {
    std::string text;
    uint8_t colour;
    Stream stream = Stream::kOutput;
    bool operator==(const Piece&) const = default;
  };
  void Put(std::string_view cp866, uint8_t colour) override;
  void LineEnd() override;
  void Clear() override;
  void Redraw(const TextPage& page) override;
  void SelectStream(Stream stream) override { stream_ = stream; }
  void WriteData(std::string_view bytes) override;

  std::string text;           // everything shown since the last Clear, '\n' line ends
  std::string diagnostics;    // what went to the diagnostic stream, '\n' line ends
  std::vector<Piece> pieces;  // every piece, kept across clears
  int clears = 0;
  int redraws = 0;
  std::string data;  // the standard output's bytes (WriteData)
  // When not 0, a WriteData that would take `data` past `data_room` bytes
  // keeps what fits and throws IoFailure with this error (a full disk).
  int data_error = 0;
  size_t data_room = 0;

 private:
  Stream stream_ = Stream::kOutput;
};

class FakeProcesses : public Processes {
 public:
  struct Call {
    std::string program;
    std::vector<std::string> args;
    std::optional<std::string> tail;  // the command tail, when it was handed over whole
    std::string folder{};             // where it works; "" is the current folder
    bool operator==(const Call&) const = default;
  };
  ProgramResult RunIn(const std::string& folder, const std::string& program,
                      const std::vector<std::string>& args, Console& console) override;
  // Records the tail as given, and its arguments as SplitCommandTail gives them.
  ProgramResult RunWithTailIn(const std::string& folder, const std::string& program,
                              const std::string& tail, Console& console) override;
  std::optional<std::string> GetEnv(const std::string& name) override;
  void Sleep(uint32_t milliseconds) override { slept.push_back(milliseconds); }
  CommandLineStyle Style() const override { return style; }
  // The error of a program named in start_errors (read against the folder
  // as a started one is); 0 for any other.
  int CanStartIn(const std::string& folder, const std::string& program) override;
  std::map<std::string, int> start_errors;

  std::vector<Call> calls;
  std::vector<uint32_t> slept;
  std::map<std::string, std::string> env;
  // What a started program does; default: prints nothing and exits 0.
  std::function<ProgramResult(const Call&, Console&)> behaviour;
  // How the programs take command lines; the host's by default.
  CommandLineStyle style = HostCommandLineStyle();

 private:
  ProgramResult Started(Call call, Console& console);
};

class FakeDrives : public Drives {
 public:
  std::vector<DriveSpace> List() override { return drives; }
  std::vector<DriveSpace> drives;
};

// Locks of this process and of others: a path in `others` is held by
// another process, which lets go after refusing `refusals` tries.
class FakeLocks : public Locks {
 public:
  struct Other {
    LockHolder holder;
    int refusals = 1 << 30;
  };
  std::unique_ptr<HeldLock> TryLock(const std::string& path, LockHolder& holder) override;
  std::map<std::string, Other> others;
  std::set<std::string> held;      // the paths this process holds now
  std::vector<std::string> tries;  // every path tried, in order
};

void PrintTo(const RecordingTerminal::Piece& piece, std::ostream* out);
void PrintTo(const FakeProcesses::Call& call, std::ostream* out);

// A whole fake platform in one object.
struct FakePlatform {
  FakeFileSystem files;
  FixedClock clock{2026, 12, 23};
  RecordingTerminal terminal;
  Console console{terminal};
  FakeProcesses processes;
  FakeDrives drives;
  FakeLocks locks;
  Platform platform{files, clock, console, processes, drives, locks};
};

}  // namespace qv
