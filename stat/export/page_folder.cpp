/*
 * Keeps a folder of pages up to date while touching only what changed. The constructor lists the
 * folder and loads the previous run's state; Offer weighs each page against both and queues it for
 * replacement if it differs; Finish puts the queue in place, erases pages no longer offered and
 * writes the new state last. That order matters: a run that fails midway leaves the old state,
 * whose stale digests only lead to a byte comparison next time. Listing and state must stay sorted
 * by name, since lookups are binary searches.
 */
#include "stat/export/page_folder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/messages.h"
#include "common/stop_error.h"
#include "platform/replace_file.h"

namespace qv {

namespace {

// A state file whose first line differs is ignored as a whole, so a new line layout needs a new
// header here.
constexpr std::string_view kStateHeader = "Quorvik pages 1";

// Spreads each input bit over the whole word. Every step can be undone in 64 bits, so different
// inputs give different results, but 0 stays 0.
uint64_t Mix(uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDull;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53ull;
  value ^= value >> 33;
  return value;
}

// Binary search, so the entries must be sorted by name. The pointer leads into the container and
// holds until that changes; null means not found.
template <typename Entries>
auto FindByName(const Entries& entries, std::string_view name) -> decltype(&entries[0]) {
  const auto at = std::lower_bound(entries.begin(), entries.end(), name,
                                   [](const auto& e, std::string_view n) { return e.name < n; });
  return at != entries.end() && at->name == name ? &*at : nullptr;
}

// Always sixteen lower-case digits, filled from the right: 255 becomes 00000000000000ff. ReadHex
// accepts no other length.
std::string Hex(uint64_t value) {
  std::string text(16, '0');
  for (size_t i = 16; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 15];
  return text;
}

bool ReadHex(std::string_view text, uint64_t& value) {
  if (text.size() != 16) return false;
  value = 0;
  for (const char c : text) {
    const char* at = std::strchr("0123456789abcdef", c);
    // strchr also finds the closing zero of its string, so a zero byte in the text has to be
    // refused separately.
    if (c == '\0' || at == nullptr) return false;
    value = value << 4 | static_cast<uint64_t>(at - "0123456789abcdef");
  }
  return true;
}

bool ReadSize(std::string_view text, int64_t& value) {
  // At most fifteen digits keep the value below 10^15, so the sum in the loop cannot overflow.
  if (text.empty() || text.size() > 15) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The next field of a state line, up to a blank.
std::string_view Field(std::string_view& line) {
  // Without a blank the field is the whole rest and the line becomes empty, which is how the
  // caller sees that nothing follows the last field.
  const size_t blank = line.find(' ');
  const std::string_view field = line.substr(0, blank);
  line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  return field;
}

}  // namespace

uint64_t PageDigest(std::string_view bytes) {
  // Eight bytes at a time: a daily run digests every page it could write.
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  // The length goes in first because the tail is padded with zeros: it tells a page from the same
  // page with zero bytes after it.
  uint64_t digest = Mix(bytes.size() ^ kOdd);
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    digest = (digest ^ Mix(word)) * kOdd;
    digest ^= digest >> 29;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
  return Mix(digest ^ Mix(tail ^ kOdd));
}

PageFolder::PageFolder(FileSystem& files, std::string dir,
                       std::function<bool(std::string_view)> erasable)
    : files_(files), dir_(std::move(dir)), erasable_(std::move(erasable)), replacer_(files) {
  while (dir_.size() > 1 && (dir_.back() == '/' || dir_.back() == '\\')) dir_.pop_back();
  if (const IoResult<void> usable = files_.CheckFolder(dir_); !usable) {
    throw StopError("Cannot write the pages into the folder \"" + dir_ + "\" (" +
                    ErrorText(usable.error()) + ").");
  }
  listing_ = files_.List(dir_, "*.html").OrThrow("list", dir_);
  // Removing the folders keeps the order of the rest, which FindByName needs. Only *.html names
  // are listed, so a page with another ending would be rewritten each time and never erased.
  std::erase_if(listing_, [](const DirEntry& e) { return e.directory; });

  const std::string state = Path(kStateName);
  const FileTarget target = files_.Target(state).OrThrow("open", state);
  if (target.kind == FileKind::kMissing) return;
  // A FIFO in its place would never end; a folder is refused by the read,
  // with the host's own answer.
  if (target.kind == FileKind::kOther) ThrowIoFailure(NotARegularFile(), "open", state);
  state_bytes_ = ReadWholeFile(files_, state).OrThrow("open", state);
  std::string_view rest = state_bytes_;
  bool first = true;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      // Another program's file, or a later layout: every page is compared.
      if (line != kStateHeader) return;
      first = false;
      continue;
    }
    Entry entry;
    entry.name.assign(Field(line));
    // Each Field call moves on in the line, so the checks must run in this order: size, digest,
    // then nothing left.
    if (entry.name.empty() || !ReadSize(Field(line), entry.size) ||
        !ReadHex(Field(line), entry.digest) || !line.empty()) {
      continue;  // a line that does not read names no page: its page is compared
    }
    before_.push_back(std::move(entry));
  }
  std::sort(before_.begin(), before_.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

std::string PageFolder::Path(std::string_view name) const {
  if (dir_.empty()) return std::string(name);
  const char last = dir_.back();
  return dir_ + (last == '/' || last == '\\' ? "" : "/") + std::string(name);
}

void PageFolder::Offer(const std::string& name, std::string_view bytes) {
  Entry entry{name, static_cast<int64_t>(bytes.size()), PageDigest(bytes)};
  bool same = false;
  // A page that is not listed, or has another size, is queued without reading its file.
  if (const DirEntry* listed = FindByName(listing_, name);
      listed != nullptr && listed->size == entry.size) {
    // If the state has the same size and digest, the file is not read either; otherwise its bytes
    // decide.
    const Entry* kept = FindByName(before_, name);
    same = kept != nullptr && kept->size == entry.size && kept->digest == entry.digest;
    if (!same) {
      const std::string path = Path(name);
      same = ReadWholeFile(files_, path).OrThrow("open", path) == bytes;
    }
  }
  if (same) {
    ++counts_.unchanged;
  } else {
    replacer_.Add(Path(name), bytes);
    ++counts_.written;
  }
  // Unchanged pages are recorded too, or Finish would take them for pages no longer offered.
  now_.push_back(std::move(entry));
}

void PageFolder::Settle() {
  replacer_.Commit();
  // The renames made lasting before the state names the pages.
  for (const std::string& folder : replacer_.Folders()) {
    // An empty folder name stands for the current directory, which needs a name to be synced.
    const std::string synced = folder.empty() ? "." : folder;
    files_.SyncDirectory(synced).OrThrow("sync", synced);
  }
}

PageFolderCounts PageFolder::Finish() {
  Settle();
  // Sorted for the lookups below, and so that the state's text does not depend on the order of the
  // offers.
  std::sort(now_.begin(), now_.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (const Entry& old : before_) {
    // A page goes only if it was not offered, the caller's function allows it, and it was listed
    // at the start; without such a function nothing is erased.
    if (FindByName(now_, old.name) != nullptr || !erasable_ || !erasable_(old.name) ||
        FindByName(listing_, old.name) == nullptr) {
      continue;
    }
    const std::string path = Path(old.name);
    if (const IoResult<void> erased = files_.Erase(path); !erased) {
      // A page that has disappeared in the meantime is no failure, but it is not counted as
      // erased.
      if (!IsNotFound(erased.error())) ThrowIoFailure(erased.error(), "erase", path);
      continue;
    }
    ++counts_.erased;
  }
  std::string state(kStateHeader);
  state += "\r\n";
  for (const Entry& e : now_) {
    state += e.name + " " + std::to_string(e.size) + " " + Hex(e.digest) + "\r\n";
  }
  // Compared with the bytes as read, so a run without changes leaves the state file alone as well.
  if (state != state_bytes_) {
    ReplaceFile(files_, Path(kStateName), [&](OutputFile& out) { out.Write(state); });
  }
  return counts_;
}

}  // namespace qv
