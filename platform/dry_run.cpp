/*
 * Lets a run go through its file changes and program starts without carrying them out.
 * MemoryOverlayFileSystem keeps an entry per changed path: a stretch of a file below, then bytes
 * held in memory, or a mark that the file is erased. A lookup asks the entries first and goes to
 * the file system below when there is none; a change to a file not yet known adopts it as an entry
 * first. ListingProcesses writes down the command lines and answers whether each program could
 * have started.
 */
#include "platform/dry_run.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/memory_file.h"
#include "platform/wildcard.h"

namespace qv {

namespace {

// A file below, opened through the overlay: it knows its path and where it
// is read, so that a copy of its rest can be kept as that stretch of it.
class BelowInputFile : public InputFile {
 public:
  BelowInputFile(std::unique_ptr<InputFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}
  // The position follows Read and Seek here, because CopyFrom needs to know where the rest of the
  // file begins. ReadAt leaves it as it is.
  size_t Read(char* data, size_t n) override {
    const size_t got = file_->Read(data, n);
    pos_ += static_cast<int64_t>(got);
    return got;
  }
  int64_t Size() override { return file_->Size(); }
  void Seek(int64_t offset) override {
    file_->Seek(offset);
    // Held within the file: a seek to 500 in a file of 100 bytes leaves 100, and CopyFrom then
    // finds nothing left to copy.
    pos_ = std::clamp<int64_t>(offset, 0, Size());
  }
  std::optional<std::string_view> Map() override { return file_->Map(); }
  std::optional<FileStamp> Stamp() override { return file_->Stamp(); }
  bool CanReadAt() const override { return file_->CanReadAt(); }
  size_t ReadAt(int64_t offset, char* data, size_t n) override {
    return file_->ReadAt(offset, data, n);
  }
  const std::string& Path() const { return path_; }
  int64_t Position() const { return pos_; }

 private:
  std::unique_ptr<InputFile> file_;
  std::string path_;
  int64_t pos_ = 0;
};

// Writes into an entry of the overlay; a file erased while open takes the
// writes into nowhere, as on the host.
class OverlayOutputFile : public OutputFile {
 public:
  // The writer holds a reference to the entry, not a copy, so what it writes is in the overlay at
  // once; the entry has to outlive the writer.
  explicit OverlayOutputFile(MemoryOverlayFileSystem::Entry& entry) : entry_(entry) {}
  void Write(std::string_view bytes) override {
    if (entry_.exists) entry_.bytes.append(bytes);
  }
  void Sync() override {}
  void Close() override {}
  // The rest of a file below (or `most` bytes of it), into a file still
  // empty, is kept as where it lies.
  int64_t CopyFrom(InputFile& from, int64_t most) override {
    // OpenRead wraps a file in BelowInputFile when the overlay has no entry for it. Another kind
    // of source has no single stretch below to point to and takes the general copy.
    auto* below = dynamic_cast<BelowInputFile*>(&from);
    if (below == nullptr) return OutputFile::CopyFrom(from, most);
    const int64_t size = below->Size();
    const int64_t start = below->Position();
    if (start >= size || most <= 0) return 0;
    // An entry has room for one stretch, and it comes before the bytes. Once the file has any
    // content, a stretch set here would land in front of it or replace it.
    if (!entry_.exists || !entry_.base.empty() || !entry_.bytes.empty()) {
      return OutputFile::CopyFrom(from, most);
    }
    // With a source of 1000 bytes read up to 200 and a `most` of 500, the entry keeps offset 200
    // and size 500, and the source moves on to 700 as if those bytes had been read.
    const int64_t length = std::min(size - start, most);
    entry_.base = below->Path();
    entry_.base_offset = start;
    entry_.base_size = length;
    below->Seek(start + length);
    return length;
  }

