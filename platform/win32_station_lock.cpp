// The station lock on Windows: LockFileEx on one byte far past the lock
// file's line, so that a second run can still read who holds it. The handle
// is not inheritable, so started programs never hold the lock.
#include <windows.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/station_lock.h"
#include "platform/win32_host.h"

namespace qv {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLockedByte = 0x40000000;  // past any line the file holds

int LastError() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

class Win32HeldLock : public HeldLock {
 public:
  explicit Win32HeldLock(HANDLE handle) : handle_(handle) {}
  ~Win32HeldLock() override { CloseHandle(handle_); }

 private:
  HANDLE handle_;
};

std::string Now() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{local.wHour}, unsigned{local.wMinute},
                unsigned{local.wSecond});
  return text;
}

std::string ReadAll(HANDLE handle) {
  std::string text;
  char buffer[256];
  DWORD got = 0;
  SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
  while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0 && text.size() < 4096) {
    text.append(buffer, got);
  }
  return text;
}

class Win32Locks : public Locks {
 public:
  std::unique_ptr<HeldLock> TryLock(const std::string& path, LockHolder& holder) override {
    bool writable = true;
    HANDLE handle = CreateFileW(HostPathW(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE &&
        (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT)) {
      // A folder that takes no file: an existing lock file still locks.
      handle = CreateFileW(HostPathW(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        return std::make_unique<HeldLock>();
      }
      writable = false;
    }
    if (handle == INVALID_HANDLE_VALUE) ThrowIoFailure(LastError(), "open", path);
    OVERLAPPED at{};
    at.Offset = kLockedByte;
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD error = GetLastError();
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
        CloseHandle(handle);
        ThrowIoFailure(LastError(), "lock", path);
      }
      // The holder writes its line just after it takes the lock.
      for (int tries = 0; tries < 20; ++tries) {
        holder = ReadLockFileText(ReadAll(handle));
        if (!holder.since.empty()) break;
        Sleep(10);
      }
      CloseHandle(handle);
      return nullptr;
    }
    if (!writable) return std::make_unique<Win32HeldLock>(handle);
    const std::string text = LockFileText(LockHolder{std::to_string(GetCurrentProcessId()), Now()});
    DWORD written = 0;
    SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
    if (!SetEndOfFile(handle) ||
        !WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size()) {
      const int error = LastError();
      CloseHandle(handle);
      ThrowIoFailure(error, "write", path);
    }
    return std::make_unique<Win32HeldLock>(handle);
  }
};

}  // namespace

std::unique_ptr<Locks> MakeHostLocks() { return std::make_unique<Win32Locks>(); }

}  // namespace qv
