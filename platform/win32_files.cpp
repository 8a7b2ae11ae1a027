// The file system of a Windows host. Paths go to the wide-character API as
// written, with code page 866 names widened; the file system itself takes
// drive letters, either separator and any letter case. Error numbers are the
// system's own, which for the common failures are those DOS reported.
#include <windows.h>

#include <algorithm>

#include "platform/host.h"
#include "platform/wildcard.h"
#include "platform/win32_host.h"

namespace qv {

std::wstring WidenUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  }
  return wide;
}

std::wstring WidenCp866(std::string_view cp866) { return WidenUtf8(Cp866ToUtf8(cp866)); }

std::string NarrowToCp866(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return Utf8ToCp866(utf8);
}

std::wstring HostPathW(const std::string& written) {
  // A name ends at a NUL byte, where the system's strings end.
  std::wstring path = WidenCp866(std::string_view(written).substr(0, written.find('\0')));
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

std::wstring AbsolutePathW(const std::wstring& path) {
  // No name stays none: made absolute it would name the current folder.
  if (path.empty()) return path;
  const DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return path;
  std::wstring full(need, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
  if (got == 0 || got >= need) return path;
  full.resize(got);
  return full;
}

std::string ResolveHostPath(const std::string& written) {
  std::string path = written;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

namespace {

int LastError() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

// The outcome of a call of the API that tells its failure by GetLastError.
IoResult<void> Outcome(BOOL done) {
  if (!done) return IoError(LastError());
  return {};
}

// Other programs (the mailer above all) may keep the station's files open
// while we read them, and may read what we write.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  ~Win32InputFile() override { CloseHandle(handle_); }
  size_t Read(char* data, size_t n) override {
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_, data, ask, &got, nullptr)) ThrowIoFailure(LastError(), "read", path_);
    return got;
  }
  int64_t Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) ThrowIoFailure(LastError(), "size", path_);
    return size.QuadPart;
  }
  void Seek(int64_t offset) override {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) {
      ThrowIoFailure(LastError(), "seek", path_);
    }
  }

 private:
  HANDLE handle_;
  std::string path_;
};

class Win32OutputFile : public OutputFile {
 public:
  Win32OutputFile(HANDLE handle, std::string path, bool append)
      : handle_(handle), path_(std::move(path)), append_(append) {}
  ~Win32OutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  void Write(std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE) ThrowIoFailure(ERROR_INVALID_HANDLE, "write", path_);
    // An appended file may have been cut or grown by another handle since
    // the last write: each write goes to its end as it is now.
    if (append_) {
      LARGE_INTEGER zero;
      zero.QuadPart = 0;
      if (!SetFilePointerEx(handle_, zero, nullptr, FILE_END)) {
        ThrowIoFailure(LastError(), "write", path_);
      }
    }
    while (!bytes.empty()) {
      const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
      DWORD done = 0;
      if (!WriteFile(handle_, bytes.data(), ask, &done, nullptr)) {
        ThrowIoFailure(LastError(), "write", path_);
      }
      if (done == 0) ThrowIoFailure(ERROR_DISK_FULL, "write", path_);
      bytes.remove_prefix(done);
    }
  }
  void Sync() override {
    if (handle_ == INVALID_HANDLE_VALUE) ThrowIoFailure(ERROR_INVALID_HANDLE, "sync", path_);
    if (!FlushFileBuffers(handle_)) ThrowIoFailure(LastError(), "sync", path_);
  }
  void Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) ThrowIoFailure(LastError(), "close", path_);
  }

 private:
  HANDLE handle_;
  std::string path_;
  bool append_;
};

// The errors of a rename that another program holding the file open causes;
// they pass when it lets go.
bool IsBusy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

constexpr int kRenameAttempts = 10;
constexpr DWORD kRenamePauseMs = 100;

// An existing file's path with its name in the letter case stored in the
// folder, so that a replace written in another case keeps the name.
std::wstring StoredName(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE handle = FindFirstFileW(path.c_str(), &found);
  if (handle == INVALID_HANDLE_VALUE) return path;
  FindClose(handle);
  const size_t cut = path.find_last_of(L"\\/:");
  const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
  const std::wstring stored = folder + found.cFileName;
  return lstrcmpiW(stored.c_str(), path.c_str()) == 0 ? stored : path;
}

// One attempt to put `from` in the place of `target`; 0 or the error.
DWORD ReplaceOnce(const std::wstring& from, const std::wstring& target) {
  // ReplaceFileW keeps the target's attributes and security; it needs a
  // target that exists.
  const std::wstring to = StoredName(target);
  if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
      return 0;
    }
    const DWORD error = GetLastError();
    // Gone meanwhile, or removed before the replacement could take its
    // place: the move below finishes the job.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
        error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      return error;
    }
  }
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return GetLastError();
}

