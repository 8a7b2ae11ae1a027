// The Windows host's station lock, on real files (under Wine in the tests).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/platform_test_support.h"
#include "platform/station_lock.h"
#include "platform/win32_test_support.h"

namespace qv {
namespace {

// LockFileEx belongs to the handle, so a second try of this process is
// refused as another process's would be; the line names this process and
// stays readable while the lock is held.
TEST(Win32StationLock, ASecondTryIsRefusedUntilTheHolderLetsGo) {
  ScratchFolder folder;
  std::unique_ptr<Locks> locks = MakeHostLocks();
  LockHolder holder;
  auto first = locks->TryLock("Quorvik.lck", holder);
  ASSERT_NE(first, nullptr);
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  const LockHolder written = ReadLockFileText(ReadWholeFile(*fs, "Quorvik.lck").value_or(""));
  EXPECT_EQ(written.process, std::to_string(GetCurrentProcessId()));
  ASSERT_EQ(written.since.size(), 8u);

  EXPECT_EQ(locks->TryLock("Quorvik.lck", holder), nullptr);
  EXPECT_EQ(holder, written);

  first.reset();
  EXPECT_NE(locks->TryLock("Quorvik.lck", holder), nullptr);
}

}  // namespace
}  // namespace qv
