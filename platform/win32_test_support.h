// What the tests of the Windows host share: a scratch folder, made current
// while the test runs and removed with everything in it afterwards.
#pragma once

#include <windows.h>

#include <string>

namespace qv {

// The current directory is shared by the whole process, so two of these must not serve tests
// running at the same time.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      // The counter outlives each object, so every try has a new number: if a folder ending in _1
      // is left from before, _2 is tried.
      path_ = std::wstring(temp) + L"qvtest" + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(++counter);
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    previous_ = current;
    SetCurrentDirectoryW(path_.c_str());
  }
  ~ScratchFolder() {
    // Windows does not remove a directory that is still current, so this comes first.
    SetCurrentDirectoryW(previous_.c_str());
    Remove(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& Path() const { return path_; }

 private:
  static void Remove(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE handle = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (handle != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        // Following these two would lead back into this folder or up to its parent.
        if (name == L"." || name == L"..") continue;
        const std::wstring full = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(full);
        } else {
          // DeleteFileW refuses read-only files, so the attribute is cleared first.
          SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(full.c_str());
        }
      } while (FindNextFileW(handle, &found));
      // An open search would keep the folder from going away.
      FindClose(handle);
    }
    RemoveDirectoryW(folder.c_str());
  }

  std::wstring path_;
  std::wstring previous_;
};

}  // namespace qv
