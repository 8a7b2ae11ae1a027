/*
 * Reads a FidoNet nodelist, with a diff applied if there is one, into a table that is searched by
 * zone, net and node. Lines come one at a time from a string or a file and go in order to a
 * builder, which carries the current zone and net from line to line and adds up the CRC. Finishing
 * the builder sorts the rows and drops repeats, and the lookup depends on that order. For a
 * station's directory the newest list and a diff following it are chosen, and the plain list is
 * read if the diff does not fit. A diff that does not fit or a wrong CRC gives a hint, while a
 * list that is missing or cannot be opened gives an error.
 */
#include "stat/log/nodelist.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <tuple>

#include "platform/error_numbers.h"
#include "platform/text_reader.h"

namespace qv {

namespace {

// The lines of a text: LF or CR LF ends one, ^Z ends the text.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // A list streamed from its file (mapped where the host lends it), never
  // copied whole.
  explicit Lines(TextReader& reader) : reader_(&reader) {}
  // Gives the next line without its line end, or false when there are no more. An LF at the very
  // end adds no empty line: after "a" in "a\n" pos_ is 2, the size of the text.
  bool Next(std::string_view& line) {
    if (ended_) return false;
    if (reader_ != nullptr) {
      if (!reader_->ReadFullLineView(line)) return false;
    } else {
      if (pos_ >= text_.size()) return false;
      size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      line = text_.substr(pos_, end - pos_);
      pos_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    // A ^Z ends the list, as DOS text ends.
    const size_t eof = line.find('\x1a');
    if (eof != std::string_view::npos) {
      ended_ = true;
      // A ^Z at the start of a line leaves nothing to hand out. Further in, the text before it
      // still counts as the last line.
      if (eof == 0) return false;
      line = line.substr(0, eof);
    }
    return true;
  }
  // Back to the first line.
  void Rewind() {
    // Has to be cleared along with the position, or a list already read up to its ^Z would give no
    // lines the second time.
    ended_ = false;
    pos_ = 0;
    if (reader_ != nullptr) reader_->Seek(0);
  }

 private:
  std::string_view text_;
  // Not owned, and null when the lines come from text_. Whichever source is used has to outlive
  // this object.
  TextReader* reader_ = nullptr;
  size_t pos_ = 0;
  bool ended_ = false;
};

// The number must take up the whole text: "", "12a", " 7" and "-1" are refused, and so is
// 2147483648, which does not fit int32_t.
std::optional<int32_t> Number(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Folds the ASCII letters only, so the result does not depend on the locale.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// An ordinary node has an empty keyword. A keyword outside the table gives nullopt, on which
// Builder::Line counts the line as broken.
std::optional<NodelistKind> KindOf(std::string_view keyword) {
  static constexpr std::array<std::pair<std::string_view, NodelistKind>, 8> kKinds = {{
      {"", NodelistKind::kNode},
      {"Zone", NodelistKind::kZone},
      {"Region", NodelistKind::kRegion},
      {"Host", NodelistKind::kHost},
      {"Hub", NodelistKind::kHub},
      {"Pvt", NodelistKind::kPvt},
      {"Hold", NodelistKind::kHold},
      {"Down", NodelistKind::kDown},
  }};
  for (const auto& [name, kind] : kKinds) {
    if (SameLetters(keyword, name)) return kind;
  }
  return std::nullopt;
}

// ";A ... Day number 123 : 45678": the day after "Day number", the CRC
// after the last colon.
NodelistHeader ReadHeader(std::string_view line) {
  NodelistHeader header{std::string(line), std::nullopt, std::nullopt};
  // Skips blanks, then takes the run of digits. With no digit there the run is empty and Number
  // refuses it, so the field stays unset instead of becoming 0.
  auto digits_after = [&](size_t from) -> std::optional<int32_t> {
    const size_t begin = line.find_first_not_of(' ', from);
    if (begin == std::string_view::npos) return std::nullopt;
    size_t end = begin;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    return Number(line.substr(begin, end - begin));
  };
  static constexpr std::string_view kDay = "Day number";
  const size_t day = line.find(kDay);
  if (day != std::string_view::npos) header.day = digits_after(day + kDay.size());
  const size_t colon = line.rfind(':');
  if (colon != std::string_view::npos) {
    const auto crc = digits_after(colon + 1);
    // A larger number cannot be a 16-bit CRC, and the cast would quietly turn 70000 into 4464.
    if (crc && *crc <= 0xffff) header.crc = static_cast<uint16_t>(*crc);
  }
  return header;
}

// The field at `pos`, moving it past the comma; past the last field `pos`
// is beyond the line's end and every further field is empty.
std::string_view Field(std::string_view line, size_t& pos) {
  if (pos > line.size()) return {};
  const size_t comma = line.find(',', pos);
  const size_t end = comma == std::string_view::npos ? line.size() : comma;
  const std::string_view field = line.substr(pos, end - pos);
  // One past the size marks the end of the fields, while the size itself is still an empty last
  // field: after "a" in "a," `pos` is 2, and the next call returns that empty field and sets 3.
  pos = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
  return field;
}

}  // namespace

// Works bit by bit from the high end with polynomial 0x1021. The running value goes in and comes
// out unchanged in form, so a text can be fed in pieces.
uint16_t NodelistCrc(std::string_view bytes, uint16_t crc) {
  for (const char c : bytes) {
    crc ^= static_cast<uint16_t>(static_cast<uint8_t>(c) << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

// Takes the list's lines in order: the first is its header, each after it
// counts towards the CRC (with the CR LF that ends it on disk) and may name
// a system.
class Nodelist::Builder {
 public:
  // Until a Zone, Region or Host line comes, systems belong to the default zone and to the net of
  // the same number.
  explicit Builder(int32_t default_zone) : zone_(default_zone), net_(default_zone) {}

  void Line(std::string_view line) {
    if (first_) {
      list_.header_ = ReadHeader(line);
      first_ = false;
      return;
    }
    // Done before any line is turned away, because comments and broken lines are part of the sum
    // too. CR LF is put back since the line arrives without its line end, whichever kind the file
    // used.
    list_.crc_ = NodelistCrc("\r\n", NodelistCrc(line, list_.crc_));
    if (line.empty() || line.front() == ';') return;
    size_t pos = 0;
    const std::string_view keyword = Field(line, pos);
    const std::string_view number = Field(line, pos);
    const std::optional<NodelistKind> kind = KindOf(keyword);
    const std::optional<int32_t> value = Number(number);
    // A system's line has its keyword, number, name, location and sysop.
    if (!kind || !value || std::count(line.begin(), line.end(), ',') < 4) {
      // The line is dropped before it can change zone_ or net_, so the systems after a broken Host
      // line are filed under the net before it.
      ++list_.broken_;
      return;
    }
    // Braces evaluate from left to right, so the three calls move `pos` over name, location and
    // sysop in that order.
    const std::string_view texts[3] = {Field(line, pos), Field(line, pos), Field(line, pos)};
    int32_t node = *value;
    // The heads of zones, regions and nets are systems themselves, with node 0. "Zone,2" gives
    // 2:2/0, a "Host,5020" after it 2:5020/0, and a plain ",52" then 2:5020/52.
    switch (*kind) {
      case NodelistKind::kZone:
        zone_ = net_ = *value;
        node = 0;
        break;
      case NodelistKind::kRegion:
      case NodelistKind::kHost:
        net_ = *value;
        node = 0;
        break;
      default:
        break;
    }
    // The row keeps an offset into the pool, not a pointer, because the pool moves as it grows.
    // Its three texts lie one after another, so one offset and three sizes are enough.
    Row row{zone_, net_, node, *kind, static_cast<uint32_t>(list_.pool_.size()), 0, 0, 0};
    uint16_t* sizes[3] = {&row.name_size, &row.location_size, &row.sysop_size};
    for (int i = 0; i < 3; ++i) {
      // The sizes have 16 bits; a longer text is cut at 65535 so that its size cannot wrap and
      // shift the texts behind it.
      const std::string_view text = texts[i].substr(
          0, std::min<size_t>(texts[i].size(), std::numeric_limits<uint16_t>::max()));
      *sizes[i] = static_cast<uint16_t>(text.size());
      const size_t at = list_.pool_.size();
      list_.pool_.append(text);
      // Nodelists write blanks as underscores. Starting at `at` changes only the text just added.
      std::replace(list_.pool_.begin() + static_cast<std::ptrdiff_t>(at), list_.pool_.end(), '_',
                   ' ');
    }
    list_.rows_.push_back(row);
  }

  Nodelist Finish() {
    auto key = [](const Row& r) { return std::tie(r.zone, r.net, r.node); };
    // Stable, so that rows with the same address keep the order of the file; std::unique then
    // finds them side by side and keeps the first. Find needs the sorted order as well.
    std::stable_sort(list_.rows_.begin(), list_.rows_.end(),
                     [&](const Row& a, const Row& b) { return key(a) < key(b); });
    // A system listed twice is told by its first line.
    list_.rows_.erase(std::unique(list_.rows_.begin(), list_.rows_.end(),
                                  [&](const Row& a, const Row& b) { return key(a) == key(b); }),
                      list_.rows_.end());
    list_.rows_.shrink_to_fit();
    list_.pool_.shrink_to_fit();
    // Uses the builder up: no Line may follow.
    return std::move(list_);
  }

 private:
  Nodelist list_;
  bool first_ = true;
  int32_t zone_;
  int32_t net_;
};

namespace {

Nodelist ReadLines(Lines& lines, int32_t default_zone) {
  Nodelist::Builder builder(default_zone);
  std::string_view line;
  while (lines.Next(line)) builder.Line(line);
  return builder.Finish();
}

std::optional<Nodelist> ReadLinesWithDiff(Lines& old_lines, Lines& diff_lines,
                                          int32_t default_zone) {
  std::string_view line;
  if (!old_lines.Next(line)) return std::nullopt;
  // Copied, because `line` takes the diff's first line in the next statement. A diff starts by
  // repeating the first line of the list it was made for, and without that match it is refused.
  const std::string old_first(line);
  if (!diff_lines.Next(line) || line != old_first) return std::nullopt;
  // The diff's commands read the old list from its first line on.
  old_lines.Rewind();
  Nodelist::Builder builder(default_zone);
  std::string_view command;
  // "A3" adds the next three lines of the diff, "C100" copies a hundred lines of the old list and
  // "D2" skips two. Old lines that no command copies are left out. The builder takes the first
  // line it gets as the header, so a new header comes from adding a line before any is copied.
  while (diff_lines.Next(command)) {
    if (command.empty()) continue;
    const std::optional<int32_t> count = Number(command.substr(1));
    if (!count) continue;
    // The command's letter is kept: the view goes with the next line read.
    const char letter = command.front();
    for (int32_t i = 0; i < *count; ++i) {
      if (letter == 'A') {
        // A command that asks for more lines than are left ends early, and the list is built from
        // what there was.
        if (!diff_lines.Next(line)) break;
        builder.Line(line);
      } else if (letter == 'C') {
        if (!old_lines.Next(line)) break;
        builder.Line(line);
      } else if (letter == 'D') {
        if (!old_lines.Next(line)) break;
      } else {
        break;
      }
    }
  }
  return builder.Finish();
}

}  // namespace

Nodelist Nodelist::Read(std::string_view text, int32_t default_zone) {
  // The result holds its own copies of header and texts, so `text` may go once the call returns.
  Lines lines(text);
  return ReadLines(lines, default_zone);
}

std::optional<Nodelist> Nodelist::ReadWithDiff(std::string_view old, std::string_view diff,
                                               int32_t default_zone) {
  Lines old_lines(old);
  Lines diff_lines(diff);
  return ReadLinesWithDiff(old_lines, diff_lines, default_zone);
}

std::optional<NodelistEntry> Nodelist::Find(const FtnAddress& address) const {
  if (!address.Connected()) return std::nullopt;
  const auto key = std::make_tuple(address.Zone(), address.Net(), address.Node());
  // Binary search over the order that Finish made. It stops at the first row not below the key,
  // which may be another system, hence the comparison that follows.
  const auto row = std::lower_bound(
      rows_.begin(), rows_.end(), key,
      [](const Row& r, const auto& k) { return std::tie(r.zone, r.net, r.node) < k; });
  if (row == rows_.end() || std::tie(row->zone, row->net, row->node) != key) return std::nullopt;
  const std::string_view pool(pool_);
  NodelistEntry entry;
  entry.kind = row->kind;
  entry.name = pool.substr(row->begin, row->name_size);
  entry.location = pool.substr(row->begin + row->name_size, row->location_size);
  entry.sysop = pool.substr(row->begin + row->name_size + row->location_size, row->sysop_size);
  // Points are not looked up on their own: 2:5020/1042.7 finds the entry of 2:5020/1042, and this
  // flag tells that a point was asked for.
  entry.point = address.Point() != 0;
  return entry;
}

namespace {

// A list's file, read line by line.
IoResult<std::unique_ptr<TextReader>> OpenList(FileSystem& fs, const std::string& path) {
  auto opened = fs.OpenRead(path);
  if (!opened) return IoError{opened.error()};
  // Kept on the heap, so that its address stays the same while Lines holds a pointer to it.
  return std::make_unique<TextReader>(std::move(*opened));
}

// The day numbers of NAME.nnn in `dir`, by name.
std::vector<std::pair<int, std::string>> Numbered(FileSystem& fs, const std::string& dir,
                                                  const std::string& name) {
  std::vector<std::pair<int, std::string>> found;
  auto listed = fs.List(dir, name + ".*");
  // A directory that cannot be listed counts as one without such files.
  if (!listed) return found;
  for (const DirEntry& entry : *listed) {
    // The dot and three digits make four characters more than the name: "NODELIST.001" has 8 + 4.
    if (entry.directory || entry.name.size() != name.size() + 4) continue;
    const auto day = Number(std::string_view(entry.name).substr(name.size() + 1));
    if (day && *day >= 1 && *day <= 366) found.emplace_back(*day, entry.name);
  }
  return found;
}

// Day numbers start again each year: the newest is the one before the
// widest gap in the year's circle (365 follows 001 only across a new year).
int Newest(std::vector<int> days) {
  std::sort(days.begin(), days.end());
  size_t newest = days.size() - 1;
  // The gap across the new year, from the last day to the first, is the one to beat. For 5, 12 and
  // 363 it is 8, but 12 to 363 is 351, so 12 is the newest. `days` must not be empty.
  int widest = days.front() + 366 - days.back();
  for (size_t i = 0; i + 1 < days.size(); ++i) {
    if (days[i + 1] - days[i] > widest) {
      widest = days[i + 1] - days[i];
      newest = i;
    }
  }
  return days[newest];
}

std::string Joined(const std::string& dir, const std::string& name) {
  // An empty directory gives the bare name; a slash in front would point to the root.
  if (dir.empty()) return name;
  const char last = dir.back();
  return last == '/' || last == '\\' ? dir + name : dir + "/" + name;
}

}  // namespace

IoResult<StationNodelist> ReadStationNodelist(FileSystem& fs, const std::string& path,
                                              int32_t default_zone) {
  StationNodelist result;
  std::string diff_path;
  if (fs.IsDirectory(path)) {
    const auto lists = Numbered(fs, path, "NODELIST");
    if (lists.empty()) return IoError{kHostNotFound};
    std::vector<int> days;
    for (const auto& list : lists) days.push_back(list.first);
    const int day = Newest(days);
    result.file = Joined(path, std::find_if(lists.begin(), lists.end(), [&](const auto& l) {
                                 return l.first == day;
                               })->second);
    // A diff is newer when it lies within half a year after the list.
    for (const auto& diff : Numbered(fs, path, "NODEDIFF")) {
      // Adding 366 keeps the difference from going negative. For list 363 a diff 004 is 7 days
      // ahead and is taken, while 356 comes out as 359 and is older.
      const int ahead = (diff.first - day + 366) % 366;
      if (ahead > 0 && ahead < 183) diff_path = Joined(path, diff.second);
    }
  } else {
    // A path to a file is taken as the list itself, and no diff is looked for.
    result.file = path;
  }
  auto list = OpenList(fs, result.file);
  if (!list) return IoError{list.error()};
  Lines list_lines(**list);
  bool read = false;
  if (!diff_path.empty()) {
    auto diff = OpenList(fs, diff_path);
    if (diff) {
      Lines diff_lines(**diff);
      if (auto made = ReadLinesWithDiff(list_lines, diff_lines, default_zone)) {
        result.book = std::move(*made);
        result.diff = diff_path;
        read = true;
      } else {
        result.hints.push_back(diff_path + " is no diff of " + result.file + ": left alone.");
      }
    }
  }
  if (!read) {
    // The attempt with the diff may already have taken the first line, and without going back the
    // second would be read as the header.
    list_lines.Rewind();
    result.book = ReadLines(list_lines, default_zone);
  }
  // With a diff applied, the list being checked is the one the diff makes, so the hint names the
  // diff.
  const std::string& made = result.diff.empty() ? result.file : result.diff;
  if (!result.book.CrcMatches()) {
    result.hints.push_back("The nodelist " + made + " does not add up to the CRC its first line " +
                           "names; it is used all the same.");
  }
  return result;
}

}  // namespace qv
