// A folder of pages that a run makes whole each time but rewrites only where
// a page changed, so that a daily run over years of pages writes a few files
// and a web server or a mirror sees only those change. The folder keeps a
// small state file of the pages it holds (name, size, digest of the bytes):
// a page offered with the same bytes as its listed file is left alone;
// without a matching entry (no state yet, a file changed in between) the
// file's bytes are compared before it is rewritten.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/replace_file.h"

namespace qv {

// The digest of a page's bytes that the state file keeps.
uint64_t PageDigest(std::string_view bytes);

struct PageFolderCounts {
  int64_t written = 0;
  int64_t unchanged = 0;
  int64_t erased = 0;
  bool operator==(const PageFolderCounts&) const = default;
};

class PageFolder {
 public:
  // The state file, in the folder beside the pages.
  static constexpr std::string_view kStateName = "Quorvik.pages";

  // Lists the folder `dir` and reads its state file. `erasable` tells the
  // names of the pages a run may erase when it no longer offers them: only
  // such a page that the state names is erased, never another file of the
  // folder. Throws StopError when `dir` is no folder to write in, IoFailure
  // when it cannot be listed or its state file cannot be read.
  PageFolder(FileSystem& files, std::string dir, std::function<bool(std::string_view)> erasable);

  // Puts `bytes` into the page `name` (a file name without a folder),
  // replaced atomically, unless the page holds them already. The pages
  // offered are written in rounds (FileReplacer): one may be in place only
  // after Settle. Throws IoFailure.
  void Offer(const std::string& name, std::string_view bytes);
  // Every page offered so far is in place, its folder synced. Throws
  // IoFailure.
  void Settle();

  // Erases the pages the state names and that were not offered, and keeps
  // the state of this run's pages for the next. Throws IoFailure.
  PageFolderCounts Finish();

 private:
  struct Entry {
    std::string name;
    int64_t size = 0;
    uint64_t digest = 0;
  };
  std::string Path(std::string_view name) const;

  FileSystem& files_;
  std::string dir_;
  std::function<bool(std::string_view)> erasable_;
  std::vector<DirEntry> listing_;  // sorted by name, as List gives it
  std::vector<Entry> before_;      // the state file's, sorted by name
  std::string state_bytes_;        // as read, to keep it unwritten when nothing changed
  std::vector<Entry> now_;         // this run's, in the order offered
  FileReplacer replacer_;
  PageFolderCounts counts_;
};

}  // namespace qv
