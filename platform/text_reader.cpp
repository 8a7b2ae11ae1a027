// DOS text lines, read in place from a map or in blocks.
#include "platform/text_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qv {

namespace {

constexpr size_t kBlock = 64 * 1024;
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
// A search made again from match to match gathers the matches of this much
// at once, at most this many on each processor.
constexpr size_t kWalkChunk = size_t{64} << 20;
constexpr size_t kWalkCap = 8192;

}  // namespace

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
  if (end_ - pos_ == 1 && data_[pos_] == kDosEndOfFile && !Fill()) return true;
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
  if (length > 0 && ((ended && last == '\r') || (!ended && last == kDosEndOfFile))) --length;
  line.resize(std::min({length, limit, line.size()}));
  out = line;
  return true;
}

size_t TextReader::CompleteEnd() {
  if (in_map_) return std::max(map_complete_, pos_);
  if (!complete_known_) {
    const size_t last = std::string_view(data_ + pos_, end_ - pos_).rfind('\n');
    complete_ = last == std::string_view::npos ? pos_ : pos_ + last + 1;
    complete_known_ = true;
  }
  return std::max(complete_, pos_);
}

void TextReader::Gather(const LineSearch& search, size_t complete) {
  const char* begin = data_ + pos_;
  const char* end = data_ + complete;
  if (static_cast<size_t>(end - begin) > kWalkChunk) end = NextLineStart(begin + kWalkChunk, end);
  const unsigned parts = walk_.serial ? 1 : SearchPartsFor(static_cast<size_t>(end - begin));
  const char* covered = search.AllIn(begin, end, map_.data(), parts, kWalkCap, walk_.starts);
  walk_.from = offset_;
  walk_.to = covered - map_.data();
  // Matches so close together are found as fast on one processor.
  walk_.serial = covered < end;
}

bool TextReader::Skip(const LineSearch& search) {
  while (!AtEnd()) {
    const size_t complete = CompleteEnd();
    if (complete > pos_ && in_map_ && search.by_needle && search.test == nullptr &&
        !search.needle.empty()) {
      if (walk_.needle != search.needle) {
        // The first search for a needle is a plain one; the next gathers.
        walk_.needle.assign(search.needle);
        walk_.starts.clear();
        walk_.from = walk_.to = 0;
        walk_.serial = false;
      } else {
        // What was gathered holds for a line that starts where a gathered
        // one could (the reader may have been moved inside a line).
        const bool covered = offset_ >= walk_.from && offset_ < walk_.to &&
                             (offset_ == walk_.from || map_[pos_ - 1] == '\n');
        if (!covered) Gather(search, complete);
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
      if (const char* hit = search.FirstInParts(begin, data_ + complete, file, map_.data())) {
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
    if (search.Matches(line)) {
      Seek(start);
      return true;
    }
  }
  return false;
}

bool TextReader::SkipToLine(const LineTest& test) {
  return Skip(LineSearch::Passing(test, limit_));
}

bool TextReader::SkipToLineWith(std::string_view needle, const LineTest& also) {
  return Skip(LineSearch::Holding(needle, also ? &also : nullptr, limit_));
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
  if (more && tail > 0 && !(tail == 1 && map_.back() == kDosEndOfFile)) {
    more = check(stop, map_.back() == kDosEndOfFile ? tail - 1 : tail, map_.size());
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

}  // namespace qv
