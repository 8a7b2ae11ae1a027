// Lines found in memory, by a needle looked for in all the bytes at once or
// by a test of each line, on several processors for a big stretch.
#include "platform/line_search.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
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

// The bytes read at once when a map is searched by reading its file.
constexpr size_t kBlock = 64 * 1024;
// The bytes of records read at once, at most: as little as the lines', so
// that a dozen parts keep the program's memory small.
constexpr size_t kRecordBlock = kBlock;

// A big search is split over the processors in parts of at least this size,
// each gone through in slices, so that a part stops soon once an earlier one
// has found: the earliest line wins, as in a search from the start.
constexpr size_t kMinPart = size_t{8} << 20;
constexpr size_t kSlice = size_t{4} << 20;
constexpr unsigned kMaxParts = 12;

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

// Calls take(start) with the start of each matching line of [from, to)
// (whole lines of the map at `base`) in turn, while take returns true and
// stop() does not. Where `file` is given, the bytes are read from it at
// their positions in blocks rather than through the map. False when stopped.
template <class Take, class Stop>
bool EachMatch(const LineSearch& search, const char* from, const char* to, InputFile* file,
               const char* base, Take&& take, Stop&& stop) {
  // The matches of [begin, end) in memory that holds the map's bytes from
  // `at` on.
  const auto matches = [&](const char* begin, const char* end, const char* at) {
    for (const char* start = begin; start < end;) {
      const char* hit = search.FirstIn(start, end);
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
    if (got == 0) return EachMatch(search, base + start, to, nullptr, base, take, stop);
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
std::vector<std::exception_ptr> InParts(unsigned parts, Work&& work) {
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
void Earliest(std::atomic<unsigned>& first, unsigned part) {
  unsigned seen = first.load();
  while (part < seen && !first.compare_exchange_weak(seen, part)) {
  }
}

// The first hit of parts searched side by side: the earliest part that finds
// one (or fails to read) decides, and the parts behind it give up.
// `search(part, given_up)` gives the part's first hit or `none`, and asks
// `given_up()` whether an earlier part has decided.
template <class Hit, class Search>
Hit EarliestHit(unsigned parts, Hit none, Search&& search) {
  std::vector<Hit> found(parts, none);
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
    found[part] = search(part, [&] { return first_done.load(std::memory_order_relaxed) < part; });
    done.now = found[part] != none;
  });
  for (unsigned part = 0; part < parts; ++part) {
    if (failed[part]) std::rethrow_exception(failed[part]);
    if (found[part] != none) return found[part];
  }
  return none;
}

// Line starts that split [begin, end) into `parts` about equal parts.
std::vector<const char*> Bounds(const char* begin, const char* end, unsigned parts) {
  std::vector<const char*> bounds(parts + 1, end);
  bounds[0] = begin;
  const size_t bytes = static_cast<size_t>(end - begin);
  for (unsigned i = 1; i < parts; ++i) {
    bounds[i] = NextLineStart(std::max(begin + bytes / parts * i, bounds[i - 1]), end);
  }
  return bounds;
}

}  // namespace

unsigned SearchPartsFor(size_t bytes) {
#if defined(QV_SEARCH_THREADS)
  if (bytes < 2 * kMinPart) return 1;
  static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<size_t>({processors, kMaxParts, bytes / kMinPart}));
#else
  (void)bytes;
  return 1;
#endif
}

const char* NextLineStart(const char* at, const char* end) {
  if (at >= end) return end;
  const char* newline =
      static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
  return newline ? newline + 1 : end;
}

LineSearch LineSearch::Passing(const LineTest& test, size_t limit) {
  LineSearch search;
  search.test = &test;
  search.limit = limit;
  return search;
}

LineSearch LineSearch::Holding(std::string_view needle, const LineTest* also, size_t limit) {
  LineSearch search;
  search.needle = needle;
  search.by_needle = true;
  search.test = also;
  search.limit = limit;
  return search;
}

bool LineSearch::Matches(std::string_view line) const {
  if (by_needle && (needle.empty() || line.find(needle) == std::string_view::npos)) return false;
  return test == nullptr || (*test)(line);
}

const char* LineSearch::FirstIn(const char* begin, const char* end) const {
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

const char* LineSearch::FirstInParts(const char* begin, const char* end, InputFile* file,
                                     const char* base) const {
  // What is found near the start (the next block of an archive) is found
  // on this processor alone; the others join in for what lies further.
  if (static_cast<size_t>(end - begin) > kSlice) {
    const char* head_end = NextLineStart(begin + kSlice, end);
    if (const char* hit = FirstIn(begin, head_end)) return hit;
    begin = head_end;
  }
  const unsigned parts = SearchPartsFor(static_cast<size_t>(end - begin));
  if (parts <= 1) return FirstIn(begin, end);
  const std::vector<const char*> bounds = Bounds(begin, end, parts);
  return EarliestHit<const char*>(parts, nullptr, [&](unsigned part, const auto& given_up) {
    const char* hit = nullptr;
    EachMatch(
        *this, bounds[part], bounds[part + 1], file, base,
        [&](const char* line) {
          hit = line;
          return false;
        },
        given_up);
    return hit;
  });
}

int64_t FirstRecordIn(InputFile& file, int64_t from, int64_t end, size_t record,
                      const RecordFinder& first_in) {
  const int64_t records = end > from ? (end - from) / static_cast<int64_t>(record) : 0;
  const int64_t stop = from + records * static_cast<int64_t>(record);
  const unsigned parts = SearchPartsFor(static_cast<size_t>(stop - from));
  std::vector<int64_t> bounds(parts + 1, stop);
  for (unsigned i = 0; i < parts; ++i) {
    bounds[i] = from + records * i / parts * static_cast<int64_t>(record);
  }
  const size_t block_size = std::max<size_t>(1, kRecordBlock / record) * record;
  const int64_t hit = EarliestHit<int64_t>(parts, -1, [&](unsigned part, const auto& given_up) {
    std::vector<char> block(block_size);
    for (int64_t at = bounds[part]; at < bounds[part + 1];) {
      if (given_up()) break;
      const auto want = static_cast<size_t>(
          std::min<int64_t>(static_cast<int64_t>(block.size()), bounds[part + 1] - at));
      size_t got = 0;
      while (got < want) {
        const size_t n =
            file.ReadAt(at + static_cast<int64_t>(got), block.data() + got, want - got);
        if (n == 0) break;
        got += n;
      }
      const size_t whole = got / record * record;
      const size_t first = first_in(std::string_view(block.data(), whole));
      if (first < whole) return at + static_cast<int64_t>(first);
      // A file read shorter than its size holds no more records here.
      if (whole < want) break;
      at += static_cast<int64_t>(whole);
    }
    return int64_t{-1};
  });
  return hit >= 0 ? hit : stop;
}

const char* LineSearch::AllIn(const char* begin, const char* end, const char* base, unsigned parts,
                              size_t cap, std::vector<int64_t>& starts) const {
  starts.clear();
  if (parts <= 1) {
    const char* covered = end;
    EachMatch(
        *this, begin, end, nullptr, base,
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
      EachMatch(
          *this, bounds[part], part_end, nullptr, base,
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

}  // namespace qv