class Win32FileSystem : public FileSystem {
 public:
  IoResult<std::unique_ptr<InputFile>> OpenRead(const std::string& path) override {
    const HANDLE handle = CreateFileW(HostPathW(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return IoError(LastError());
    return std::make_unique<Win32InputFile>(handle, path);
  }

  IoResult<std::unique_ptr<OutputFile>> Create(const std::string& path) override {
    const HANDLE handle = CreateFileW(HostPathW(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return IoError(LastError());
    return std::make_unique<Win32OutputFile>(handle, path, false);
  }

  IoResult<std::unique_ptr<OutputFile>> OpenAppend(const std::string& path) override {
    const HANDLE handle = CreateFileW(HostPathW(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return IoError(LastError());
    return std::make_unique<Win32OutputFile>(handle, path, true);
  }

  IoResult<int64_t> Size(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(HostPathW(path).c_str(), GetFileExInfoStandard, &data)) {
      return IoError(LastError());
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return int64_t{0};
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                                data.nFileSizeLow);
  }

  // A device name (NUL, CON, COM1) opens as a character device; a link
  // (a reparse point) is followed to the path the system gives for it.
  IoResult<FileTarget> Target(const std::string& path) override {
    const std::wstring host = HostPathW(path);
    const DWORD attributes = GetFileAttributesW(host.c_str());
    const HANDLE handle = CreateFileW(host.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const int error = LastError();
      if (IsNotFound(error)) return FileTarget{path, FileKind::kMissing};
      return IoError(error);
    }
    FileTarget target{path, FileKind::kRegular};
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK) {
      target.kind = FileKind::kOther;
    } else if (attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      target.kind = FileKind::kDirectory;
    } else if (attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      std::wstring final_path(MAX_PATH, L'\0');
      DWORD length = GetFinalPathNameByHandleW(handle, final_path.data(),
                                               static_cast<DWORD>(final_path.size()), 0);
      if (length >= final_path.size()) {
        final_path.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, final_path.data(),
                                           static_cast<DWORD>(final_path.size()), 0);
      }
      if (length > 0 && length < final_path.size()) {
        final_path.resize(length);
        if (final_path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
          final_path.replace(0, 8, L"\\\\");
        } else if (final_path.rfind(L"\\\\?\\", 0) == 0) {
          final_path.erase(0, 4);
        }
        target.path = NarrowToCp866(final_path);
      }
    }
    CloseHandle(handle);
    return target;
  }

  bool IsDirectory(const std::string& path) override {
    std::wstring host = HostPathW(path);
    if (host.empty()) host = L".";
    const DWORD attributes = GetFileAttributesW(host.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  IoResult<void> Erase(const std::string& path) override {
    return Outcome(DeleteFileW(HostPathW(path).c_str()));
  }

  // As SetCurrentDirectory would answer.
  IoResult<void> CheckFolder(const std::string& dir) override {
    std::wstring host = HostPathW(dir);
    if (host.empty()) host = L".";  // no name: the current folder
    const DWORD attributes = GetFileAttributesW(host.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return IoError(static_cast<int>(GetLastError()));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return IoError(ERROR_DIRECTORY);
    return {};
  }

  IoResult<void> Rename(const std::string& from, const std::string& to) override {
    // Both names absolute: the replace of Wine fails on relative ones.
    const std::wstring source = AbsolutePathW(HostPathW(from));
    const std::wstring target = AbsolutePathW(HostPathW(to));
    DWORD error = 0;
    for (int attempt = 1; attempt <= kRenameAttempts; ++attempt) {
      error = ReplaceOnce(source, target);
      if (error == 0 || !IsBusy(error) || attempt == kRenameAttempts) break;
      ::Sleep(kRenamePauseMs);
    }
    if (error != 0) return IoError(static_cast<int>(error));
    return {};
  }

  IoResult<void> Truncate(const std::string& path, int64_t size) override {
    const HANDLE handle = CreateFileW(HostPathW(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return IoError(LastError());
    LARGE_INTEGER to;
    to.QuadPart = size;
    const IoResult<void> result =
        Outcome(SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) && SetEndOfFile(handle));
    CloseHandle(handle);
    return result;
  }

  // The rename itself writes through; a folder has nothing more to flush.
  IoResult<void> SyncDirectory(const std::string&) override { return {}; }

  IoResult<std::vector<DirEntry>> List(const std::string& dir,
                                       const std::string& pattern) override {
    std::vector<DirEntry> entries;
    std::wstring search = dir.empty() ? std::wstring() : HostPathW(dir);
    if (!search.empty() && search.back() != L'\\' && search.back() != L':') search += L'\\';
    search += L"*";
    WIN32_FIND_DATAW found;
    const HANDLE handle = FindFirstFileW(search.c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) {
      // A folder with nothing in it at all (a drive's root) has no first entry.
      const int error = LastError();
      if (error == ERROR_FILE_NOT_FOUND) return entries;
      return IoError(error);
    }
    do {
      const std::wstring_view wide(found.cFileName);
      if (wide == L"." || wide == L"..") continue;
      // The match is ours, not the system's, which also matches the short
      // 8.3 names of long ones.
      DirEntry entry;
      entry.name = NarrowToCp866(wide);
      if (!WildcardMatch(pattern, entry.name)) continue;
      entry.directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      entry.size = entry.directory
                       ? 0
                       : static_cast<int64_t>((static_cast<uint64_t>(found.nFileSizeHigh) << 32) |
                                              found.nFileSizeLow);
      entries.push_back(std::move(entry));
    } while (FindNextFileW(handle, &found));
    const int ended = LastError();
    FindClose(handle);
    if (ended != ERROR_NO_MORE_FILES) return IoError(ended);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
  }
};

}  // namespace

std::string SystemErrorText(int error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // The system's texts are sentences with a line end; ours go inside one.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) return "Error " + std::to_string(error);
  return NarrowToCp866(message);
}

bool HostAppendsAtomically() { return false; }

bool IsNotFound(int error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

int NotARegularFile() { return ERROR_NOT_SUPPORTED; }

std::unique_ptr<FileSystem> MakeHostFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace qv
