// What a check of the station's files found: each problem at its file and
// line, as `quorvik --check` names them all at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/text_charset.h"

namespace qv {

struct Finding {
  enum class Kind {
    kError,  // the run would stop, or would not do what the file says
    kNote,   // the run does what was meant, but reads the file leniently
  };
  std::string file;
  int line = 0;  // 1-based; 0 for the file as a whole
  Kind kind = Kind::kError;
  std::string text;
  bool operator==(const Finding&) const = default;
};
using Findings = std::vector<Finding>;

inline Finding Error(std::string file, int line, std::string text) {
  return Finding{std::move(file), line, Finding::Kind::kError, std::move(text)};
}
inline Finding Note(std::string file, int line, std::string text) {
  return Finding{std::move(file), line, Finding::Kind::kNote, std::move(text)};
}

// "file:line: error: text", or "file: note: text" for the file as a whole.
std::string FindingLine(const Finding& finding);

// A text file an operator edits, read for a check: its lines whole (split as
// the programs' reader splits them), in code page 866 whatever it was saved
// in, with the notes on its charset.
struct CheckedText {
  std::vector<std::string> lines;
  int error = 0;  // why it could not be opened; 0 when it was read
  Findings findings;
};
CheckedText ReadCheckedText(FileSystem& files, const std::string& name);
// An error for a line (0-based `index`) longer than the 255 characters the
// programs read of it, and for each such line of a file.
std::optional<Finding> LongLine(const std::string& file, size_t index, const std::string& line);
Findings LongLines(const std::string& file, const std::vector<std::string>& lines);

// The notes on the charset of a text file an operator edits (ReadCharset of
// its bytes as stored): characters of a UTF-8 file that become '?', and lines
// of a code page 866 file that read as UTF-8.
Findings CharsetFindings(const std::string& file, const CharsetReading& reading);

}  // namespace qv
