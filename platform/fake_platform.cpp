// The platform fakes of the unit tests.
#include "platform/fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string_view>

#include "platform/station_folder.h"
#include "platform/wildcard.h"

namespace qv {

namespace {

// Only the ASCII letters A to Z are folded; every other byte, a CP866 letter too, must match
// exactly. The length test comes first, so `b[i]` never runs past the end of `b`.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The first `count` '/'-separated components of a key.
std::string_view Prefix(std::string_view key, size_t count) {
  // For "a/b/c" and a count of 2, `at` moves to 2 and then to 4, and the result is the first 3
  // characters, "a/b". The last component has no slash after it, so "a/b" with 2 gives the whole
  // key. A key with too few components gives an empty view.
  size_t at = 0;
  for (size_t n = 0; n < count; ++n) {
    const size_t slash = key.find('/', at);
    if (slash == std::string_view::npos) return n + 1 == count ? key : std::string_view();
    at = slash + 1;
  }
  return key.substr(0, at - 1);
}

// The name as the host takes it: either separator, and no further than a NUL
// byte, where the host's C strings end.
std::string HostName(const std::string& path) {
  // Without a NUL `find` gives npos, and `substr` then takes the whole path.
  std::string name = path.substr(0, path.find('\0'));
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The host's answers to names it refuses.
constexpr size_t kMostComponent = 255;  // characters of one name in a path
#ifdef _WIN32
constexpr int kNoSuchFile = 2;        // ERROR_FILE_NOT_FOUND
constexpr int kNoSuchPath = 3;        // ERROR_PATH_NOT_FOUND: no name, or a file on the way
constexpr int kInvalidName = 123;     // ERROR_INVALID_NAME
constexpr int kNotAFolderName = 267;  // ERROR_DIRECTORY
#else
constexpr size_t kMostPath = 4095;  // PATH_MAX, less the ending NUL
#endif

}  // namespace

// Keeps the key and not the content, and looks the file up again at each write. So a file erased
// or renamed while open no longer gets the bytes, and a new file made under the same key does.
// Writes always go to the end, which is why Create and OpenAppend can both return this type.
class FakeOutputFile : public OutputFile {
 public:
  FakeOutputFile(FakeFileSystem& fs, std::string key) : fs_(fs), key_(std::move(key)) {}
  void Write(std::string_view bytes) override {
    // Tested before the planned fault, so a write after Close does not use up a countdown set by
    // FailOn.
    if (closed_) ThrowIoFailure(EBADF, "write", key_);
    if (const int e = fs_.Fault("write")) ThrowIoFailure(e, "write", key_);
    // A file erased while open takes the writes into nowhere, as on the host.
    auto it = fs_.files_.find(key_);
    if (it != fs_.files_.end()) {
      it->second.append(bytes);
      fs_.Touch(key_);
    }
  }
  void Sync() override {
    // Write has already put the bytes into the file, so there is nothing to flush; a sync only
    // gives a planned fault its chance.
    if (const int e = fs_.Fault("sync")) ThrowIoFailure(e, "sync", key_);
  }
  void Close() override {
    if (closed_) return;
    // Set before the fault can throw, so a close that failed counts as closed: a second Close
    // returns quietly and a later Write gets EBADF.
    closed_ = true;
    if (const int e = fs_.Fault("close")) ThrowIoFailure(e, "close", key_);
  }

