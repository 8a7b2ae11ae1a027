// Text lines, wildcards and the atomic replace on top of a FileSystem.
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <system_error>

// Where the standard library has no threads (a MinGW build with the win32
// thread model), the searches run on one processor.
#if !defined(__GLIBCXX__) || defined(_GLIBCXX_HAS_GTHREADS)
#define QV_SEARCH_THREADS 1
#include <thread>
#endif

namespace qv {

namespace {

constexpr char kEndOfFile = 0x1A;  // ^Z, the DOS text-file end mark
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kCopyBlock = 1 << 20;
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool GlobMatch(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

IoFailure::IoFailure(int error_number, std::string failed_action, std::string failed_path)
    : error(error_number != 0 ? error_number : EIO),
      action(std::move(failed_action)),
      path(std::move(failed_path)),
      text_(action + " of \"" + path + "\": " + SystemErrorText(error) + " (error " +
            std::to_string(error) + ")") {}

void ThrowIoFailure(int error, std::string action, std::string path) {
  throw IoFailure(error, std::move(action), std::move(path));
}

IoResult<FileTarget> FileSystem::Target(const std::string& path) {
  if (IsDirectory(path)) return FileTarget{path, FileKind::kDirectory};
  const IoResult<int64_t> size = Size(path);
  if (size) return FileTarget{path, FileKind::kRegular};
  if (IsNotFound(size.error())) return FileTarget{path, FileKind::kMissing};
  return IoError(size.error());
}

int64_t OutputFile::CopyFrom(InputFile& from, int64_t most) {
  std::vector<char> buffer(kCopyBlock);
  int64_t copied = 0;
  while (copied < most) {
    const size_t ask = static_cast<size_t>(std::min<int64_t>(most - copied, kCopyBlock));
    const size_t n = from.Read(buffer.data(), ask);
    if (n == 0) break;
    Write(std::string_view(buffer.data(), n));
    copied += static_cast<int64_t>(n);
  }
  return copied;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  // As in DOS, "NAME.*" also finds "NAME" without an extension, so "*.*"
  // finds every entry.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// ---------------------------------------------------------------------------

TextReader::TextReader(std::unique_ptr<InputFile> file, size_t limit)
    : file_(std::move(file)), limit_(limit) {}

void TextReader::TryMap() {
  if (map_tried_) return;
  map_tried_ = true;
  const std::optional<std::string_view> map = file_->Map();
  if (!map || map->empty()) return;
  map_ = *map;
  positional_ = file_->CanReadAt();
  const size_t last = map_.rfind('\n');
  map_complete_ = last == std::string_view::npos ? 0 : last + 1;
}

void TextReader::EnterMap(size_t at) {
  in_map_ = true;
  data_ = map_.data();
  pos_ = at;
  end_ = map_.size();
  eof_ = false;
}

void TextReader::Advance(size_t n) {
  pos_ += n;
  offset_ += static_cast<int64_t>(n);
}

bool TextReader::Fill() {
  if (eof_) return false;
  if (!map_tried_) {
    TryMap();
    // Nothing was read yet: the reader starts at the head of the map.
    if (!map_.empty() && offset_ == 0 && pos_ == end_) {
      EnterMap(0);
      return true;
    }
  }
  const size_t rest = end_ - pos_;
  if (in_map_) {
    // The map is used up: what a writer added since is read behind it.
    if (buffer_.size() < rest + kBlock) buffer_.resize(rest + kBlock);
    std::memcpy(buffer_.data(), data_ + pos_, rest);
    file_->Seek(static_cast<int64_t>(map_.size()));
    in_map_ = false;
  } else {
    if (buffer_.empty()) buffer_.resize(kBlock);
    if (pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, rest);
  }
  data_ = buffer_.data();
  pos_ = 0;
  end_ = rest;
  complete_known_ = false;
  if (end_ == buffer_.size()) return true;  // still full; nothing to add
  const size_t got = file_->Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += got;
  return true;
}

bool TextReader::AtEnd() {
  if (pos_ == end_ && !Fill()) return true;
  // A ^Z that is the very last byte of the file is the end, not a line.
  if (end_ - pos_ == 1 && data_[pos_] == kEndOfFile && !Fill()) return true;
  return false;
}

void TextReader::Seek(int64_t offset) {
  TryMap();
  offset_ = offset;
  complete_known_ = false;
  if (!map_.empty() && offset >= 0 && static_cast<uint64_t>(offset) <= map_.size()) {
    EnterMap(static_cast<size_t>(offset));
    return;
  }
  file_->Seek(offset);
  in_map_ = false;
  data_ = buffer_.data();
  pos_ = 0;
  end_ = 0;
  eof_ = false;
}

bool TextReader::ReadLine(std::string& line) {
  std::string_view view;
  const bool read = NextLine(view, limit_);
  line.assign(view.data(), view.size());
  return read;
}

bool TextReader::ReadFullLine(std::string& line) {
  std::string_view view;
  const bool read = NextLine(view, kNoLimit);
  line.assign(view.data(), view.size());
  return read;
}

bool TextReader::ReadLineView(std::string_view& line) { return NextLine(line, limit_); }

bool TextReader::ReadFullLineView(std::string_view& line) { return NextLine(line, kNoLimit); }

bool TextReader::NextLine(std::string_view& out, size_t limit) {
  out = std::string_view();
  if (AtEnd()) return false;
  {
    // The usual case: the whole line is at hand and is handed out in place.
    const char* start = data_ + pos_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (newline) {
      size_t length = static_cast<size_t>(newline - start);
      Advance(length + 1);
      if (length > 0 && start[length - 1] == '\r') --length;
      out = std::string_view(start, std::min(length, limit));
      return true;
    }
  }
  std::string& line = long_line_;
  line.clear();
  // Keep one byte beyond the limit, so a CR just before the LF of a line of
  // exactly `limit` bytes is still seen and dropped.
  const size_t keep = limit == kNoLimit ? kNoLimit : limit + 1;
  size_t length = 0;  // bytes of the line seen, line end excluded
  char last = 0;      // the last byte of the line seen
  bool ended = false;
  while (true) {
    if (pos_ == end_ && !Fill()) break;
    const char* start = data_ + pos_;
    const size_t available = end_ - pos_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    const size_t chunk = newline ? static_cast<size_t>(newline - start) : available;
    if (line.size() < keep) line.append(start, std::min(chunk, keep - line.size()));
    if (chunk > 0) last = start[chunk - 1];
    length += chunk;
    Advance(newline ? chunk + 1 : chunk);
    if (newline) {
      ended = true;
      break;
    }
  }
  if (length > 0 && ((ended && last == '\r') || (!ended && last == kEndOfFile))) --length;
  line.resize(std::min({length, limit, line.size()}));
  out = line;
  return true;
}

// --- searching ---------------------------------------------------------------

namespace {

// The first place of `needle` in [begin, end); null when it is not there.
const char* FindBytes(const char* begin, const char* end, std::string_view needle) {
  const size_t size = static_cast<size_t>(end - begin);
  if (needle.size() > size) return nullptr;
#if defined(__GLIBC__) || defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || \
    defined(__NetBSD__)
  return static_cast<const char*>(memmem(begin, size, needle.data(), needle.size()));
#else
  const std::string_view hay(begin, size);
  const size_t at = hay.find(needle);
  return at == std::string_view::npos ? nullptr : begin + at;
#endif
}

// A big search is split over the processors in parts of at least this size,
// each gone through in slices, so that a part stops soon once an earlier one
// has found: the earliest line wins, as in a search from the start.
constexpr size_t kMinPart = size_t{8} << 20;
constexpr size_t kSlice = size_t{4} << 20;
constexpr unsigned kMaxParts = 12;
// A search made again from match to match gathers the matches of this much
// at once, at most this many on each processor.
constexpr size_t kWalkChunk = size_t{64} << 20;
constexpr size_t kWalkCap = 8192;

unsigned PartsFor(size_t bytes) {
#if defined(QV_SEARCH_THREADS)
  if (bytes < 2 * kMinPart) return 1;
  static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<size_t>({processors, kMaxParts, bytes / kMinPart}));
#else
  (void)bytes;
  return 1;
#endif
}

// The start of the line after the one that holds `at`; `end` when none.
// [begin, end) ends with a line end.
const char* NextLineStart(const char* at, const char* end) {
  if (at >= end) return end;
  const char* newline =
      static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
  return newline ? newline + 1 : end;
}

}  // namespace

struct TextReader::Finder {
  std::string_view needle;  // looked for first, when not empty
  bool by_needle = false;
  const LineTest* test = nullptr;  // the test of the line; may be absent with a needle
  size_t limit = 0;

  bool Matches(std::string_view line) const {
    if (by_needle && (needle.empty() || line.find(needle) == std::string_view::npos)) return false;
    return test == nullptr || (*test)(line);
  }

  // The start of the first matching line of [begin, end), which holds whole
  // lines only; null when none matches.
  const char* FirstIn(const char* begin, const char* end) const {
    if (!by_needle) {
      for (const char* start = begin; start < end;) {
        const char* newline =
            static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
        size_t length = static_cast<size_t>(newline - start);
        if (length > 0 && newline[-1] == '\r') --length;
        if ((*test)(std::string_view(start, std::min(length, limit)))) return start;
        start = newline + 1;
      }
      return nullptr;
    }
    if (needle.empty()) return nullptr;
    for (const char* from = begin; from < end;) {
      const char* hit = FindBytes(from, end, needle);
      if (hit == nullptr) return nullptr;
      const char* start = hit;
      while (start > from && start[-1] != '\n') --start;
      const char* newline =
          static_cast<const char*>(std::memchr(hit, '\n', static_cast<size_t>(end - hit)));
      size_t length = static_cast<size_t>(newline - start);
      if (length > 0 && newline[-1] == '\r') --length;
      const size_t kept = std::min(length, limit);
      // The first place in the line is the one to check: a later one lies
      // further beyond the part of a long line that is read.
      if (hit + needle.size() <= start + kept &&
          (test == nullptr || (*test)(std::string_view(start, kept)))) {
        return start;
      }
      from = newline + 1;
    }
    return nullptr;
  }

  // Calls take(start) with the start of each matching line of [from, to)
  // (whole lines of the map at `base`) in turn, while take returns true and
  // stop() does not. Where `file` is given, the bytes are read from it at
  // their positions in blocks rather than through the map, which leaves the
  // host no pages to map and take down again. False when stopped.
  template <class Take, class Stop>
  bool Each(const char* from, const char* to, InputFile* file, const char* base, Take&& take,
            Stop&& stop) const {
    // The matches of [begin, end) in memory that holds the map's bytes from
    // `at` on.
    const auto matches = [&](const char* begin, const char* end, const char* at) {
      for (const char* start = begin; start < end;) {
        const char* hit = FirstIn(start, end);
        if (hit == nullptr) return true;
        if (!take(at + (hit - begin))) return false;
        start = NextLineStart(hit, end);
      }
      return true;
    };
    if (file == nullptr) {
      while (from < to) {
        if (stop()) return false;
        const char* slice_end = from + std::min(kSlice, static_cast<size_t>(to - from));
        if (slice_end < to) slice_end = NextLineStart(slice_end, to);
        if (!matches(from, slice_end, from)) return false;
        from = slice_end;
      }
      return true;
    }
    std::vector<char> block(kBlock);
    const int64_t end = to - base;
    int64_t start = from - base;  // the offset of block[0], a line start
    int64_t next = start;         // where the next read goes on
    size_t filled = 0;
    while (start < end) {
      if (stop()) return false;
      const size_t room = block.size() - filled;
      if (room == 0) {
        // A line longer than the block: that one through the map.
        const char* line = base + start;
        const char* line_end = NextLineStart(line, to);
        if (!matches(line, line_end, line)) return false;
        start = next = line_end - base;
        filled = 0;
        continue;
      }
      const size_t want = static_cast<size_t>(std::min<int64_t>(room, end - next));
      const size_t got = file->ReadAt(next, block.data() + filled, want);
      // A file that reads shorter than it was mapped: the map tells the rest.
      if (got == 0) return Each(base + start, to, nullptr, base, take, stop);
      filled += got;
      next += static_cast<int64_t>(got);
      size_t complete = filled;
      if (next < end) {
        const size_t last = std::string_view(block.data(), filled).rfind('\n');
        complete = last == std::string_view::npos ? 0 : last + 1;
      }
      if (complete == 0) continue;
      if (!matches(block.data(), block.data() + complete, base + start)) return false;
      std::memmove(block.data(), block.data() + complete, filled - complete);
      filled -= complete;
      start += static_cast<int64_t>(complete);
    }
    return true;
  }

  // Runs work(part) for parts 0 to parts - 1, on threads of their own where
  // there are any to start, and gives what each threw.
  template <class Work>
  static std::vector<std::exception_ptr> InParts(unsigned parts, Work&& work) {
    std::vector<std::exception_ptr> failed(parts);
    const auto guarded = [&](unsigned part) {
      try {
        work(part);
      } catch (...) {
        failed[part] = std::current_exception();
      }
    };
#if defined(QV_SEARCH_THREADS)
    std::vector<std::thread> threads;
    std::vector<unsigned> here;  // parts no thread could be started for
    struct Joiner {
      std::vector<std::thread>& threads;
      ~Joiner() {
        for (std::thread& t : threads) t.join();
      }
    } joiner{threads};
    threads.reserve(parts - 1);
    for (unsigned part = 1; part < parts; ++part) {
      try {
        threads.emplace_back(guarded, part);
      } catch (const std::system_error&) {
        here.push_back(part);
      }
    }
    guarded(0);
    for (const unsigned part : here) guarded(part);
    for (std::thread& t : threads) t.join();
    threads.clear();
#else
    for (unsigned part = 0; part < parts; ++part) guarded(part);
#endif
    return failed;
  }

  // Lowers `first` to `part`.
  static void Earliest(std::atomic<unsigned>& first, unsigned part) {
    unsigned seen = first.load();
    while (part < seen && !first.compare_exchange_weak(seen, part)) {
    }
  }

  // Line starts that split [begin, end) into `parts` about equal parts.
  static std::vector<const char*> Bounds(const char* begin, const char* end, unsigned parts) {
    std::vector<const char*> bounds(parts + 1, end);
    bounds[0] = begin;
    const size_t bytes = static_cast<size_t>(end - begin);
    for (unsigned i = 1; i < parts; ++i) {
      bounds[i] = NextLineStart(std::max(begin + bytes / parts * i, bounds[i - 1]), end);
    }
    return bounds;
  }

  // As FirstIn; a big range is split over the processors.
  const char* FirstInParts(const char* begin, const char* end, InputFile* file,
                           const char* base) const {
    // What is found near the start (the next block of an archive) is found
    // on this processor alone; the others join in for what lies further.
    if (static_cast<size_t>(end - begin) > kSlice) {
      const char* head_end = NextLineStart(begin + kSlice, end);
      if (const char* hit = FirstIn(begin, head_end)) return hit;
      begin = head_end;
    }
    const unsigned parts = PartsFor(static_cast<size_t>(end - begin));
    if (parts <= 1) return FirstIn(begin, end);
    const std::vector<const char*> bounds = Bounds(begin, end, parts);
    // The earliest part that found a line (or failed to read) decides: the
    // parts behind it give up.
    std::vector<const char*> found(parts, nullptr);
    std::atomic<unsigned> first_done{parts};
    const std::vector<std::exception_ptr> failed = InParts(parts, [&](unsigned part) {
      struct Done {  // also when the part failed
        std::atomic<unsigned>& first;
        unsigned part;
        bool now = true;
        ~Done() {
          if (now) Earliest(first, part);
        }
      } done{first_done, part};
      done.now = !Each(
          bounds[part], bounds[part + 1], file, base,
          [&](const char* hit) {
            found[part] = hit;
            return false;
          },
          [&] { return first_done.load(std::memory_order_relaxed) < part; });
      done.now = done.now && found[part] != nullptr;
    });
    for (unsigned part = 0; part < parts; ++part) {
      if (failed[part]) std::rethrow_exception(failed[part]);
      if (found[part]) return found[part];
    }
    return nullptr;
  }

  // The offsets from the map at `base` of the matching lines of [begin,
  // end), in order, at most about `cap` of them from each part when
  // `parts` > 1; returns how far they were looked for.
  const char* AllIn(const char* begin, const char* end, const char* base, unsigned parts,
                    size_t cap, std::vector<int64_t>& starts) const {
    starts.clear();
    if (parts <= 1) {
      const char* covered = end;
      Each(
          begin, end, nullptr, base,
          [&](const char* hit) {
            starts.push_back(hit - base);
            if (starts.size() < cap) return true;
            covered = NextLineStart(hit, end);
            return false;
          },
          [] { return false; });
      return covered;
    }
    const std::vector<const char*> bounds = Bounds(begin, end, parts);
    std::vector<std::vector<const char*>> found(parts);
    std::vector<const char*> covered(bounds.begin() + 1, bounds.end());
    // The earliest part that filled up (or failed to read) ends what is
    // taken: the parts behind it give up.
    std::atomic<unsigned> first_full{parts};
    const std::vector<std::exception_ptr> failed = InParts(parts, [&](unsigned part) {
      const char* part_end = bounds[part + 1];
      try {
        Each(
            bounds[part], part_end, nullptr, base,
            [&](const char* hit) {
              found[part].push_back(hit);
              if (found[part].size() < cap) return true;
              covered[part] = NextLineStart(hit, part_end);
              Earliest(first_full, part);
              return false;
            },
            [&] { return first_full.load(std::memory_order_relaxed) < part; });
      } catch (...) {
        Earliest(first_full, part);
        throw;
      }
    });
    const unsigned last = std::min(first_full.load(), parts - 1);
    for (unsigned part = 0; part <= last; ++part) {
      if (failed[part]) std::rethrow_exception(failed[part]);
      for (const char* hit : found[part]) starts.push_back(hit - base);
    }
    return covered[last];
  }
};

size_t TextReader::CompleteEnd() {
  if (in_map_) return std::max(map_complete_, pos_);
  if (!complete_known_) {
    const size_t last = std::string_view(data_ + pos_, end_ - pos_).rfind('\n');
    complete_ = last == std::string_view::npos ? pos_ : pos_ + last + 1;
    complete_known_ = true;
  }
  return std::max(complete_, pos_);
}

void TextReader::Gather(const Finder& finder, size_t complete) {
  const char* begin = data_ + pos_;
  const char* end = data_ + complete;
  if (static_cast<size_t>(end - begin) > kWalkChunk) end = NextLineStart(begin + kWalkChunk, end);
  const unsigned parts = walk_.serial ? 1 : PartsFor(static_cast<size_t>(end - begin));
  const char* covered = finder.AllIn(begin, end, map_.data(), parts, kWalkCap, walk_.starts);
  walk_.from = offset_;
  walk_.to = covered - map_.data();
  // Matches so close together are found as fast on one processor.
  walk_.serial = covered < end;
}

bool TextReader::Skip(const Finder& finder) {
  while (!AtEnd()) {
    const size_t complete = CompleteEnd();
    if (complete > pos_ && in_map_ && finder.by_needle && finder.test == nullptr &&
        !finder.needle.empty()) {
      if (walk_.needle != finder.needle) {
        // The first search for a needle is a plain one; the next gathers.
        walk_.needle.assign(finder.needle);
        walk_.starts.clear();
        walk_.from = walk_.to = 0;
        walk_.serial = false;
      } else {
        // What was gathered holds for a line that starts where a gathered
        // one could (the reader may have been moved inside a line).
        const bool covered = offset_ >= walk_.from && offset_ < walk_.to &&
                             (offset_ == walk_.from || map_[pos_ - 1] == '\n');
        if (!covered) Gather(finder, complete);
        const auto next = std::lower_bound(walk_.starts.begin(), walk_.starts.end(), offset_);
        if (next != walk_.starts.end()) {
          Advance(static_cast<size_t>(*next - offset_));
          return true;
        }
        Advance(static_cast<size_t>(walk_.to - offset_));
        continue;
      }
    }
    if (complete > pos_) {
      const char* begin = data_ + pos_;
      // A map may be searched by reading the file at positions.
      InputFile* file = in_map_ && positional_ ? file_.get() : nullptr;
      if (const char* hit = finder.FirstInParts(begin, data_ + complete, file, map_.data())) {
        Advance(static_cast<size_t>(hit - begin));
        return true;
      }
      Advance(complete - pos_);
      continue;
    }
    // The next line runs on beyond the bytes at hand: it is read whole.
    const int64_t start = offset_;
    std::string_view line;
    NextLine(line, limit_);
    if (finder.Matches(line)) {
      Seek(start);
      return true;
    }
  }
  return false;
}

bool TextReader::SkipToLine(const LineTest& test) {
  Finder finder;
  finder.test = &test;
  finder.limit = limit_;
  return Skip(finder);
}

bool TextReader::SkipToLineWith(std::string_view needle, const LineTest& also) {
  Finder finder;
  finder.needle = needle;
  finder.by_needle = true;
  finder.test = also ? &also : nullptr;
  finder.limit = limit_;
  return Skip(finder);
}

std::optional<std::vector<int64_t>> TextReader::EndsOfLastLinesWith(std::string_view needle,
                                                                    size_t count) {
  TryMap();
  if (map_.empty() || file_->Size() != static_cast<int64_t>(map_.size())) return std::nullopt;
  std::vector<int64_t> ends;
  const auto check = [&](size_t start, size_t length, size_t end) {
    const std::string_view kept = map_.substr(start, std::min(length, limit_));
    if (!needle.empty() && kept.find(needle) != std::string_view::npos) ends.push_back(end);
    return ends.size() < count;
  };
  // The last line when it has no line end: a lone ^Z is the end of the
  // file, and a last ^Z is not read.
  size_t stop = map_complete_;
  const size_t tail = map_.size() - stop;
  bool more = count > 0;
  if (more && tail > 0 && !(tail == 1 && map_.back() == kEndOfFile)) {
    more = check(stop, map_.back() == kEndOfFile ? tail - 1 : tail, map_.size());
  }
  // The ended lines, from the last back.
  while (more && stop > 0) {
    const size_t newline = stop - 1;
    size_t start = newline;
    while (start > 0 && map_[start - 1] != '\n') --start;
    size_t length = newline - start;
    if (length > 0 && map_[newline - 1] == '\r') --length;
    more = check(start, length, stop);
    stop = start;
  }
  std::reverse(ends.begin(), ends.end());
  return ends;
}

// ---------------------------------------------------------------------------

TextWriter::TextWriter(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

TextWriter::~TextWriter() {
  if (!file_) return;
  try {
    Flush();
  } catch (const IoFailure&) {
    // A destructor cannot report; callers that care call Close().
  }
}

void TextWriter::Write(std::string_view text) {
  if (!file_) return;
  pending_.append(text);
  if (pending_.size() >= kBlock) Flush();
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextWriter::Flush() {
  if (!file_ || pending_.empty()) return;
  std::string out;
  out.swap(pending_);
  file_->Write(out);
}

void TextWriter::Sync() {
  if (!file_) return;
  Flush();
  file_->Sync();
}

void TextWriter::Close() {
  if (!file_) return;
  std::unique_ptr<OutputFile> file = std::move(file_);
  std::string out;
  out.swap(pending_);
  if (!out.empty()) file->Write(out);
  file->Close();
}

// ---------------------------------------------------------------------------

IoResult<std::unique_ptr<OutputFile>> OpenTextAppend(FileSystem& fs, const std::string& path) {
  IoResult<std::unique_ptr<OutputFile>> out = fs.OpenAppend(path);
  if (!out) return out;
  // Past this point the file exists and can be written: a failure is a real
  // fault and is thrown, so that no caller mistakes it for a missing file and
  // creates the file anew over the old text.
  int64_t end = fs.Size(path).OrThrow("size", path);
  char tail[2] = {0, 0};
  size_t tail_size = 0;
  if (end > 0) {
    std::unique_ptr<InputFile> in = fs.OpenRead(path).OrThrow("open", path);
    const int64_t from = std::max<int64_t>(0, end - 2);
    in->Seek(from);
    tail_size = static_cast<size_t>(end - from);
    size_t got = 0;
    while (got < tail_size) {
      const size_t n = in->Read(tail + got, tail_size - got);
      if (n == 0) ThrowIoFailure(EIO, "read", path);  // shorter than its size just now
      got += n;
    }
  }
  if (tail_size > 0 && tail[tail_size - 1] == kEndOfFile) {
    fs.Truncate(path, end - 1).OrThrow("truncate", path);
    --end;
    --tail_size;
  }
  if (end > 0 && tail_size > 0) {
    const char last = tail[tail_size - 1];
    if (last == '\r') {
      (*out)->Write("\n");
    } else if (last != '\n') {
      (*out)->Write("\r\n");
    }
  }
  return out;
}

void ReplaceFile(FileSystem& fs, const std::string& path,
                 const std::function<void(OutputFile&)>& write, const std::string& temp_name,
                 const std::function<void()>& renamed) {
  const FileTarget target = fs.Target(path).OrThrow("open", path);
  if (target.kind == FileKind::kOther) ThrowIoFailure(NotARegularFile(), "replace", path);
  const std::string& final_path = target.path;
  const std::string folder = FolderOf(final_path);
  std::string temp;
  if (temp_name.empty()) {
    temp = final_path + ".$$$";
  } else if (FolderOf(temp_name).empty()) {
    temp = folder + temp_name;  // a bare name goes beside the target
  } else {
    temp = temp_name;
  }
  std::unique_ptr<OutputFile> file = fs.Create(temp).OrThrow("create", temp);
  try {
    write(*file);
    file->Sync();
    file->Close();
  } catch (...) {
    file.reset();
    (void)fs.Erase(temp);  // the failure above is the one to report
    throw;
  }
  file.reset();
  if (const IoResult<void> moved = fs.Rename(temp, final_path); !moved) {
    (void)fs.Erase(temp);
    ThrowIoFailure(moved.error(), "rename", path);
  }
  if (renamed) renamed();
  const std::string synced = folder.empty() ? "." : folder;
  fs.SyncDirectory(synced).OrThrow("sync", synced);
}

IoResult<std::string> ReadWholeFile(FileSystem& fs, const std::string& path) {
  IoResult<std::unique_ptr<InputFile>> opened = fs.OpenRead(path);
  if (!opened) return IoError(opened.error());
  std::unique_ptr<InputFile> in = std::move(*opened);
  std::string content;
  char block[16384];
  while (true) {
    const size_t n = in->Read(block, sizeof block);
    if (n == 0) break;
    content.append(block, n);
  }
  return content;
}

}  // namespace qv
