// The search for lines in bytes that lie in memory, split over the
// processors for a big stretch, and the same for the records of a file of
// fixed records. TextReader's searches run on it; it knows
// nothing of a reader's position or buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace qv {

// A test of a line as TextReader::ReadLine gives it: without its line end
// and cut to the reader's limit. The searches may call it from several
// threads at once: it must not change anything nor throw.
using LineTest = std::function<bool(std::string_view line)>;

// Which lines a search looks for, and the search itself. The bytes it is
// handed, [begin, end), hold whole lines only: they end with a line end.
struct LineSearch {
  std::string_view needle;  // looked for first, when by_needle
  bool by_needle = false;
  const LineTest* test = nullptr;  // the test of the line; may be absent with a needle
  size_t limit = 0;                // the bytes of a line that are read

  // Lines that pass `test`.
  static LineSearch Passing(const LineTest& test, size_t limit);
  // Lines that hold `needle` in their first `limit` bytes and pass `also`
  // when one is given. An empty needle is held by no line.
  static LineSearch Holding(std::string_view needle, const LineTest* also, size_t limit);

  bool Matches(std::string_view line) const;

  // The start of the first matching line of [begin, end); null when none
  // matches. On this processor alone.
  const char* FirstIn(const char* begin, const char* end) const;

  // As FirstIn; a big range is split over the processors, and the earliest
  // line wins as in a search from the start. [begin, end) lies in the map
  // at `base`; where `file` is given (one the host reads at positions), the
  // bytes are read from it in blocks rather than through the map, which
  // leaves the host no pages to map and take down again. Throws the
  // IoFailure of such a read.
  const char* FirstInParts(const char* begin, const char* end, InputFile* file,
                           const char* base) const;

  // The offsets from the map at `base` of the matching lines of [begin,
  // end), in order, into `starts`: at most `cap` of them on one processor
  // (`parts` <= 1), at most about `cap` from each part otherwise. Returns
  // how far they were looked for: `end`, or the line behind the last one
  // taken when the cap cut the search short.
  const char* AllIn(const char* begin, const char* end, const char* base, unsigned parts,
                    size_t cap, std::vector<int64_t>& starts) const;
};

// The offset of the first record that `first_in` finds in [from, end) of
// `file`, a file of records of `record` bytes from `from` on; the end of the
// last whole record of [from, end) when it finds none. first_in(block), for
// a block of whole records, gives the offset of its first such record, or
// block.size(). The file is read at its positions in blocks, a big stretch
// split over the processors, the earliest record winning as in a reading
// from the start; first_in may be called from several threads at once.
// Throws the IoFailure of a read.
using RecordFinder = std::function<size_t(std::string_view block)>;
int64_t FirstRecordIn(InputFile& file, int64_t from, int64_t end, size_t record,
                      const RecordFinder& first_in);

// How many parts a search of `bytes` bytes is split into: one for a small
// search, and where the host's library has no threads.
unsigned SearchPartsFor(size_t bytes);

// The start of the line after the one that holds `at`; `end` when none.
// [at, end) ends with a line end.
const char* NextLineStart(const char* at, const char* end);

}  // namespace qv
