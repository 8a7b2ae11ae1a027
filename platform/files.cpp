// Text lines, wildcards and the atomic replace on top of a FileSystem.
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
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

void ThrowIoFailure(int error, std::string action, std::string path) {
  throw IoFailure{error != 0 ? error : EIO, std::move(action), std::move(path)};
}

int64_t OutputFile::CopyFrom(InputFile& from) {
  std::vector<char> buffer(kCopyBlock);
  int64_t copied = 0;
  while (const size_t n = from.Read(buffer.data(), buffer.size())) {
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
constexpr unsigned kMaxParts = 8;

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

  const char* FirstInParts(const char* begin, const char* end) const {
    // What is found near the start (the next block of an archive) is found
    // on this processor alone; the others join in for what lies further.
    if (static_cast<size_t>(end - begin) > kSlice) {
      const char* head_end = NextLineStart(begin + kSlice, end);
      if (const char* hit = FirstIn(begin, head_end)) return hit;
      begin = head_end;
    }
    const size_t bytes = static_cast<size_t>(end - begin);
    const unsigned parts = PartsFor(bytes);
    if (parts <= 1) return FirstIn(begin, end);
#if defined(QV_SEARCH_THREADS)
    std::vector<const char*> bounds(parts + 1, end);
    bounds[0] = begin;
    for (unsigned i = 1; i < parts; ++i) {
      bounds[i] = NextLineStart(std::max(begin + bytes / parts * i, bounds[i - 1]), end);
    }
    std::vector<const char*> found(parts, nullptr);
    std::atomic<unsigned> first_found{parts};
    const auto work = [&](unsigned part) {
      const char* part_end = bounds[part + 1];
      for (const char* from = bounds[part]; from < part_end;) {
        if (first_found.load(std::memory_order_relaxed) < part) return;
        const char* to = from + std::min(kSlice, static_cast<size_t>(part_end - from));
        if (to < part_end) to = NextLineStart(to, part_end);
        if (const char* hit = FirstIn(from, to)) {
          found[part] = hit;
          unsigned seen = first_found.load();
          while (part < seen && !first_found.compare_exchange_weak(seen, part)) {
          }
          return;
        }
        from = to;
      }
    };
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
        threads.emplace_back(work, part);
      } catch (const std::system_error&) {
        here.push_back(part);
      }
    }
    work(0);
    for (const unsigned part : here) work(part);
    for (std::thread& t : threads) t.join();
    threads.clear();
    for (const char* hit : found) {
      if (hit) return hit;
    }
    return nullptr;
#else
    return FirstIn(begin, end);
#endif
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

bool TextReader::Skip(const Finder& finder) {
  while (!AtEnd()) {
    const size_t complete = CompleteEnd();
    if (complete > pos_) {
      const char* begin = data_ + pos_;
      if (const char* hit = finder.FirstInParts(begin, data_ + complete)) {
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

std::unique_ptr<OutputFile> OpenTextAppend(FileSystem& fs, const std::string& path, int* error) {
  std::unique_ptr<OutputFile> out = fs.OpenAppend(path, error);
  if (!out) return nullptr;
  // Past this point the file exists and can be written: a failure is a real
  // fault and is thrown, so that no caller mistakes it for a missing file and
  // creates the file anew over the old text.
  const std::optional<int64_t> size = fs.Size(path);
  if (!size) ThrowIoFailure(ENOENT, "size", path);
  int64_t end = *size;
  char tail[2] = {0, 0};
  size_t tail_size = 0;
  if (end > 0) {
    int read_error = 0;
    std::unique_ptr<InputFile> in = fs.OpenRead(path, &read_error);
    if (!in) ThrowIoFailure(read_error, "open", path);
    const int64_t from = std::max<int64_t>(0, end - 2);
    in->Seek(from);
    tail_size = static_cast<size_t>(end - from);
    size_t got = 0;
    while (got < tail_size) {
      const size_t n = in->Read(tail + got, tail_size - got);
      if (n == 0) ThrowIoFailure(EIO, "read", path);
      got += n;
    }
  }
  if (tail_size > 0 && tail[tail_size - 1] == kEndOfFile) {
    const int rc = fs.Truncate(path, end - 1);
    if (rc != 0) ThrowIoFailure(rc, "truncate", path);
    --end;
    --tail_size;
  }
  if (end > 0 && tail_size > 0) {
    const char last = tail[tail_size - 1];
    if (last == '\r') {
      out->Write("\n");
    } else if (last != '\n') {
      out->Write("\r\n");
    }
  }
  return out;
}

void ReplaceFile(FileSystem& fs, const std::string& path,
                 const std::function<void(OutputFile&)>& write, const std::string& temp_name) {
  const std::string folder = FolderOf(path);
  std::string temp;
  if (temp_name.empty()) {
    temp = path + ".$$$";
  } else if (FolderOf(temp_name).empty()) {
    temp = folder + temp_name;  // a bare name goes beside the target
  } else {
    temp = temp_name;
  }
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Create(temp, &error);
  if (!file) ThrowIoFailure(error, "create", temp);
  try {
    write(*file);
    file->Sync();
    file->Close();
  } catch (...) {
    file.reset();
    fs.Erase(temp);
    throw;
  }
  file.reset();
  const int rc = fs.Rename(temp, path);
  if (rc != 0) {
    fs.Erase(temp);
    ThrowIoFailure(rc, "rename", path);
  }
  const int sync = fs.SyncDirectory(folder.empty() ? "." : folder);
  if (sync != 0) ThrowIoFailure(sync, "sync", folder.empty() ? "." : folder);
}

std::optional<std::string> ReadWholeFile(FileSystem& fs, const std::string& path) {
  std::unique_ptr<InputFile> in = fs.OpenRead(path);
  if (!in) return std::nullopt;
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
