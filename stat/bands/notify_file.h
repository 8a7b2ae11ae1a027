// "notify.log": the first silent day of each watched station, kept across
// runs. 50 entries of 277 bytes, each a length-prefixed address (20 bytes)
// and a length-prefixed date (255 bytes).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/ftn_address.h"
#include "common/journal.h"
#include "platform/console.h"
#include "platform/files.h"

namespace qv {

// Its notes in the debug log.
inline constexpr const char* kNoteNotifyOpenRead =
    "NotifyListBand: Opening NotifyFile for read ...";
inline constexpr const char* kNoteNotifyClose = "NotifyListBand: Closing NotifyFile ...";
inline constexpr const char* kNoteNotifyOpenWrite =
    "NotifyListBand: Opening NotifyFile for write ...";
inline constexpr const char* kNoteNotifyCannotRead = "NotifyListBand: Cannot read NotifyFile ...";
inline constexpr const char* kNoteNotifyCannotWrite = "NotifyListBand: Cannot write NotifyFile ...";

inline constexpr const char* kNotifyFileName = "notify.log";
inline constexpr size_t kNotifyFileEntries = 50;
inline constexpr size_t kNotifyEntrySize = 277;
inline constexpr size_t kNotifyFileSize = kNotifyFileEntries * kNotifyEntrySize;  // 13850
inline constexpr const char* kFreeNotifyAddress = "no@address";

// The file's bytes as last read, bytes past each text's length included: a
// rewrite carries them over unchanged. Entries are numbered from 0.
struct NotifyFileImage {
  std::array<char, kNotifyFileSize> Bytes{};

  std::string Address(size_t entry) const;
  std::string SinceDate(size_t entry) const;
  // Each sets the length byte and the text, cut to the field.
  void SetAddress(size_t entry, std::string_view address);
  void SetSinceDate(size_t entry, std::string_view date);
  // An entry is in use when its address holds a '/'.
  bool InUse(size_t entry) const;
  // The first entry that holds the address, or kNotifyFileEntries. The
  // field holds the address's text, or "no@address" when free.
  size_t Find(const FtnAddress& address) const;
  void Clear() { Bytes.fill(0); }
  bool operator==(const NotifyFileImage&) const = default;
};

enum class NotifyRead {
  kMissing,  // not there
  kRead,     // Image() holds the file's entries
};

// Where the notify list band keeps the silent days between runs. The image
// stays with the store for the whole run: a file that vanished is written
// anew from what the run changed in it so far.
class NotifyStore {
 public:
  virtual ~NotifyStore() = default;
  // Reads the kept entries into Image(): every whole entry there is, the
  // others free. A store that is there but cannot be read throws IoFailure:
  // written back from what was not read, it would lose the other stations'
  // silent days.
  virtual NotifyRead Read() = 0;
  // Keeps Image(); a failed write is no concern of the report.
  virtual void Write() = 0;
  NotifyFileImage& Image() { return image_; }

 private:
  NotifyFileImage image_;
};

// The store in "notify.log" of the current folder. A file of another size
// than 13850 bytes keeps its whole entries (those past the 50th in free
// ones), and a hint says so; a failed write is shown in a hint.
class NotifyFile : public NotifyStore {
 public:
  NotifyFile(FileSystem& files, Console& console, DebugJournal& journal)
      : files_(files), console_(console), journal_(journal) {}
  NotifyRead Read() override;
  void Write() override;
  // A write of this run failed: the file holds what it held before.
  bool WriteFailed() const { return write_failed_; }

 private:
  FileSystem& files_;
  Console& console_;
  DebugJournal& journal_;
  bool size_shown_ = false;  // the hint on the file's size, once a run
  bool write_failed_ = false;
};

}  // namespace qv
