/*
 * Reads relative paths against one folder and hands each file operation on to the host file
 * system. A path goes in through InFolder(), which puts the folder in front; Target() also takes
 * the folder off the path it gives back. The two have to match, because a caller such as the
 * atomic replace passes a target's path on to further operations, which put the folder in front
 * once more.
 */
#include "platform/station_folder.h"

namespace qv {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// ASCII letters only, whatever the locale; other bytes compare as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `path` starts with the folder `prefix` (which ends with a
// separator), either separator and either letter case counting alike, as
// the hosts' own mappings of a written path may give it back.
bool StartsWithFolder(const std::string& path, const std::string& prefix) {
  // A path no longer than the folder is refused even when equal to it: cutting the folder off
  // would leave an empty path.
  if (path.size() <= prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char a = path[i];
    const char b = prefix[i];
    if (IsSeparator(a) && IsSeparator(b)) continue;
    if (Lower(a) != Lower(b)) return false;
  }
  return true;
}

}  // namespace

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && IsSeparator(path[0])) return true;
#if defined(_WIN32)
  // A path under two characters gives '\0', which fails the range test before path[1] is looked
  // at.
  const char drive = Lower(path.size() >= 2 ? path[0] : '\0');
  if (drive >= 'a' && drive <= 'z' && path[1] == ':') return true;
#endif
  return false;
}

std::string InFolder(const std::string& folder, const std::string& path) {
  if (folder.empty() || IsAbsolutePath(path)) return path;
  std::string_view rest = path;
  while (rest.size() >= 2 && rest[0] == '.' && IsSeparator(rest[1])) rest.remove_prefix(2);
  // What remains of "." or "./." is the folder itself.
  if (rest == ".") rest = {};
  std::string joined = folder;
  if (rest.empty()) return joined;
  if (!IsSeparator(joined.back())) joined.push_back('/');
  joined.append(rest);
  return joined;
}

IoResult<FileTarget> FolderFileSystem::Target(const std::string& path) {
  IoResult<FileTarget> target = host_.Target(At(path));
  // An empty folder returns here too, so prefix.back() below has a character to read.
  if (!target || folder_.empty() || IsAbsolutePath(target->path)) return target;
  // A relative target is the host's, relative to the program's folder: the
  // same place read against the station's folder again.
  std::string prefix = folder_;
  if (!IsSeparator(prefix.back())) prefix.push_back('/');
  // With the folder "st", "a.txt" was asked of the host as "st/a.txt"; cutting the 3 bytes of
  // "st/" gives "a.txt" again, where the uncut path would next be read as "st/st/a.txt".
  if (StartsWithFolder(target->path, prefix)) target->path.erase(0, prefix.size());
  return target;
}

IoResult<std::unique_ptr<InputFile>> FolderFileSystem::OpenRead(const std::string& path) {
  return host_.OpenRead(At(path));
}

IoResult<std::unique_ptr<OutputFile>> FolderFileSystem::Create(const std::string& path) {
  return host_.Create(At(path));
}

IoResult<std::unique_ptr<OutputFile>> FolderFileSystem::OpenAppend(const std::string& path) {
  return host_.OpenAppend(At(path));
}

IoResult<int64_t> FolderFileSystem::Size(const std::string& path) { return host_.Size(At(path)); }

bool FolderFileSystem::IsDirectory(const std::string& path) { return host_.IsDirectory(At(path)); }

IoResult<void> FolderFileSystem::Erase(const std::string& path) { return host_.Erase(At(path)); }

IoResult<void> FolderFileSystem::Rename(const std::string& from, const std::string& to) {
  return host_.Rename(At(from), At(to));
}

IoResult<void> FolderFileSystem::Truncate(const std::string& path, int64_t size) {
  return host_.Truncate(At(path), size);
}

IoResult<void> FolderFileSystem::SyncDirectory(const std::string& dir) {
  return host_.SyncDirectory(At(dir));
}

IoResult<std::vector<DirEntry>> FolderFileSystem::List(const std::string& dir,
                                                       const std::string& pattern) {
  return host_.List(At(dir), pattern);
}

IoResult<void> FolderFileSystem::CheckFolder(const std::string& dir) {
  return host_.CheckFolder(At(dir));
}

}  // namespace qv