 private:
  FakeFileSystem& fs_;
  std::string key_;
  bool closed_ = false;
};

namespace {

// Reads a snapshot: content and version are taken when the file is opened, so later writes, a
// truncate or an erase do not show through a file that is already open.
class FakeInputFile : public InputFile {
 public:
  // `version_` is read through the member `key_`, because the parameter has been moved from by
  // then. This relies on `key_` being declared before `version_`.
  FakeInputFile(FakeFileSystem& fs, std::string key, std::string content, bool device)
      : fs_(fs),
        key_(std::move(key)),
        content_(std::move(content)),
        version_(fs.Version(key_)),
        device_(device) {}
  size_t Read(char* data, size_t n) override {
    if (const int e = fs_.Fault("read")) ThrowIoFailure(e, "read", key_);
    // Seek keeps `pos_` within 0 and the size, so the subtraction cannot wrap around. At the end
    // the count is 0, which tells the caller that the file is finished.
    const size_t count = std::min(n, content_.size() - pos_);
    std::copy_n(content_.data() + pos_, count, data);
    pos_ += count;
    return count;
  }
  int64_t Size() override { return static_cast<int64_t>(content_.size()); }
  void Seek(int64_t offset) override {
    if (device_) ThrowIoFailure(ESPIPE, "seek", key_);
    // An offset past the end lands on the end, where the next Read returns 0; a negative one lands
    // on the start.
    pos_ = static_cast<size_t>(std::clamp<int64_t>(offset, 0, Size()));
  }
  // As on the host, an empty file is not mapped.
  std::optional<std::string_view> Map() override {
    // A mapping counts as a "read" for the planned faults, but only once it is certain that there
    // is something to map. The view points into `content_`, so it lasts no longer than this
    // object.
    if (device_ || !fs_.Mappable() || content_.empty()) return std::nullopt;
    if (const int e = fs_.Fault("read")) ThrowIoFailure(e, "read", key_);
    return std::string_view(content_);
  }
  bool CanReadAt() const override { return !device_; }
  size_t ReadAt(int64_t offset, char* data, size_t n) override {
    if (device_) return 0;
    if (const int e = fs_.Fault("read")) ThrowIoFailure(e, "read", key_);
    // `std::string::copy` throws when the offset is past the size, so such offsets are answered
    // with 0 bytes first. `pos_` is neither used nor moved here.
    if (offset < 0 || static_cast<size_t>(offset) >= content_.size()) return 0;
    return content_.copy(data, n, static_cast<size_t>(offset));
  }
  // The version number stands in for the time of change. Size and version both date from the
  // opening, so the stamp describes the bytes this object returns, not the file as it is now.
  std::optional<FileStamp> Stamp() override {
    FileStamp stamp;
    stamp.size = Size();
    stamp.modified = static_cast<int64_t>(version_);
    return stamp;
  }

