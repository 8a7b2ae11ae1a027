// Cutting a log that the mailer appends to meanwhile: every line it appends,
// before, during or after the copy and around the replace, survives once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "common/journal.h"
#include "platform/fake_platform.h"
#include "platform/host.h"
#include "stat/run/purge.h"

namespace qv {
namespace {

// A folder of its own for each test and each copy of the test program: two
// copies run at once must not write into one another's log.
struct ScratchFolder {
  ScratchFolder() {
    std::random_device random;
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    do {
      path = std::filesystem::temp_directory_path() /
             ("qv-cut-" + test + "-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path));
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// The mailer's way of writing: open, append one line, close.
void AppendLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << line << "\r\n";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A log of `lines` numbered lines of about 100 bytes.
std::string MakeLog(const std::string& path, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "22/12 10:00:00 old line " + std::to_string(i) + " " + std::string(70, 'x') + "\r\n";
  }
  std::ofstream(path, std::ios::binary) << text;
  return text;
}

// How often each appended line ("new line N") is in the text.
std::map<int, int> FindAppended(const std::string& text) {
  std::map<int, int> seen;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("new line ");
    if (at != std::string::npos) ++seen[std::stoi(line.substr(at + 9))];
  }
  return seen;
}

struct Count {
  int lost = 0;
  int doubled = 0;
  int out_of_order = 0;    // appended lines that follow a later one
  std::string lost_lines;  // the numbers of the first lost lines
};
Count CountAppended(const std::string& text, int appended) {
  const std::map<int, int> seen = FindAppended(text);
  Count count;
  {
    std::istringstream in(text);
    std::string line;
    int latest = -1;
    while (std::getline(in, line)) {
      const size_t at = line.find("new line ");
      if (at == std::string::npos) continue;
      const int n = std::stoi(line.substr(at + 9));
      if (n < latest) ++count.out_of_order;
      latest = std::max(latest, n);
    }
  }
  for (int n = 0; n < appended; ++n) {
    const auto it = seen.find(n);
    if (it == seen.end()) {
      if (++count.lost <= 10) {
        count.lost_lines.push_back(' ');
        count.lost_lines.append(std::to_string(n));
      }
    } else if (it->second > 1) {
      ++count.doubled;
    }
  }
  return count;
}

// The host's files, with a mailer that appends a line to the log at the
// steps of the cut that touch it: each read and size query (up to a budget,
// as a mailer's lines come to an end) and just before the temporary file
// replaces the log.
class AppendingFiles : public FileSystem {
 public:
  AppendingFiles(FileSystem& host, std::string log) : host_(host), log_(std::move(log)) {}
  int appended = 0;
  int budget = 1000;

  void Append() {
    if (appended < budget) Force();
  }
  void Force() { AppendLine(log_, "22/12 10:00:01 new line " + std::to_string(appended++)); }

  IoResult<std::unique_ptr<InputFile>> OpenRead(const std::string& path) override {
    auto file = host_.OpenRead(path);
    if (!file || path != log_) return file;
    return std::make_unique<Reading>(std::move(*file), *this);
  }
  IoResult<std::unique_ptr<OutputFile>> Create(const std::string& path) override {
    return host_.Create(path);
  }
  IoResult<std::unique_ptr<OutputFile>> OpenAppend(const std::string& path) override {
    return host_.OpenAppend(path);
  }
  IoResult<int64_t> Size(const std::string& path) override {
    if (path == log_) Append();
    return host_.Size(path);
  }
  bool IsDirectory(const std::string& path) override { return host_.IsDirectory(path); }
  IoResult<FileTarget> Target(const std::string& path) override { return host_.Target(path); }
  IoResult<void> Erase(const std::string& path) override { return host_.Erase(path); }
  IoResult<void> Rename(const std::string& from, const std::string& to) override {
    if (to == log_) Force();
    return host_.Rename(from, to);
  }
  IoResult<void> Truncate(const std::string& path, int64_t size) override {
    return host_.Truncate(path, size);
  }
  IoResult<void> SyncDirectory(const std::string& dir) override { return host_.SyncDirectory(dir); }
  IoResult<void> CheckFolder(const std::string& dir) override { return host_.CheckFolder(dir); }
  IoResult<std::vector<DirEntry>> List(const std::string& dir,
                                       const std::string& pattern) override {
    return host_.List(dir, pattern);
  }

 private:
  class Reading : public InputFile {
   public:
    Reading(std::unique_ptr<InputFile> file, AppendingFiles& fs)
        : file_(std::move(file)), fs_(fs) {}
    size_t Read(char* data, size_t n) override {
      fs_.Append();
      return file_->Read(data, n);
    }
    int64_t Size() override { return file_->Size(); }
    void Seek(int64_t offset) override { file_->Seek(offset); }

   private:
    std::unique_ptr<InputFile> file_;
    AppendingFiles& fs_;
  };
  FileSystem& host_;
  std::string log_;
};

TEST(PurgeWhileTheMailerWrites, EveryLineAppendedAtEachStepSurvives) {
  ScratchFolder folder;
  const std::string log = (folder.path / "tmail.log").string();
  const std::string old_text = MakeLog(log, 50000);  // 5 MB, several read blocks
  const auto host = MakeHostFileSystem();
  AppendingFiles files(*host, log);
  FakePlatform fake;
  Platform platform{files, fake.clock, fake.console, fake.processes, fake.drives, fake.locks};
  SilentJournal journal;

  PurgeAFile(platform, journal, log, 1000000);

  const std::string cut = ReadAll(log);
  ASSERT_GT(files.appended, 3);
  const Count count = CountAppended(cut, files.appended);
  RecordProperty("appended", files.appended);
  EXPECT_EQ(count.lost, 0) << "of " << files.appended << " appended lines, as" << count.lost_lines;
  EXPECT_EQ(count.doubled, 0);
  // The old lines kept are the newest ones, whole and in order.
  const size_t first_new = cut.find("22/12 10:00:01 new line ");
  ASSERT_NE(first_new, std::string::npos);
  const std::string kept_old = cut.substr(0, first_new);
  EXPECT_LT(kept_old.size(), 1000000u);
  EXPECT_EQ(old_text.substr(old_text.size() - kept_old.size()), kept_old);
  EXPECT_FALSE(std::filesystem::exists(folder.path / kPurgeTempName));
}

// Cuts a 20 MB log on the host while a writer thread appends numbered
// lines the mailer's way, `pause` apart, until the cut is over and a few
// lines more; gives how the appended lines came out.
struct CutWhileWriting {
  Count count;
  int written = 0;
};
CutWhileWriting CutAWrittenLog(std::chrono::microseconds pause) {
  ScratchFolder folder;
  const std::string log = (folder.path / "tmail.log").string();
  MakeLog(log, 200000);
  const auto host = MakeHostFileSystem();
  const auto pauses = MakeHostProcesses();  // the cut's pauses are real here
  FakePlatform fake;
  Platform platform{*host, fake.clock, fake.console, *pauses, fake.drives, fake.locks};
  SilentJournal journal;

  std::atomic<bool> cut_done = false;
  std::atomic<int> written = 0;
  std::thread mailer([&] {
    int after = 0;
    while (after < 20) {
      AppendLine(log, "22/12 10:00:01 new line " + std::to_string(written.load()));
      ++written;
      if (cut_done) ++after;
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
  });
  struct Joiner {  // also when the cut throws
    std::thread& thread;
    std::atomic<bool>& done;
    ~Joiner() {
      done = true;
      thread.join();
    }
  };
  {
    Joiner joiner{mailer, cut_done};
    while (written < 20) std::this_thread::yield();
    PurgeAFile(platform, journal, log, 4000000);
  }
  return CutWhileWriting{CountAppended(ReadAll(log), written), written};
}

// The Windows runtime appends by a seek to the end and a write, so the
// late lines the cut adds can be overwritten by the mailer's next line.
#define SKIP_WHERE_APPENDS_ARE_NOT_ATOMIC() \
  if (!HostAppendsAtomically()) GTEST_SKIP() << "appends are atomic only on POSIX hosts"

TEST(PurgeWhileTheMailerWrites, AMailerWritingThroughoutLosesNoLine) {
  SKIP_WHERE_APPENDS_ARE_NOT_ATOMIC();
  // A writer that never pauses: the copy rounds run out before it does, so
  // the lines it writes in the instant of the replace come a moment late.
  const CutWhileWriting cut = CutAWrittenLog(std::chrono::microseconds(0));
  RecordProperty("appended", cut.written);
  RecordProperty("out_of_order", cut.count.out_of_order);
  EXPECT_EQ(cut.count.lost, 0) << "of " << cut.written << " appended lines, as"
                               << cut.count.lost_lines;
  EXPECT_EQ(cut.count.doubled, 0);
}

TEST(PurgeWhileTheMailerWrites, AMailerThatPausesBetweenLinesKeepsItsOrder) {
  SKIP_WHERE_APPENDS_ARE_NOT_ATOMIC();
  // A line every 20 ms, a busy mailer's pace and longer than a loaded
  // machine's scheduling delays: the copy finds a quiet moment for the
  // replace.
  const CutWhileWriting cut = CutAWrittenLog(std::chrono::milliseconds(20));
  RecordProperty("appended", cut.written);
  EXPECT_EQ(cut.count.lost, 0) << "of " << cut.written << " appended lines, as"
                               << cut.count.lost_lines;
  EXPECT_EQ(cut.count.doubled, 0);
  EXPECT_EQ(cut.count.out_of_order, 0);
}

// A log of 28-byte records, cut while the mailer appends numbered records
// (each in one write, a line end inside it): the cut keeps whole records,
// the newest old ones in order, and every appended record once.
TEST(PurgeWhileTheMailerWrites, ALogOfRecordsKeepsEveryAppendedRecordWhole) {
  SKIP_WHERE_APPENDS_ARE_NOT_ATOMIC();
  constexpr size_t kSize = 28;
  const auto record = [](char kind, uint32_t number) {
    std::string bytes(kSize, kind);
    for (int k = 0; k < 4; ++k)
      bytes[static_cast<size_t>(k)] = static_cast<char>(number >> (8 * k));
    bytes[13] = '\n';
    return bytes;
  };
  ScratchFolder folder;
  const std::string log = (folder.path / "binkd.sts").string();
  constexpr uint32_t kOld = 150000;  // 4.2 MB
  {
    std::string old_records;
    for (uint32_t n = 0; n < kOld; ++n) old_records += record('O', n);
    std::ofstream(log, std::ios::binary) << old_records;
  }
  const auto host = MakeHostFileSystem();
  const auto pauses = MakeHostProcesses();
  FakePlatform fake;
  Platform platform{*host, fake.clock, fake.console, *pauses, fake.drives, fake.locks};
  SilentJournal journal;

  std::atomic<bool> cut_done = false;
  std::atomic<uint32_t> written = 0;
  std::thread mailer([&] {
    int after = 0;
    while (after < 20) {
      std::ofstream(log, std::ios::binary | std::ios::app) << record('N', written.load());
      ++written;
      if (cut_done) ++after;
    }
  });
  {
    struct Joiner {
      std::thread& thread;
      std::atomic<bool>& done;
      ~Joiner() {
        done = true;
        thread.join();
      }
    } joiner{mailer, cut_done};
    while (written < 20) std::this_thread::yield();
    PurgeAFile(platform, journal, log, 1000000, CutRule{LineCount::kWholeRecords, false, kSize});
  }

  const std::string cut = ReadAll(log);
  ASSERT_EQ(cut.size() % kSize, 0u);
  std::vector<uint32_t> old_kept;
  std::vector<uint32_t> appended;
  for (size_t at = 0; at < cut.size(); at += kSize) {
    uint32_t number = 0;
    for (int k = 0; k < 4; ++k) {
      number |= static_cast<uint32_t>(static_cast<uint8_t>(cut[at + static_cast<size_t>(k)]))
                << (8 * k);
    }
    const char kind = cut[at + 4];
    ASSERT_TRUE(kind == 'O' || kind == 'N') << "a record split at byte " << at;
    ASSERT_EQ(cut.substr(at, kSize), record(kind, number)) << "at byte " << at;
    if (kind == 'O') {
      ASSERT_TRUE(appended.empty()) << "an old record after an appended one";
      old_kept.push_back(number);
    } else {
      appended.push_back(number);
    }
  }
  // The old records kept are the newest, in order, and below the limit.
  ASSERT_FALSE(old_kept.empty());
  EXPECT_LT(old_kept.size() * kSize, 1000000u);
  EXPECT_EQ(old_kept.back(), kOld - 1);
  EXPECT_EQ(old_kept.back() - old_kept.front() + 1, old_kept.size());
  // Every appended record once. A writer that never pauses outlasts the
  // copy rounds, so the records it writes in the instant of the replace come
  // a moment late, out of order (as lines do).
  RecordProperty("appended", static_cast<int>(written.load()));
  std::sort(appended.begin(), appended.end());
  ASSERT_EQ(appended.size(), written.load());
  for (uint32_t n = 0; n < appended.size(); ++n) ASSERT_EQ(appended[n], n);
}

}  // namespace
}  // namespace qv
