// The atomic replace: a temporary file beside the target, synced and
// renamed over it.
#include "platform/replace_file.h"

#include <memory>

#include "platform/wildcard.h"

namespace qv {

void ReplaceFile(FileSystem& fs, const std::string& path,
                 const std::function<void(OutputFile&)>& write, const std::string& temp_name,
                 const std::function<void()>& renamed) {
  const FileTarget target = fs.Target(path).OrThrow("open", path);
  if (target.kind == FileKind::kOther) ThrowIoFailure(NotARegularFile(), "replace", path);
  const std::string& final_path = target.path;
  const std::string folder = FolderOf(final_path);
  std::string temp;
  if (temp_name.empty()) {
    temp = final_path + ".$$$";
  } else if (FolderOf(temp_name).empty()) {
    temp = folder + temp_name;  // a bare name goes beside the target
  } else {
    temp = temp_name;
  }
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

}  // namespace qv