 private:
  FakeFileSystem& fs_;
  std::string key_;
  std::string content_;  // as it was when opened
  uint64_t version_;
  bool device_;
  size_t pos_ = 0;
};

}  // namespace

// Turns a path into the key used by all the maps and sets here. With "reports/r.txt" present,
// ".\REPORTS//R.TXT" becomes "REPORTS/R.TXT" and then "reports/r.txt". The empty key is the
// current folder. A ".." or a "." in the middle of a path is kept as an ordinary component.
std::string FakeFileSystem::Key(const std::string& path) const {
  std::string normal;
  normal.reserve(path.size());
  for (char c : HostName(path)) {
    if (c == '/' && !normal.empty() && normal.back() == '/') continue;
    normal.push_back(c);
  }
  while (normal.rfind("./", 0) == 0) normal.erase(0, 2);
  // The size test on the next step keeps "/" itself, the root, from being stripped to the empty
  // key, which would mean the current folder.
  if (normal == ".") normal.clear();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  if (normal.empty()) return normal;

  // Each component that does not exist as written is looked up ignoring
  // letter case among the entries that do.
  const size_t components = static_cast<size_t>(std::count(normal.begin(), normal.end(), '/')) + 1;
  std::string resolved;
  size_t at = 0;
  for (size_t n = 1; n <= components; ++n) {
    // The last component has no slash after it; `min` turns npos into the end of the string.
    const size_t slash = std::min(normal.find('/', at), normal.size());
    const std::string part = normal.substr(at, slash - at);
    at = slash + 1;
    // Each component is added to the part already resolved, so it is compared beneath the folder
    // as that is really spelled. One that matches nothing stays as written: a new
    // "REPORTS/New.txt" gets the key "reports/New.txt" when "reports" exists.
    std::string candidate = n == 1 ? part : resolved + "/" + part;
    bool found = false;
    auto look = [&](const std::string& key, bool ignore_case) {
      if (found) return;
      const std::string_view prefix = Prefix(key, n);
      if (prefix.size() != candidate.size()) return;
      if (ignore_case ? EqualsIgnoreCase(prefix, candidate) : prefix == candidate) {
        candidate = std::string(prefix);
        found = true;
      }
    };
    // The exact pass runs over all files and folders before the forgiving one, so when "a.txt" and
    // "A.TXT" both exist, each path finds its own.
    for (const bool ignore_case : {false, true}) {
      for (const auto& entry : files_) look(entry.first, ignore_case);
      for (const auto& key : directories_) look(key, ignore_case);
    }
    resolved = candidate;
  }
  return resolved;
}

// Sets the scene for a test: no refusal, read-only root or planned fault applies. A path that was
// a device becomes a regular file again.
void FakeFileSystem::Put(const std::string& path, std::string content) {
  const std::string key = Key(path);
  files_[key] = std::move(content);
  devices_.erase(key);
  Touch(key);
}

void FakeFileSystem::MakeDevice(const std::string& path) {
  Put(path, "");
  // Must follow Put, which removes the device mark.
  devices_.insert(Key(path));
}

IoResult<FileTarget> FakeFileSystem::Target(const std::string& path) {
  // What the host cannot name, it cannot find either.
  if (const int refused = Refusal(path, NameUse::kOpen)) {
    if (IsNotFound(refused)) return FileTarget{path, FileKind::kMissing};
    return IoError(refused);
  }
  const std::string key = Key(path);
  // Erase leaves the mark in `devices_`, so a device counts as one only while its file entry is
  // there too.
  if (devices_.count(key) && files_.count(key)) return FileTarget{path, FileKind::kOther};
  if (files_.count(key)) return FileTarget{path, FileKind::kRegular};
  if (IsDirectory(path)) return FileTarget{path, FileKind::kDirectory};
  return FileTarget{path, FileKind::kMissing};
}

// A key that was never touched has version 0. Erase does not change the number.
uint64_t FakeFileSystem::Version(const std::string& key) const {
  auto it = versions_.find(key);
  return it == versions_.end() ? 0 : it->second;
}

void FakeFileSystem::MakeDirectory(const std::string& path) { directories_.insert(Key(path)); }

bool FakeFileSystem::Has(const std::string& path) const { return files_.count(Key(path)) > 0; }

// A missing file and an empty one both give an empty string; Has tells them apart.
std::string FakeFileSystem::Get(const std::string& path) const {
  auto it = files_.find(Key(path));
  return it == files_.end() ? std::string() : it->second;
}

// `nth` counts from 1, and zero or less disarms the operation. With 3 for "write", two writes
// succeed, the third fails and later ones succeed again. A new plan replaces the earlier one for
// the same operation.
void FakeFileSystem::FailOn(const std::string& operation, int nth, int error) {
  faults_[operation] = FaultPlan{nth > 0 ? nth : -1, error};
}

// True while an armed fault has not struck yet, so a test can show that an operation was not
// reached often enough to fail.
bool FakeFileSystem::FaultPending(const std::string& operation) const {
  auto it = faults_.find(operation);
  return it != faults_.end() && it->second.countdown > 0;
}

// Counts one use of the operation and returns the error to raise, or 0. The operations call it
// after their own checks, so a missing file or a refused name does not use up the count.
int FakeFileSystem::Fault(const std::string& operation) {
  // The searches read from several threads at once.
  const std::lock_guard<std::mutex> lock(faults_mutex_);
  auto it = faults_.find(operation);
  if (it == faults_.end() || it->second.countdown <= 0) return 0;
  // From a countdown of 2, the first call leaves 1 and returns 0; the second reaches 0, is set to
  // -1 and returns the error, so a plan strikes once.
  if (--it->second.countdown > 0) return 0;
  it->second.countdown = -1;
  return it->second.error;
}

// Judges the name alone, before the operation looks for its file: 0 means go on, anything else is
// the host's error number. The order matters, since a name with several faults gets the number of
// the first one met: empty, then bad characters or total length, then the folders on the way, then
// a separator at the end.
int FakeFileSystem::Refusal(const std::string& path, NameUse use) const {
  const std::string name = HostName(path);
  // No name is no file, though the folder operations take it for the current
  // folder.
  if (name.empty()) {
    if (use == NameUse::kList || use == NameUse::kFolder) return 0;
#ifdef _WIN32
    return kNoSuchPath;
#else
    return ENOENT;
#endif
  }
#ifdef _WIN32
  for (const char c : name) {
    if ((c > 0 && c < 32) || std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
      return kInvalidName;
    }
  }
#else
  if (name.size() > kMostPath) return ENAMETOOLONG;
#endif
  // Each folder on the way, as the host walks it: a file there ends the walk.
  const size_t end = name.find_last_not_of('/');
  if (end == std::string::npos) return 0;  // the root
  // Each component spans `at` to `slash`. The last one ends at `end + 1`, so `slash <= end` means
  // a folder on the way. In "log.txt/a" `end` is 8 and the first slash is at 7, so an existing
  // file "log.txt" is refused there.
  for (size_t at = 0; at <= end;) {
    const size_t slash = std::min(name.find('/', at), end + 1);
    if (slash - at > kMostComponent) {
#ifdef _WIN32
      // The numbers Wine gives; Windows itself may name the failure otherwise.
      return slash <= end || use == NameUse::kList ? kNoSuchPath : kNoSuchFile;
#else
      return ENAMETOOLONG;
#endif
    }
    // `slash > at` skips the empty components that a leading or doubled separator makes. Only a
    // file stops the walk; a folder that does not exist passes here.
    if (slash <= end && slash > at && files_.count(Key(name.substr(0, slash)))) {
#ifdef _WIN32
      return kNoSuchPath;
#else
      return ENOTDIR;
#endif
    }
    at = slash + 1;
  }
  // A name that ends in a separator names a folder, which a file is not.
  if (end + 1 == name.size()) return 0;
  const std::string base = name.substr(0, end + 1);
  const bool file = files_.count(Key(base)) > 0;
  // A separator after an existing folder is fine for every use. Below this line the name is either
  // a file or nothing at all.
  if (!file && IsFolder(base)) return 0;
#ifdef _WIN32
  if (use == NameUse::kRenameTo) return kNotAFolderName;
  if (file) return use == NameUse::kSize || use == NameUse::kFolder ? kNoSuchPath : kInvalidName;
  if (use == NameUse::kCreate) return kInvalidName;
  if (use == NameUse::kList) return kNoSuchPath;
#else
  // Comes before the file test, so creating "log.txt/" gives EISDIR whether or not "log.txt"
  // exists, while opening it gives ENOTDIR only when it does.
  if (use == NameUse::kCreate) return EISDIR;
  if (file || use == NameUse::kRenameTo) return ENOTDIR;
#endif
  // Nothing has that name; the caller finds this out for itself and reports it in its own way.
  return 0;
}

bool FakeFileSystem::IsDirectory(const std::string& path) { return IsFolder(path); }

// A folder exists when it was made by MakeDirectory or when some key lies beneath it, so one known
// only through its files is gone once the last of them is erased.
bool FakeFileSystem::IsFolder(const std::string& path) const {
  const std::string key = Key(path);
  if (key.empty() || directories_.count(key)) return true;
  // The added slash keeps "rep" from counting as a folder because of "reports/old.txt".
  const std::string inside = key + "/";
  for (const auto& [file, content] : files_) {
    if (file.rfind(inside, 0) == 0) return true;
  }
  for (const auto& dir : directories_) {
    if (dir.rfind(inside, 0) == 0) return true;
  }
  return false;
}

namespace {

// True for a root itself and all beneath it. The test for '/' right after the root's length keeps
// "reports2/x" out of the root "reports".
bool Within(const std::set<std::string>& roots, const std::string& key) {
  for (const auto& root : roots) {
    if (EqualsIgnoreCase(key, root)) return true;
    if (key.size() > root.size() && key[root.size()] == '/' &&
        EqualsIgnoreCase(std::string_view(key).substr(0, root.size()), root)) {
      return true;
    }
  }
  return false;
}

}  // namespace

IoResult<std::unique_ptr<InputFile>> FakeFileSystem::OpenRead(const std::string& path) {
  // Runs before the path is resolved, so a test can change or remove the file at the last moment
  // and the opening sees the result.
  if (before_open) before_open(path);
  if (const int refused = Refusal(path, NameUse::kOpen)) return IoError(refused);
  const std::string key = Key(path);
  auto it = files_.find(key);
  if (it == files_.end()) return IoError(IsDirectory(path) ? EISDIR : ENOENT);
  if (const int e = Fault("open")) return IoError(e);
  // The content is copied into the new object, which makes it a snapshot.
  return std::make_unique<FakeInputFile>(*this, key, it->second, devices_.count(key) > 0);
}

IoResult<std::unique_ptr<OutputFile>> FakeFileSystem::Create(const std::string& path) {
  if (const int refused = Refusal(path, NameUse::kCreate)) return IoError(refused);
  const std::string key = Key(path);
  if (IsDirectory(path)) return IoError(EISDIR);
  if (Within(read_only_, key)) return IoError(EACCES);
  if (const int e = Fault("create")) return IoError(e);
  // Makes the entry or empties the existing one. All the checks and the planned fault come before,
  // so a failed Create leaves the old bytes in place.
  files_[key].clear();
  Touch(key);
  return std::make_unique<FakeOutputFile>(*this, key);
}

IoResult<std::unique_ptr<OutputFile>> FakeFileSystem::OpenAppend(const std::string& path) {
  if (const int refused = Refusal(path, NameUse::kOpen)) return IoError(refused);
  const std::string key = Key(path);
  // An append never makes a file; a missing one is an error.
  if (!files_.count(key)) return IoError(IsDirectory(path) ? EISDIR : ENOENT);
  if (Within(read_only_, key)) return IoError(EACCES);
  if (const int e = Fault("append")) return IoError(e);
  return std::make_unique<FakeOutputFile>(*this, key);
}

IoResult<int64_t> FakeFileSystem::Size(const std::string& path) {
  if (const int refused = Refusal(path, NameUse::kSize)) return IoError(refused);
  auto it = files_.find(Key(path));
  if (it != files_.end()) return static_cast<int64_t>(it->second.size());
  // A folder answers with size 0 and no error, so a successful Size does not prove that the path
  // is a file.
  if (IsDirectory(path)) return int64_t{0};
  return IoError(ENOENT);
}

IoResult<void> FakeFileSystem::Erase(const std::string& path) {
  if (const int refused = Refusal(path, NameUse::kOpen)) return IoError(refused);
  const std::string key = Key(path);
  if (!files_.count(key)) return IoError(IsDirectory(path) ? EISDIR : ENOENT);
  if (Within(read_only_, key)) return IoError(EACCES);
  if (const int e = Fault("erase")) return IoError(e);
  // Input files already open keep their copy of the bytes.
  files_.erase(key);
  return {};
}

// An existing file at the target is replaced, while a folder there is refused. Every check and the
// planned fault come before the first change, so a failure leaves both files as they were.
IoResult<void> FakeFileSystem::Rename(const std::string& from, const std::string& to) {
  if (const int refused = Refusal(from, NameUse::kOpen)) return IoError(refused);
  if (const int refused = Refusal(to, NameUse::kRenameTo)) return IoError(refused);
  const std::string source = Key(from);
  const std::string target = Key(to);
  auto it = files_.find(source);
  if (it == files_.end()) return IoError(IsDirectory(from) ? EISDIR : ENOENT);
  if (IsDirectory(to)) return IoError(EISDIR);
  if (Within(read_only_, target) || Within(read_only_, source)) return IoError(EACCES);
  if (const int e = Fault("rename")) return IoError(e);
  // Key resolves letter case, so a rename of "a.txt" to "A.TXT" ends here too, with the old
  // spelling and version kept.
  if (source == target) return {};
  // The content is moved out first, because erasing the entry destroys it.
  std::string content = std::move(it->second);
  files_.erase(it);
  files_[target] = std::move(content);
  Touch(target);
  return {};
}

IoResult<void> FakeFileSystem::Truncate(const std::string& path, int64_t size) {
  if (const int refused = Refusal(path, NameUse::kOpen)) return IoError(refused);
  const std::string key = Key(path);
  auto it = files_.find(key);
  if (it == files_.end()) return IoError(IsDirectory(path) ? EISDIR : ENOENT);
  // Must come before the cast below, which would turn a negative size into a huge one.
  if (size < 0) return IoError(EINVAL);
  if (Within(read_only_, key)) return IoError(EACCES);
  if (const int e = Fault("truncate")) return IoError(e);
  // A larger size lengthens the file with NUL bytes.
  it->second.resize(static_cast<size_t>(size));
  Touch(key);
  return {};
}

// The folder is not looked at; only a planned "syncdir" fault can make this fail.
IoResult<void> FakeFileSystem::SyncDirectory(const std::string& /*dir*/) {
  if (const int e = Fault("syncdir")) return IoError(e);
  return {};
}

IoResult<std::vector<DirEntry>> FakeFileSystem::List(const std::string& dir,
                                                     const std::string& pattern) {
  std::vector<DirEntry> entries;
  if (const int refused = Refusal(dir, NameUse::kList)) return IoError(refused);
#ifdef _WIN32
  // As Wine answers a search in a file's name or in a missing folder.
  if (!IsDirectory(dir)) return IoError(Has(dir) ? kInvalidName : kNoSuchPath);
#else
  if (!IsDirectory(dir)) return IoError(Has(dir) ? ENOTDIR : ENOENT);
#endif
  if (const int e = Fault("list")) return IoError(e);
  const std::string folder = Key(dir);
  // Keyed by name, so a folder seen through several of its files is listed once, and the result
  // comes out in byte order of the names.
  std::map<std::string, DirEntry> found;
  // A direct child of the folder named by a key, or "" when the key lies
  // elsewhere.
  auto child = [&](const std::string& key) -> std::string {
    std::string rest;
    if (folder.empty()) {
      rest = key;
    } else if (key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
               key[folder.size()] == '/') {
      // In the folder "reports" the key "reports/sub/x.txt" gives "sub/x.txt", which the loops
      // below cut down to "sub".
      rest = key.substr(folder.size() + 1);
    } else {
      return std::string();
    }
    return rest;
  };
  for (const auto& [key, content] : files_) {
    const std::string rest = child(key);
    if (rest.empty()) continue;
    // A slash left in the rest means that the file lies deeper, so its first folder is listed in
    // its place.
    const size_t slash = rest.find('/');
    if (slash == std::string::npos) {
      found[rest] = DirEntry{rest, static_cast<int64_t>(content.size()), false};
    } else {
      const std::string sub = rest.substr(0, slash);
      found[sub] = DirEntry{sub, 0, true};
    }
  }
  for (const auto& key : directories_) {
    const std::string rest = child(key);
    if (rest.empty()) continue;
    const std::string sub = rest.substr(0, rest.find('/'));
    // Adds the folders that no file has shown yet, such as empty ones.
    if (!found.count(sub)) found[sub] = DirEntry{sub, 0, true};
  }
  for (auto& [name, entry] : found) {
    if (WildcardMatch(pattern, name)) entries.push_back(std::move(entry));
  }
  return entries;
}

IoResult<void> FakeFileSystem::CheckFolder(const std::string& dir) {
  if (const int refused = Refusal(dir, NameUse::kFolder)) return IoError(refused);
#ifdef _WIN32
  // A file is told apart before the folder test, which would otherwise report it as missing.
  if (files_.count(Key(dir))) return IoError(kNotAFolderName);
#else
  if (files_.count(Key(dir))) return IoError(ENOTDIR);
#endif
  if (!IsDirectory(dir)) return IoError(ENOENT);
  return {};
}

// ---------------------------------------------------------------------------

FixedClock::FixedClock(int year, int month, int day) {
  Date date;
  date.Year = static_cast<uint16_t>(year);
  date.Month = static_cast<uint16_t>(month);
  date.Day = static_cast<uint16_t>(day);
  // Worked out from the date, so a test cannot set a weekday that contradicts it.
  date.DayOfWeek = DayOfWeekOf(year, month, day);
  date_ = date;
}

// `text` gets both streams in the order written, `diagnostics` only its own, and `pieces` keeps
// colour and stream for each call. LineEnd adds to the two texts but makes no piece.
void RecordingTerminal::Put(std::string_view cp866, uint8_t colour) {
  text.append(cp866);
  if (stream_ == Stream::kDiagnostic) diagnostics.append(cp866);
  pieces.push_back(Piece{std::string(cp866), colour, stream_});
}

void RecordingTerminal::LineEnd() {
  text.push_back('\n');
  if (stream_ == Stream::kDiagnostic) diagnostics.push_back('\n');
}

// Only `text` is emptied; `diagnostics`, `pieces` and `data` keep what came before.
void RecordingTerminal::Clear() {
  text.clear();
  ++clears;
}

void RecordingTerminal::Redraw(const TextPage& /*page*/) { ++redraws; }

void RecordingTerminal::WriteData(std::string_view bytes) {
  // Acts as an output that fills up: with room for 10 bytes and 8 already there, a write of 5
  // stores 2 and then throws. With `data_error` at 0 the room is not limited.
  if (data_error != 0 && data.size() + bytes.size() > data_room) {
    // The comparison guards the subtraction, which would wrap around if more than `data_room`
    // bytes were already held.
    data.append(bytes.substr(0, data_room > data.size() ? data_room - data.size() : 0));
    ThrowIoFailure(data_error, "write", "standard output");
  }
  data.append(bytes);
}

ProgramResult FakeProcesses::RunIn(const std::string& folder, const std::string& program,
                                   const std::vector<std::string>& args, Console& console) {
  // The empty tail marks a call made with separate arguments; RunWithTailIn stores the tail as
  // given and its split arguments as well.
  return Started(Call{program, args, std::nullopt, folder}, console);
}

ProgramResult FakeProcesses::RunWithTailIn(const std::string& folder, const std::string& program,
                                           const std::string& tail, Console& console) {
  return Started(Call{program, SplitCommandTail(tail), tail, folder}, console);
}

// `start_errors` is keyed by the program's path as InFolder joins it, and only this method
// consults it: a program listed there still runs when started here.
int FakeProcesses::CanStartIn(const std::string& folder, const std::string& program) {
  const auto it = start_errors.find(InFolder(folder, program));
  return it == start_errors.end() ? 0 : it->second;
}

ProgramResult FakeProcesses::Started(Call call, Console& console) {
  // Recorded before `behaviour` runs, so a call is listed even when `behaviour` reports a failure.
  calls.push_back(std::move(call));
  if (behaviour) return behaviour(calls.back(), console);
  ProgramResult result;
  result.started = true;
  return result;
}

std::optional<std::string> FakeProcesses::GetEnv(const std::string& name) {
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

// Found by GoogleTest when a comparison fails. The colour is a `uint8_t`, which a stream would
// print as a character, hence the `int`.
void PrintTo(const RecordingTerminal::Piece& piece, std::ostream* out) {
  *out << int{piece.colour} << (piece.stream == Stream::kDiagnostic ? ":diagnostic:" : ":");
  PrintQuoted(piece.text, out);
}

void PrintTo(const FakeProcesses::Call& call, std::ostream* out) {
  PrintQuoted(call.program, out);
  *out << " with {";
  for (size_t i = 0; i < call.args.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintQuoted(call.args[i], out);
  }
  *out << '}';
  // Shown only for calls made with a tail, so two calls with equal arguments can still be told
  // apart in a failure message.
  if (call.tail) {
    *out << ", the tail ";
    PrintQuoted(*call.tail, out);
  }
  if (!call.folder.empty()) {
    *out << " in ";
    PrintQuoted(call.folder, out);
  }
}

namespace {

// The path is in the set exactly as long as this object lives, so destroying it is the release.
// The set is held by reference and must outlive the lock.
class FakeHeldLock : public HeldLock {
 public:
  FakeHeldLock(std::set<std::string>& held, std::string path)
      : held_(held), path_(std::move(path)) {
    held_.insert(path_);
  }
  ~FakeHeldLock() override { held_.erase(path_); }

 private:
  std::set<std::string>& held_;
  std::string path_;
};

}  // namespace

std::unique_ptr<HeldLock> FakeLocks::TryLock(const std::string& path, LockHolder& holder) {
  tries.push_back(path);
  if (const auto other = others.find(path); other != others.end()) {
    // A holder with 2 refusals turns away two tries, counting down to 0; the third try drops the
    // entry and goes on to take the lock.
    if (other->second.refusals > 0) {
      --other->second.refusals;
      holder = other->second.holder;
      return nullptr;
    }
    others.erase(other);
  }
  // Without this test a second lock object would share the one entry in the set, and whichever was
  // destroyed first would release the path for both.
  if (held.contains(path)) {  // a second lock of one process is a fault of the caller
    holder = LockHolder{"self", ""};
    return nullptr;
  }
  return std::make_unique<FakeHeldLock>(held, path);
}

}  // namespace qv
