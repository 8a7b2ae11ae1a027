#include "platform/text_charset.h"

#include <utility>

#include "platform/console.h"
#include "platform/memory_file.h"

namespace qv {

namespace {

bool InRange(std::string_view bytes, size_t at, uint8_t low, uint8_t high) {
  if (at >= bytes.size()) return false;
  const auto b = static_cast<uint8_t>(bytes[at]);
  return b >= low && b <= high;
}

// The length of the well-formed UTF-8 sequence at `at` (no overlong forms,
// no surrogates, nothing past U+10FFFF), with its character; 0 when there is
// none.
size_t Decode(std::string_view bytes, size_t at, char32_t& c) {
  const auto lead = static_cast<uint8_t>(bytes[at]);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (!InRange(bytes, at + 1, low, high)) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!InRange(bytes, at + k, 0x80, 0xBF)) return 0;
  }
  c = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<uint8_t>(bytes[at + k]) & 0x3F);
  return length;
}

bool HasCp866Form(char32_t c) { return c < 0x80 || CodePointToCp866(c) != '?'; }

// A character a UTF-8 editor would have written for a code page 866 station
// (a letter, a quote or dash, a currency sign, a box piece), rather than one
// that code page 866 bytes make by chance: a lowercase letter from р to я
// followed by two more letters reads as a character from U+0800 up, and
// those that fall in U+2000-U+214F would need an uppercase letter after
// "т" (E2), which Russian text hardly has.
bool SpeaksForUtf8(char32_t c) {
  return c >= 0x80 && (c < 0x800 || (c >= 0x2000 && c <= 0x214F) || HasCp866Form(c));
}

}  // namespace

CharsetReading ReadCharset(std::string_view bytes) {
  CharsetReading reading;
  const bool marked = bytes.starts_with(kByteOrderMark);
  bool valid = true;
  bool speaks = false;
  std::vector<CharsetReading::Mark> lacking;  // the marks if it is UTF-8
  std::vector<CharsetReading::Mark> looking;  // the marks if it is not
  int line = 1;
  int last_looking_line = 0;
  for (size_t at = marked ? kByteOrderMark.size() : 0; at < bytes.size();) {
    char32_t c = 0;
    const size_t length = Decode(bytes, at, c);
    if (length == 0) {
      valid = false;
      ++at;
      continue;
    }
    const std::string sequence(bytes.substr(at, length));
    if (c == '\n') ++line;
    if (length > 1) {
      if (SpeaksForUtf8(c)) {
        speaks = true;
        if (line != last_looking_line) {
          looking.push_back({line, c, sequence});
          last_looking_line = line;
        }
      }
      if (!HasCp866Form(c)) lacking.push_back({line, c, sequence});
    }
    at += length;
  }
  if (marked || (valid && speaks)) {
    reading.charset = TextCharset::kUtf8;
    reading.marks = std::move(lacking);
  } else {
    reading.marks = std::move(looking);
  }
  return reading;
}

std::string Utf8TextToCp866(std::string_view utf8) {
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    const size_t length = Decode(utf8, at, c);
    if (length == 0) {
      out.push_back('?');
      ++at;
      continue;
    }
    out.push_back(CodePointToCp866(c));
    at += length;
  }
  return out;
}

IoResult<std::unique_ptr<InputFile>> OpenOperatorText(FileSystem& files, const std::string& path) {
  IoResult<std::unique_ptr<InputFile>> opened = files.OpenRead(path);
  if (!opened) return opened;
  std::unique_ptr<InputFile> file = std::move(*opened);
  std::string copy;
  std::string_view bytes;
  if (const auto mapped = file->Map()) {
    bytes = *mapped;
  } else {
    char block[16384];
    while (const size_t n = file->Read(block, sizeof block)) copy.append(block, n);
    bytes = copy;
  }
  if (ReadCharset(bytes).charset == TextCharset::kUtf8) {
    return std::unique_ptr<InputFile>(std::make_unique<MemoryInputFile>(Utf8TextToCp866(bytes)));
  }
  if (!copy.empty()) {
    return std::unique_ptr<InputFile>(std::make_unique<MemoryInputFile>(std::move(copy)));
  }
  file->Seek(0);
  return file;
}

}  // namespace qv
