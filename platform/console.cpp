// The console's page model and the code page 866 conversions.
#include "platform/console.h"

#include <cstring>

namespace qv {

namespace {

constexpr uint8_t kBlank = ' ';

// The upper half of code page 866 as Unicode code points.
constexpr char32_t kUpperHalf[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char FromCodePoint(char32_t c) { return CodePointToCp866(c); }

// The length of a UTF-8 sequence by its first byte; 0 for a byte that
// cannot start one.
size_t SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The number of bytes at the end of `bytes` that begin a UTF-8 sequence not
// yet complete.
size_t IncompleteTail(std::string_view bytes) {
  const size_t n = bytes.size();
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto b = static_cast<uint8_t>(bytes[n - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t need = SequenceLength(b);
    return need > back ? back : 0;
  }
  return 0;
}

void BlankRow(TextPage& page, int row) {
  for (int col = 0; col < TextPage::kColumns; ++col) {
    page.bytes[(row * TextPage::kColumns + col) * 2] = kBlank;
    page.bytes[(row * TextPage::kColumns + col) * 2 + 1] = kGrey;
  }
}

}  // namespace

std::string TextPage::RowText(int r) const {
  std::string text(kColumns, ' ');
  for (int col = 0; col < kColumns; ++col) text[col] = static_cast<char>(CharAt(col, r));
  return text;
}

Console::Console(Terminal& terminal) : terminal_(terminal) {
  // The text mode starts with every cell of the page memory a grey blank,
  // the 96 bytes behind the last row included.
  for (size_t i = 0; i < TextPage::kBytes; i += 2) {
    page_.bytes[i] = kBlank;
    page_.bytes[i + 1] = kGrey;
  }
}

void Console::NewLine() {
  page_.column = 0;
  if (++page_.row < TextPage::kRows) return;
  page_.row = TextPage::kRows - 1;
  constexpr size_t kRowBytes = TextPage::kColumns * 2;
  std::memmove(page_.bytes.data(), page_.bytes.data() + kRowBytes,
               kRowBytes * (TextPage::kRows - 1));
  BlankRow(page_, TextPage::kRows - 1);
}

void Console::PutByte(uint8_t byte) {
  switch (byte) {
    case '\n':
      NewLine();
      return;
    case '\r':
      page_.column = 0;
      return;
    case '\b':
      if (page_.column > 0) --page_.column;
      return;
    case '\a':
      return;
    default:
      break;
  }
  const size_t at = static_cast<size_t>(page_.row * TextPage::kColumns + page_.column) * 2;
  page_.bytes[at] = byte;
  page_.bytes[at + 1] = colour_ & 0x0F;  // foreground on black
  // The cursor moves to the next row as soon as the last column is written.
  if (++page_.column == TextPage::kColumns) NewLine();
}

void Console::Select(Stream stream) {
  if (stream == selected_) return;
  terminal_.SelectStream(stream);
  selected_ = stream;
}

void Console::EndTerminalLine() {
  Select(line_has_piece_ ? line_stream_ : stream_);
  terminal_.LineEnd();
  line_has_piece_ = false;
}

void Console::Show(std::string_view cp866, Stream stream) {
  size_t start = 0;
  while (start <= cp866.size()) {
    const size_t newline = cp866.find('\n', start);
    const size_t stop = newline == std::string_view::npos ? cp866.size() : newline;
    if (stop > start) {
      Select(stream);
      terminal_.Put(cp866.substr(start, stop - start), colour_);
      line_has_piece_ = true;
      line_stream_ = stream;
    }
    if (newline == std::string_view::npos) break;
    Select(stream);
    terminal_.LineEnd();
    line_has_piece_ = false;
    start = newline + 1;
  }
}

void Console::Write(std::string_view text) {
  for (char c : text) PutByte(static_cast<uint8_t>(c));
  Show(text, stream_);
}

void Console::Write(uint8_t colour, std::string_view text) {
  colour_ = colour;
  Write(text);
}

void Console::LineEnd() {
  NewLine();
  EndTerminalLine();
}

void Console::EndLine() { LineEnd(); }

void Console::Clear() {
  for (int row = 0; row < TextPage::kRows; ++row) BlankRow(page_, row);
  page_.column = 0;
  page_.row = 0;
  Select(Stream::kOutput);
  terminal_.Clear();
  line_has_piece_ = false;
}

void Console::ProgramOutput(std::string_view bytes) {
  std::string text;
  if (terminal_.TakesUtf8()) {
    std::string joined = partial_utf8_;
    joined.append(bytes);
    const size_t tail = IncompleteTail(joined);
    partial_utf8_ = joined.substr(joined.size() - tail);
    joined.resize(joined.size() - tail);
    // A program may print code page 866 itself (a posting program echoing the
    // report's subject): bytes that are not UTF-8 are taken as they are.
    text = Utf8ToCp866(joined, true);
  } else {
    text.assign(bytes);
  }
  for (char c : text) PutByte(static_cast<uint8_t>(c));
  // The terminal gets its own line ends: a CR right before the LF is part of
  // the program's line end, not a move to the start of the row.
  std::string shown;
  if (held_cr_) {
    if (text.empty() || text[0] != '\n') shown.push_back('\r');
    held_cr_ = false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 == text.size()) {
        held_cr_ = true;
        continue;
      }
      if (text[i + 1] == '\n') continue;
    }
    shown.push_back(text[i]);
  }
  Show(shown, Stream::kOutput);
}

void Console::RestorePage(const TextPage& page) {
  page_ = page;
  Select(Stream::kOutput);
  terminal_.Redraw(page_);
}

char CodePointToCp866(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::string Cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      AppendUtf8(out, kUpperHalf[b - 0x80]);
    }
  }
  return out;
}

std::string Utf8ToCp866(std::string_view utf8, bool keep_invalid_bytes) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const size_t length = SequenceLength(lead);
    if (length == 1) {
      out.push_back(utf8[i++]);
      continue;
    }
    bool valid = length != 0 && i + length <= utf8.size();
    char32_t c = 0;
    if (valid) {
      c = lead & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<uint8_t>(utf8[i + k]);
        if ((b & 0xC0) != 0x80) {
          valid = false;
          break;
        }
        c = (c << 6) | (b & 0x3F);
      }
    }
    // Text that only looks like UTF-8 by chance decodes to characters code
    // page 866 lacks: its bytes are kept too.
    if (valid && keep_invalid_bytes && FromCodePoint(c) == '?') valid = false;
    if (!valid) {
      out.push_back(keep_invalid_bytes ? utf8[i] : '?');
      ++i;
      continue;
    }
    out.push_back(FromCodePoint(c));
    i += length;
  }
  return out;
}

}  // namespace qv
