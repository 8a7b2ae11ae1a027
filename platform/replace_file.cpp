// The atomic replace: a temporary file beside the target, synced and
// renamed over it.
#include "platform/replace_file.h"

#include <algorithm>
#include <memory>

#include "platform/wildcard.h"

namespace qv {

namespace {

struct Prepared {
  std::string final_path;
  std::string folder;
  std::string temp;
};

// Where a replacement of `path` goes: the final target of its links, never a
// device or FIFO, and its temporary file.
Prepared Prepare(FileSystem& fs, const std::string& path, const std::string& temp_name) {
  const FileTarget target = fs.Target(path).OrThrow("open", path);
  if (target.kind == FileKind::kOther) ThrowIoFailure(NotARegularFile(), "replace", path);
  Prepared prepared{target.path, FolderOf(target.path), ""};
  if (temp_name.empty()) {
    prepared.temp = prepared.final_path + ".$$$";
  } else if (FolderOf(temp_name).empty()) {
    prepared.temp = prepared.folder + temp_name;  // a bare name goes beside the target
  } else {
    prepared.temp = temp_name;
  }
  return prepared;
}

}  // namespace

void ReplaceFile(FileSystem& fs, const std::string& path,
                 const std::function<void(OutputFile&)>& write, const std::string& temp_name,
                 const std::function<void()>& renamed) {
  const Prepared prepared = Prepare(fs, path, temp_name);
  const std::string& final_path = prepared.final_path;
  const std::string& folder = prepared.folder;
  const std::string& temp = prepared.temp;
  std::unique_ptr<OutputFile> file = fs.Create(temp).OrThrow("create", temp);
  try {
    write(*file);
    file->Sync();
    file->Close();
  } catch (...) {
    file.reset();
    (void)fs.Erase(temp);  // the failure above is the one to report
    throw;
  }
  file.reset();
  if (const IoResult<void> moved = fs.Rename(temp, final_path); !moved) {
    (void)fs.Erase(temp);
    ThrowIoFailure(moved.error(), "rename", path);
  }
  if (renamed) renamed();
  const std::string synced = folder.empty() ? "." : folder;
  fs.SyncDirectory(synced).OrThrow("sync", synced);
}

FileReplacer::FileReplacer(FileSystem& fs, size_t round) : fs_(fs), round_(round < 1 ? 1 : round) {}

FileReplacer::~FileReplacer() { Drop(); }

void FileReplacer::Drop() {
  for (Pending& p : pending_) {
    p.file.reset();
    (void)fs_.Erase(p.temp);  // the failure that left it is the one reported
  }
  pending_.clear();
}

void FileReplacer::Add(const std::string& path, std::string_view bytes) {
  try {
    Prepared prepared = Prepare(fs_, path, "");
    std::unique_ptr<OutputFile> file = fs_.Create(prepared.temp).OrThrow("create", prepared.temp);
    pending_.push_back(
        Pending{path, std::move(prepared.final_path), std::move(prepared.temp), std::move(file)});
    pending_.back().file->Write(bytes);
  } catch (...) {
    Drop();
    throw;
  }
  if (pending_.size() >= round_) Commit();
}

void FileReplacer::Commit() {
  try {
    for (Pending& p : pending_) {
      p.file->Sync();
      p.file->Close();
      p.file.reset();
    }
    while (!pending_.empty()) {
      Pending& p = pending_.front();
      if (const IoResult<void> moved = fs_.Rename(p.temp, p.final_path); !moved) {
        ThrowIoFailure(moved.error(), "rename", p.path);
      }
      std::string folder = FolderOf(p.final_path);
      if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) {
        folders_.push_back(std::move(folder));
      }
      pending_.erase(pending_.begin());
    }
  } catch (...) {
    Drop();
    throw;
  }
}

}  // namespace qv
