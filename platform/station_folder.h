// A station's folder as the root of its relative paths: its files and the
// programs it starts are read against the folder, while the program's own
// current folder never changes, so that one process can work for several
// stations in turn.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qv {

// Whether a path as written names its place by itself: it starts at a root
// ('/' or '\'), and on Windows also with a drive ("C:"), so that no folder
// is put in front of it.
bool IsAbsolutePath(const std::string& path);
// `path` read against `folder`: an absolute path, or any path when the
// folder is "" (the current one), as it is; else the folder, a separator
// and the path ("" is the folder itself).
std::string InFolder(const std::string& folder, const std::string& path);

// Every operation of `host` with its relative paths read against `folder`.
class FolderFileSystem : public FileSystem {
 public:
  FolderFileSystem(FileSystem& host, std::string folder)
      : host_(host), folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }

  // The target's path in the terms this file system reads: relative to the
  // folder when it lies there, else as the host gives it.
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
  IoResult<void> CheckFolder(const std::string& dir) override;

 private:
  std::string At(const std::string& path) const { return InFolder(folder_, path); }
  FileSystem& host_;
  std::string folder_;
};

// Started programs of `host` working in `folder`: a program's own folder and
// its relative path are read against it.
class FolderProcesses : public Processes {
 public:
  FolderProcesses(Processes& host, std::string folder) : host_(host), folder_(std::move(folder)) {}
  ProgramResult RunIn(const std::string& folder, const std::string& program,
                      const std::vector<std::string>& args, Console& console) override {
    return host_.RunIn(InFolder(folder_, folder), program, args, console);
  }
  ProgramResult RunWithTailIn(const std::string& folder, const std::string& program,
                              const std::string& tail, Console& console) override {
    return host_.RunWithTailIn(InFolder(folder_, folder), program, tail, console);
  }
  int CanStartIn(const std::string& folder, const std::string& program) override {
    return host_.CanStartIn(InFolder(folder_, folder), program);
  }
  std::optional<std::string> GetEnv(const std::string& name) override { return host_.GetEnv(name); }
  void Sleep(uint32_t milliseconds) override { host_.Sleep(milliseconds); }
  CommandLineStyle Style() const override { return host_.Style(); }

 private:
  Processes& host_;
  std::string folder_;
};

// Locks of `host` with their relative paths read against `folder`.
class FolderLocks : public Locks {
 public:
  FolderLocks(Locks& host, std::string folder) : host_(host), folder_(std::move(folder)) {}
  std::unique_ptr<HeldLock> TryLock(const std::string& path, LockHolder& holder) override {
    return host_.TryLock(InFolder(folder_, path), holder);
  }

 private:
  Locks& host_;
  std::string folder_;
};

// The platform of one station: `host` with its files and programs read
// against the station's folder ("" is the current one), and its locks; the
// clock, the console and the drives are the host's.
class StationPlatform {
 public:
  StationPlatform(Platform& host, std::string folder)
      : files_(host.files, folder),
        processes_(host.processes, folder),
        locks_(host.locks, std::move(folder)),
        platform_{files_, host.clock, host.console, processes_, host.drives, locks_} {}
  StationPlatform(const StationPlatform&) = delete;
  StationPlatform& operator=(const StationPlatform&) = delete;
  Platform& Get() { return platform_; }
  const std::string& Folder() const { return files_.Folder(); }

 private:
  FolderFileSystem files_;
  FolderProcesses processes_;
  FolderLocks locks_;
  Platform platform_;
};

}  // namespace qv