 private:
  MemoryOverlayFileSystem::Entry& entry_;
};

// A stretch of a file below, then the bytes kept here (as they were when the
// file was opened).
class OverlayInputFile : public InputFile {
 public:
  OverlayInputFile(std::unique_ptr<InputFile> base, int64_t base_offset, int64_t base_size,
                   std::string tail)
      : base_(std::move(base)),
        base_offset_(base_offset),
        base_size_(base_size),
        tail_(std::move(tail)) {}
  // One call gives bytes from one part only, so a short count is not the end; only 0 is. With 100
  // bytes below, a tail of 20 and n = 64, the reads give 64, 36, 20 and 0.
  size_t Read(char* data, size_t n) override {
    if (pos_ < base_size_) {
      const auto want = static_cast<size_t>(std::min<int64_t>(base_size_ - pos_, n));
      // Sought before each read, since Seek on this object moves pos_ alone and not the file
      // below.
      base_->Seek(base_offset_ + pos_);
      const size_t got = base_->Read(data, want);
      // A file below that shrank meanwhile ends where it ends.
      if (got == 0) base_size_ = pos_;
      pos_ += static_cast<int64_t>(got);
      if (got > 0) return got;
    }
    // Never negative: either the stretch is read through, or a read of 0 bytes has just cut
    // base_size_ down to pos_, and the tail starts right there.
    const auto at = static_cast<size_t>(pos_ - base_size_);
    if (at >= tail_.size()) return 0;
    const size_t count = tail_.copy(data, n, at);
    pos_ += static_cast<int64_t>(count);
    return count;
  }
  int64_t Size() override { return base_size_ + static_cast<int64_t>(tail_.size()); }
  void Seek(int64_t offset) override { pos_ = std::clamp<int64_t>(offset, 0, Size()); }
  // Its bytes lie in two places: it is read, never lent whole, and is not
  // the file below, whose stamp would tell another file.
  std::optional<std::string_view> Map() override { return std::nullopt; }
  std::optional<FileStamp> Stamp() override { return std::nullopt; }
  bool CanReadAt() const override { return false; }
  size_t ReadAt(int64_t /*offset*/, char* /*data*/, size_t /*n*/) override { return 0; }

