// The DOS text-file reader: the one way a log, archive, template or
// settings file is read line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/line_search.h"

namespace qv {

// ^Z: as the very last byte of a DOS text file it ends the file and is no line.
inline constexpr char kDosEndOfFile = 0x1A;

// Reads a DOS text file line by line: lines end at CR LF or a bare LF, a last
// line without a line end is a line, a ^Z as the last byte ends the file, and
// a line longer than the limit reads as its first `limit` bytes with the rest
// of that line skipped.
//
// A file the host can map is read in place, lines split with memchr and no
// byte copied; bytes a writer adds after that are read in blocks, as is a
// file that cannot be mapped. The searches look through all of the file
// that is in memory at once, on several processors for a big file.
class TextReader {
 public:
  explicit TextReader(std::unique_ptr<InputFile> file, size_t limit = 255);
  // False at the end of the file. Throws IoFailure on a read failure.
  bool ReadLine(std::string& line);
  // True when no byte is left to read (the text-file end of DOS).
  bool AtEnd();
  // Byte offset of the next unread byte.
  int64_t Offset() const { return offset_; }
  // Moves to a byte offset, dropping buffered data.
  void Seek(int64_t offset);
  // The whole next line, however long (for copying lines unchanged).
  bool ReadFullLine(std::string& line);
  // As ReadLine and ReadFullLine, without copying the line where it lies
  // whole in memory; the view holds until the next call on the reader.
  bool ReadLineView(std::string_view& line);
  bool ReadFullLineView(std::string_view& line);

  // A test of a line as ReadLine gives it (line_search.h).
  using LineTest = qv::LineTest;
  // Moves to the start of the first line from here on that passes `test`,
  // so that ReadLine reads it next. False, and at the end, when none does.
  bool SkipToLine(const LineTest& test);
  // The same for the first line that holds `needle` and passes `also` when
  // one is given. The needle is looked for in all the bytes at hand at once
  // rather than line by line. An empty needle is held by no line.
  bool SkipToLineWith(std::string_view needle, const LineTest& also = nullptr);
  // The offsets behind the last `count` lines of the file that hold
  // `needle`, the earliest first (fewer when fewer lines hold it), looked
  // for from the end back; nullopt where the reader cannot look so (a file
  // that is not mapped, or that has grown since). The position is kept.
  std::optional<std::vector<int64_t>> EndsOfLastLinesWith(std::string_view needle, size_t count);

 private:
  // The matching lines of a stretch of the map, gathered at once for a
  // search that is made again and again from one match to the next.
  struct Walk {
    std::string needle;
    std::vector<int64_t> starts;  // of the matching lines of [from, to)
    int64_t from = 0;
    int64_t to = 0;
    bool serial = false;  // the last gathering filled up: on one processor
  };
  bool Fill();
  void Gather(const LineSearch& search, size_t complete);
  void TryMap();
  void EnterMap(size_t at);
  void Advance(size_t n);
  size_t CompleteEnd();
  bool NextLine(std::string_view& line, size_t limit);
  bool Skip(const LineSearch& search);
  std::unique_ptr<InputFile> file_;
  size_t limit_;
  std::vector<char> buffer_;  // blocks read; allocated when first needed
  std::string long_line_;     // a line assembled across blocks
  std::string_view map_;      // the mapped file, when there is one
  size_t map_complete_ = 0;   // behind the last line end of the map
  bool map_tried_ = false;
  bool positional_ = false;     // the file can be read at positions (ReadAt)
  bool in_map_ = false;         // the window is the map (else the buffer)
  const char* data_ = nullptr;  // the window: [data_ + pos_, data_ + end_)
  size_t pos_ = 0;
  size_t end_ = 0;
  size_t complete_ = 0;  // behind the last line end of the buffer
  bool complete_known_ = false;
  int64_t offset_ = 0;
  bool eof_ = false;
  Walk walk_;
};

}  // namespace qv
