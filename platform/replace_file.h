// The atomic replace of a state file: a reader, or a run killed at any
// point, sees the old file or the new one, never a part of either.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace qv {

// Replaces `path` atomically: `write` fills a temporary file in the same
// folder (named `temp_name`, or "<name>.$$$" when empty), which is synced,
// renamed over the target and the folder synced; `renamed`, when given, is
// called between the rename and the folder sync. A path that is a link is
// replaced at its final target, in that one's folder. A target that is not
// a regular file (a device, a FIFO) is never renamed over: that fails with
// NotARegularFile(). Throws IoFailure; on any failure the old file is
// untouched and the temporary file removed.
void ReplaceFile(FileSystem& fs, const std::string& path,
                 const std::function<void(OutputFile&)>& write, const std::string& temp_name = "",
                 const std::function<void()>& renamed = nullptr);

// Many files replaced as ReplaceFile replaces one, each atomically, in
// rounds: the temporary files of a round are all written before any is
// synced, so that the host takes their syncs together (thousands of new
// pages synced one by one would wait for the disk once each). The folders
// the files went into are left to the caller to sync, once each.
class FileReplacer {
 public:
  explicit FileReplacer(FileSystem& fs, size_t round = 64);
  // Removes the temporary files of a round that was not committed.
  ~FileReplacer();
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  // `bytes` for `path`, written into its temporary file ("<name>.$$$" beside
  // the final target of its links) at once and renamed over the target when
  // the round ends; a full round ends here. Throws IoFailure.
  void Add(const std::string& path, std::string_view bytes);
  // Ends the round: syncs, closes and renames what was added. Throws
  // IoFailure: the files renamed before it stay, every other one keeps its
  // old content and loses its temporary file.
  void Commit();
  // The folders of the files renamed so far, each once.
  const std::vector<std::string>& Folders() const { return folders_; }

 private:
  struct Pending {
    std::string path;        // as given, for messages
    std::string final_path;  // the target of its links
    std::string temp;
    std::unique_ptr<OutputFile> file;
  };
  void Drop();

  FileSystem& fs_;
  size_t round_;
  std::vector<Pending> pending_;
  std::vector<std::string> folders_;
};

}  // namespace qv