 private:
  std::unique_ptr<InputFile> base_;
  int64_t base_offset_;
  int64_t base_size_;
  std::string tail_;
  int64_t pos_ = 0;
};

}  // namespace

// Brings the spellings of a path to one key: ".\Reports\\Day.TXT" becomes "reports/day.txt". Only
// the letters A to Z are folded, other bytes stay as they are. Every access to entries_ has to go
// through it, or one file would get two entries.
std::string MemoryOverlayFileSystem::Key(const std::string& path) {
  std::string key;
  key.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/' && !key.empty() && key.back() == '/') continue;
    key.push_back(c);
  }
  while (key.rfind("./", 0) == 0) key.erase(0, 2);
  // A folder is one key however it is written: "." is the current one, and
  // "reports/" is "reports".
  if (key == ".") key.clear();
  // The size check keeps "/" itself, which would otherwise turn into the key of the current
  // folder.
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

// An erased file is found too, so callers have to look at `exists`. nullptr means that the overlay
// knows nothing of the path and the file system below decides.
MemoryOverlayFileSystem::Entry* MemoryOverlayFileSystem::Find(const std::string& path) {
  const auto it = entries_.find(Key(path));
  return it == entries_.end() ? nullptr : &it->second;
}

// Takes a file below into the overlay without reading it: a log of 5000 bytes becomes a stretch of
// 5000 and no bytes of its own. The checks come before the entry is made, so a failure leaves no
// trace in entries_.
IoResult<MemoryOverlayFileSystem::Entry*> MemoryOverlayFileSystem::Adopt(const std::string& path) {
  if (below_.IsDirectory(path)) return IoError(EISDIR);
  const IoResult<int64_t> size = below_.Size(path);
  if (!size) return IoError(size.error());
  Entry& entry = entries_[Key(path)];
  entry = Entry{path, true, path, *size, 0, ""};
  return &entry;
}

IoResult<MemoryOverlayFileSystem::Entry*> MemoryOverlayFileSystem::Changed(
    const std::string& path) {
  if (Entry* entry = Find(path)) {
    // An erased file is missing from now on; adopting it again would bring the file below back to
    // life.
    if (!entry->exists) return IoError(ENOENT);
    return entry;
  }
  return Adopt(path);
}

IoResult<std::unique_ptr<InputFile>> MemoryOverlayFileSystem::OpenEntry(const Entry& entry) {
  // With nothing to read from below, that file is not opened, so an entry cut to 0 bytes stays
  // readable even if the file below cannot be opened.
  if (entry.base.empty() || entry.base_size == 0) {
    return std::unique_ptr<InputFile>(std::make_unique<MemoryInputFile>(entry.bytes));
  }
  IoResult<std::unique_ptr<InputFile>> base = below_.OpenRead(entry.base);
  if (!base) return base;
  return std::unique_ptr<InputFile>(std::make_unique<OverlayInputFile>(
      std::move(*base), entry.base_offset, entry.base_size, entry.bytes));
}

std::string MemoryOverlayFileSystem::Content(const Entry& entry) {
  IoResult<std::unique_ptr<InputFile>> opened = OpenEntry(entry);
  // Without the file below there are only the bytes kept here.
  if (!opened) return entry.bytes;
  std::string content;
  char block[16384];
  while (const size_t n = (*opened)->Read(block, sizeof block)) content.append(block, n);
  return content;
}

IoResult<FileTarget> MemoryOverlayFileSystem::Target(const std::string& path) {
  if (const Entry* entry = Find(path)) {
    // An erased entry answers as missing without asking below, where the file still stands.
    return FileTarget{path, entry->exists ? FileKind::kRegular : FileKind::kMissing};
  }
  return below_.Target(path);
}

IoResult<void> MemoryOverlayFileSystem::CheckFolder(const std::string& dir) {
  if (const Entry* entry = Find(dir); entry && entry->exists) return IoError(ENOTDIR);
  return below_.CheckFolder(dir);
}

IoResult<std::unique_ptr<InputFile>> MemoryOverlayFileSystem::OpenRead(const std::string& path) {
  const Entry* entry = Find(path);
  if (!entry) {
    IoResult<std::unique_ptr<InputFile>> file = below_.OpenRead(path);
    if (!file) return file;
    // Wrapped so that CopyFrom can recognise the file and keep a stretch of it instead of its
    // bytes.
    return std::unique_ptr<InputFile>(std::make_unique<BelowInputFile>(std::move(*file), path));
  }
  if (!entry->exists) return IoError(ENOENT);
  return OpenEntry(*entry);
}

IoResult<std::unique_ptr<OutputFile>> MemoryOverlayFileSystem::Create(const std::string& path) {
  if (IsDirectory(path)) return IoError(EISDIR);
  // A file in a folder that is not there cannot be made on the host either.
  const std::string folder = FolderOf(path);
  if (!folder.empty() && !IsDirectory(folder)) return IoError(ENOENT);
  Entry& entry = entries_[Key(path)];
  // Read before the entry is replaced: a file written again under another spelling keeps its first
  // name in listings, even after it was erased in between.
  const std::string written = entry.written.empty() ? path : entry.written;
  // The new entry has no stretch, so the old content is gone from the overlay while the file below
  // keeps it.
  entry = Entry{written, true, "", 0, 0, ""};
  return std::unique_ptr<OutputFile>(std::make_unique<OverlayOutputFile>(entry));
}

IoResult<std::unique_ptr<OutputFile>> MemoryOverlayFileSystem::OpenAppend(const std::string& path) {
  const IoResult<Entry*> entry = Changed(path);
  if (!entry) return IoError(entry.error());
  return std::unique_ptr<OutputFile>(std::make_unique<OverlayOutputFile>(**entry));
}

IoResult<int64_t> MemoryOverlayFileSystem::Size(const std::string& path) {
  const Entry* entry = Find(path);
  if (!entry) return below_.Size(path);
  if (!entry->exists) return IoError(ENOENT);
  return entry->base_size + static_cast<int64_t>(entry->bytes.size());
}

bool MemoryOverlayFileSystem::IsDirectory(const std::string& path) {
  const Entry* entry = Find(path);
  if (entry && entry->exists) return false;
  return below_.IsDirectory(path);
}

IoResult<void> MemoryOverlayFileSystem::Erase(const std::string& path) {
  // A file that is not there fails here. Otherwise the entry stays in the map as the mark of the
  // erasure; without it, lookups would find the file below again.
  const IoResult<Entry*> entry = Changed(path);
  if (!entry) return IoError(entry.error());
  (*entry)->exists = false;
  return {};
}

IoResult<void> MemoryOverlayFileSystem::Rename(const std::string& from, const std::string& to) {
  const IoResult<Entry*> source = Changed(from);
  if (!source) return IoError(source.error());
  if (IsDirectory(to)) return IoError(EISDIR);
  // Names that differ only in spelling are one entry, so there is nothing to move and the name
  // first written stays.
  if (Key(from) == Key(to)) return {};
  // Copied while the source still counts as existing, then the source is marked erased. The copy
  // keeps its stretch: after a.log becomes b.log, b.log still reads from a.log below, which
  // OpenEntry opens there directly, past the erasure mark.
  Entry moved = **source;
  (*source)->exists = false;
  Entry& target = entries_[Key(to)];
  moved.written = target.written.empty() ? to : target.written;
  target = std::move(moved);
  return {};
}

IoResult<void> MemoryOverlayFileSystem::Truncate(const std::string& path, int64_t size) {
  if (size < 0) return IoError(EINVAL);
  const IoResult<Entry*> changed = Changed(path);
  if (!changed) return IoError(changed.error());
  Entry& entry = **changed;
  // With a stretch of 100 and 20 bytes: size 60 shortens the stretch and drops the bytes, size 110
  // keeps 10 bytes, and size 150 makes them 50, the last 30 of them zero.
  if (size <= entry.base_size) {
    entry.base_size = size;
    entry.bytes.clear();
  } else {
    entry.bytes.resize(static_cast<size_t>(size - entry.base_size), '\0');
  }
  return {};
}

IoResult<void> MemoryOverlayFileSystem::SyncDirectory(const std::string& /*dir*/) { return {}; }

// Starts from the listing below and lays the entries of the same folder over it: erased files go,
// changed ones get their new size, new ones are added.
IoResult<std::vector<DirEntry>> MemoryOverlayFileSystem::List(const std::string& dir,
                                                              const std::string& pattern) {
  IoResult<std::vector<DirEntry>> below = below_.List(dir, pattern);
  // A folder made in this run is not there below.
  if (!below && !IsNotFound(below.error())) return IoError(below.error());
  std::vector<DirEntry> entries = below ? std::move(*below) : std::vector<DirEntry>{};
  const std::string folder = Key(dir);
  for (const auto& [key, entry] : entries_) {
    // Both sides pass through Key, so the folder matches however the caller wrote it.
    if (Key(FolderOf(key)) != folder) continue;
    const std::string name = entry.written.substr(FolderOf(entry.written).size());
    if (!WildcardMatch(pattern, name)) continue;
    // Compared by key, so that a file listed below as DAY.TXT and changed here as day.txt does not
    // appear twice.
    const auto listed = std::find_if(entries.begin(), entries.end(),
                                     [&](const DirEntry& e) { return Key(e.name) == Key(name); });
    if (!entry.exists) {
      if (listed != entries.end()) entries.erase(listed);
      continue;
    }
    const int64_t size = entry.base_size + static_cast<int64_t>(entry.bytes.size());
    if (listed != entries.end()) {
      listed->size = size;
    } else {
      entries.push_back(DirEntry{name, size, false});
    }
  }
  // New files were added at the end, so the list is sorted again; names compare by bytes, capitals
  // before small letters.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

// nullopt means that the run never changed the file. For an erased file this gives the content it
// had, since Erase clears only the `exists` mark.
std::optional<std::string> MemoryOverlayFileSystem::LastContent(const std::string& path) {
  const Entry* entry = Find(path);
  if (!entry) return std::nullopt;
  return Content(*entry);
}

ProgramResult ListingProcesses::Listed(const std::string& folder, const std::string& program,
                                       std::string line) {
  // Noted before the check, so a program that could not start is still in the list.
  commands_.push_back(std::move(line));
  // A program the host could not start fails as it would in a real run.
  ProgramResult result;
  result.start_error = host_.CanStartIn(folder, program);
  result.started = result.start_error == 0;
  return result;
}

ProgramResult ListingProcesses::RunIn(const std::string& folder, const std::string& program,
                                      const std::vector<std::string>& args, Console& /*console*/) {
  // As an operator would type it, and as SplitCommandTail reads it back.
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  return Listed(folder, program, JoinCommandTail(words));
}

ProgramResult ListingProcesses::RunWithTailIn(const std::string& folder, const std::string& program,
                                              const std::string& tail, Console& /*console*/) {
  // Only the program's name goes through JoinCommandTail; the tail is a finished command line
  // already, and joining it again would treat it as a single word.
  std::string line = JoinCommandTail({program});
  if (!tail.empty()) {
    line += ' ';
    line += tail;
  }
  return Listed(folder, program, std::move(line));
}

}  // namespace qv
