// The platform of a dry run: the station's files are read, every change is
// kept in memory, and no program is started. Handed to the stages in place
// of the host's, it makes a whole run that leaves the station as it was.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/processes.h"

namespace qv {

// Reads the files of the file system below and keeps every change in memory;
// the files below are never changed. A file appended to is kept as the
// bytes below plus what was appended, and a copy of the rest of a file below
// (the cut of a log) as that stretch of it, so a big file is never copied
// into memory.
// Paths are matched as written, ignoring letter case (as the host forgives it
// for an existing file); a file named by two different paths is two files.
class MemoryOverlayFileSystem : public FileSystem {
 public:
  explicit MemoryOverlayFileSystem(FileSystem& below) : below_(below) {}

  // A file kept here is a regular file at its own path; any other is what
  // it is below (a link, a device, a FIFO, a folder), so that the dry run
  // refuses what the run refuses.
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
  // A file kept here is no folder; any other path is checked below.
  IoResult<void> CheckFolder(const std::string& dir) override;

  // What the run last left in `path`, even when it erased the file later
  // (a report that @EraseFile removed after it was posted); nullopt when the
  // run never wrote it.
  std::optional<std::string> LastContent(const std::string& path);

  struct Entry {
    std::string written;  // the path as first given
    bool exists = true;   // false: erased here (its bytes are kept for LastContent)
    std::string base;     // a file below whose base_size bytes from base_offset come first
    int64_t base_size = 0;
    int64_t base_offset = 0;
    std::string bytes;  // the rest, here
  };

 private:
  static std::string Key(const std::string& path);
  Entry* Find(const std::string& path);
  // The entry of a file that exists below, made on its first change here;
  // fails when there is no such file.
  IoResult<Entry*> Adopt(const std::string& path);
  // The entry of `path` here, adopted from below when there is none yet.
  IoResult<Entry*> Changed(const std::string& path);
  // The bytes of an entry: the stretch of its file below, then its own.
  IoResult<std::unique_ptr<InputFile>> OpenEntry(const Entry& entry);
  std::string Content(const Entry& entry);

  FileSystem& below_;
  std::map<std::string, Entry> entries_;
};

// Starts nothing: each program is listed with its command line and taken as
// run well, unless the host could not start it at all.
class ListingProcesses : public Processes {
 public:
  explicit ListingProcesses(Processes& host) : host_(host) {}
  ProgramResult RunIn(const std::string& folder, const std::string& program,
                      const std::vector<std::string>& args, Console& console) override;
  ProgramResult RunWithTailIn(const std::string& folder, const std::string& program,
                              const std::string& tail, Console& console) override;
  std::optional<std::string> GetEnv(const std::string& name) override { return host_.GetEnv(name); }
  int CanStartIn(const std::string& folder, const std::string& program) override {
    return host_.CanStartIn(folder, program);
  }
  void Sleep(uint32_t milliseconds) override { host_.Sleep(milliseconds); }
  CommandLineStyle Style() const override { return host_.Style(); }

  // The command lines, in the order they would have run; an argument with a
  // blank or a quote in it is quoted as JoinCommandTail quotes it.
  const std::vector<std::string>& Commands() const { return commands_; }

 private:
  ProgramResult Listed(const std::string& folder, const std::string& program, std::string line);
  Processes& host_;
  std::vector<std::string> commands_;
};

}  // namespace qv
