// The text files an operator edits (settings, language sets, templates,
// "header.tpl") may be saved in UTF-8 by a modern editor; inside, the
// programs keep code page 866. A UTF-8 file is turned into code page 866 as
// it is read; any other file is read as the code page 866 it always was.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace qv {

// The bytes a UTF-8 file may begin with to say it is UTF-8.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class TextCharset {
  kCp866,
  kUtf8,
};

// What the bytes of a text file are read as, and what of them deserves the
// operator's eye.
struct CharsetReading {
  TextCharset charset = TextCharset::kCp866;
  struct Mark {
    int line;            // 1-based
    char32_t character;  // the character concerned
    std::string bytes;   // as they stand in the file
  };
  // In a UTF-8 file: characters that code page 866 lacks (each read as
  // '?'). In a code page 866 file: byte sequences that read as UTF-8 text
  // (a character that would make a file UTF-8), one a line: the
  // file is likely UTF-8 with a stray byte, and reads as mojibake.
  std::vector<Mark> marks;
};

// UTF-8 when the bytes begin with a byte order mark, or are valid UTF-8 and
// hold a character beyond ASCII that is below U+0800, lies in U+2000-U+214F
// (punctuation, currency signs, "№") or has a code page 866 form. Short code
// page 866 words are valid UTF-8 by chance ("рад" is the bytes E0 A0 A4),
// but they read as other characters from U+0800 up, so such a file stays
// code page 866.
CharsetReading ReadCharset(std::string_view bytes);

// The code page 866 text of UTF-8 bytes: a character without a form becomes
// '?', and so does a byte that is not UTF-8; a byte order mark is dropped.
std::string Utf8TextToCp866(std::string_view utf8);

// Opens a text file the operator edits, in code page 866 whatever its
// charset. Fails as FileSystem::OpenRead when the file cannot be opened;
// throws IoFailure when it cannot be read.
IoResult<std::unique_ptr<InputFile>> OpenOperatorText(FileSystem& files, const std::string& path);

}  // namespace qv
