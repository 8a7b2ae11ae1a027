// The POSIX host's station lock, on real files and processes.
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/station_lock.h"

namespace qv {
namespace {

namespace fsys = std::filesystem;

class PosixStationLock : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/Quorvik.lck";
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0700);
    fsys::remove_all(dir_);
  }
  std::string Content() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string dir_;
  std::string path_;
  std::unique_ptr<Locks> locks_ = MakeHostLocks();
};

// flock belongs to the open file, so a second try of this process is refused
// as another process's would be; the holder's line names this process.
TEST_F(PosixStationLock, ASecondTryIsRefusedUntilTheHolderLetsGo) {
  LockHolder holder;
  auto first = locks_->TryLock(path_, holder);
  ASSERT_NE(first, nullptr);
  const std::string pid = std::to_string(getpid());
  const LockHolder written = ReadLockFileText(Content());
  EXPECT_EQ(written.process, pid);
  ASSERT_EQ(written.since.size(), 8u) << Content();
  EXPECT_EQ(written.since[2], ':');

  EXPECT_EQ(locks_->TryLock(path_, holder), nullptr);
  EXPECT_EQ(holder, written);

  first.reset();
  EXPECT_NE(locks_->TryLock(path_, holder), nullptr);
}

// The system lets go of a killed holder's lock: a killed run blocks no one.
TEST_F(PosixStationLock, AKilledHolderBlocksNoOne) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LockHolder unused;
    auto held = MakeHostLocks()->TryLock(path_, unused);
    const char byte = held ? '1' : '0';
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  ASSERT_EQ(byte, '1');
  LockHolder holder;
  EXPECT_EQ(locks_->TryLock(path_, holder), nullptr);
  EXPECT_EQ(holder.process, std::to_string(child));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_NE(locks_->TryLock(path_, holder), nullptr);
}

// A folder that takes no file: an existing lock file still locks; without
// one the run goes on unlocked (and fails where it writes).
TEST_F(PosixStationLock, AFolderThatTakesNoFileStillLocksAnExistingLockFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  LockHolder holder;
  chmod(dir_.c_str(), 0500);
  EXPECT_NE(locks_->TryLock(path_, holder), nullptr);
  EXPECT_FALSE(fsys::exists(path_));

  chmod(dir_.c_str(), 0700);
  { std::ofstream(path_) << "1 00:00:00\n"; }
  chmod(path_.c_str(), 0400);
  chmod(dir_.c_str(), 0500);
  auto first = locks_->TryLock(path_, holder);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(locks_->TryLock(path_, holder), nullptr);
  EXPECT_EQ(holder, (LockHolder{"1", "00:00:00"}));
}

TEST(LockFileText, ReadsWhatItWritesAndToleratesParts) {
  EXPECT_EQ(ReadLockFileText(LockFileText(LockHolder{"4711", "23:55:01"})),
            (LockHolder{"4711", "23:55:01"}));
  EXPECT_EQ(ReadLockFileText(""), LockHolder{});
  EXPECT_EQ(ReadLockFileText("4711"), (LockHolder{"4711", ""}));
  EXPECT_EQ(ReadLockFileText("4711 07:15:00\r\nrest"), (LockHolder{"4711", "07:15:00"}));
}

}  // namespace
}  // namespace qv

#endif
