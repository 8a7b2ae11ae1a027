/*
 * Turns the platform's records into readable text for failed comparisons. Each printer writes
 * straight to the stream it is given, and names and screen text go through one quoting routine, so
 * control bytes and code page bytes show as escapes. The screen printer works row by row, drops
 * blank tails and groups the rest by colour.
 */
#include "platform/platform_test_support.h"

#include <iomanip>
#include <string>

namespace qv {

void PrintQuoted(std::string_view bytes, std::ostream* out) {
  *out << '"';
  for (const char c : bytes) {
    // Unsigned, so that a byte above 0x7F does not turn negative: 0xE0 prints as \xe0, not as a
    // sign-extended number.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out << '\\' << c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      *out << c;
    } else {
      *out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int{byte} << std::dec
           << std::setfill(' ');
    }
  }
  *out << '"';
}

void PrintTo(const Date& date, std::ostream* out) {
  *out << std::setfill('0') << std::setw(4) << date.Year << '-' << std::setw(2) << date.Month << '-'
       << std::setw(2) << date.Day << std::setfill(' ') << " (day of the week " << date.DayOfWeek
       << ')';
}

void PrintTo(const FileStamp& stamp, std::ostream* out) {
  *out << "{size " << stamp.size << ", modified " << stamp.modified << ", file " << stamp.device
       << ':' << stamp.file << '}';
}

void PrintTo(const DirEntry& entry, std::ostream* out) {
  PrintQuoted(entry.name, out);
  if (entry.directory) {
    *out << " (folder, size " << entry.size << ')';
  } else {
    *out << " (" << entry.size << " bytes)";
  }
}

void PrintTo(const DriveSpace& drive, std::ostream* out) {
  *out << drive.letter << ": " << drive.free_bytes << " of " << drive.total_bytes << " bytes free";
}

void PrintTo(const ProgramResult& result, std::ostream* out) {
  if (!result.started) {
    *out << "{not started, error " << result.start_error << '}';
    return;
  }
  *out << "{started, exit status " << result.exit_status
       << (result.timed_out ? ", stopped after its time bound}" : "}");
  if (result.start_error != 0) *out << " (start error " << result.start_error << ')';
}

void PrintTo(const TextPage& page, std::ostream* out) {
  *out << "{cursor at column " << page.column << ", row " << page.row;
  // A NUL counts as a space and colour 0 as grey, but a space in another colour is content and
  // gets shown.
  const auto blank = [&](int col, int row) {
    const uint8_t c = page.CharAt(col, row);
    const uint8_t colour = page.ColourAt(col, row);
    return (c == ' ' || c == 0) && (colour == kGrey || colour == 0);
  };
  for (int row = 0; row < TextPage::kRows; ++row) {
    // One past the last cell that is not blank: text in columns 0 to 4 gives 5, a blank row 0.
    // Blanks before that cell stay.
    int end = TextPage::kColumns;
    while (end > 0 && blank(end - 1, row)) --end;
    if (end == 0) continue;
    *out << "\n  row " << row << ':';
    for (int col = 0; col < end;) {
      const uint8_t colour = page.ColourAt(col, row);
      std::string run;
      // Takes at least one cell, since the colour was read at col itself, so the outer loop moves
      // on.
      while (col < end && page.ColourAt(col, row) == colour) {
        run.push_back(static_cast<char>(page.CharAt(col, row)));
        ++col;
      }
      *out << ' ' << int{colour} << ':';
      PrintQuoted(run, out);
    }
  }
  *out << '}';
}

}  // namespace qv
