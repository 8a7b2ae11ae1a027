/*
 * Drives a console built on a recording terminal and compares two results of the same calls: the
 * page, 25 rows of 80 character and colour pairs with a cursor, and the text, pieces and counts
 * that the terminal recorded. The console tests start from a fresh pair, so no state passes
 * between them. Later ones feed a program's raw output, with its own line ends, control characters
 * and encoding, through the same page. The closing tests take the code page 866 conversions alone.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// RowText gives the full 80 columns, so the blanks at the end are dropped before comparing. Blanks
// written at the end of a row therefore cannot be told from untouched cells.
std::string Trimmed(const TextPage& page, int row) {
  std::string text = page.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(Console, WriteFillsPageAndTerminal) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write(kYellow, "Er");
  console.Write(kLightRed, "x");
  console.SetColour(kGrey);
  console.LineEnd();
  console.Write("ok");
  const TextPage& page = console.Page();
  EXPECT_EQ(Trimmed(page, 0), "Erx");
  EXPECT_EQ(page.ColourAt(0, 0), kYellow);
  EXPECT_EQ(page.ColourAt(1, 0), kYellow);
  EXPECT_EQ(page.ColourAt(2, 0), kLightRed);
  EXPECT_EQ(page.ColourAt(3, 0), kGrey);  // untouched cell
  EXPECT_EQ(Trimmed(page, 1), "ok");
  EXPECT_EQ(page.column, 2);
  EXPECT_EQ(page.row, 1);
  // The pairs lie row by row in the page bytes.
  EXPECT_EQ(page.bytes[160], 'o');
  // A cell takes two bytes, character then colour: row 1, column 0 starts at (1 * 80 + 0) * 2 =
  // 160, which puts its colour at 161.
  EXPECT_EQ(page.bytes[161], kGrey);

  EXPECT_EQ(terminal.text, "Erx\nok");
  ASSERT_EQ(terminal.pieces.size(), 3u);
  EXPECT_EQ(terminal.pieces[0].text, "Er");
  EXPECT_EQ(terminal.pieces[0].colour, kYellow);
  EXPECT_EQ(terminal.pieces[1].colour, kLightRed);
  EXPECT_EQ(terminal.pieces[2].colour, kGrey);
}

TEST(Console, DiagnosticsGoApartWithTheLineEndsOfTheirLines) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write("status . . . ");
  {
    // The inner block bounds this object's life: once it is destroyed, writing goes back to the
    // output stream, as "out " shows.
    const DiagnosticLines diagnostic(console);
    console.LineEnd();  // ends the status line: an output line end
    console.Write("Error: x");
    console.LineEnd();
    console.LineEnd();  // an empty line of its own takes the stream it is written in
  }
  console.Write("out ");
  {
    const DiagnosticLines diagnostic(console);
    console.Write("hint");  // ends the line: its line end goes with it
  }
  console.LineEnd();
  console.ProgramOutput("poster\r\n");  // a started program's output is never a diagnostic
  EXPECT_EQ(console.CurrentStream(), Stream::kOutput);

  // The page and the whole text hold everything in screen order.
  EXPECT_EQ(terminal.text, "status . . . \nError: x\n\nout hint\nposter\n");
  EXPECT_EQ(Trimmed(console.Page(), 3), "out hint");
  // A line end follows the stream of the text it ends, not the stream current when it is written:
  // the one after "hint" is here though its block had closed, and the status line's is not.
  EXPECT_EQ(terminal.diagnostics, "Error: x\n\nhint\n");
  ASSERT_EQ(terminal.pieces.size(), 5u);
  EXPECT_EQ(terminal.pieces[0].stream, Stream::kOutput);
  EXPECT_EQ(terminal.pieces[1].stream, Stream::kDiagnostic);
  EXPECT_EQ(terminal.pieces[2].stream, Stream::kOutput);
  EXPECT_EQ(terminal.pieces[3].stream, Stream::kDiagnostic);
  EXPECT_EQ(terminal.pieces[4].stream, Stream::kOutput);
}

TEST(Console, WritingPastTheLastColumnWraps) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write(std::string(80, 'a'));
  // The cursor leaves the row as soon as its last column is written.
  EXPECT_EQ(console.Page().column, 0);
  EXPECT_EQ(console.Page().row, 1);
  console.Write("bcdef");
  EXPECT_EQ(Trimmed(console.Page(), 1), "bcdef");
  EXPECT_EQ(console.Page().column, 5);
  console.LineEnd();
  EXPECT_EQ(console.Page().column, 0);
  EXPECT_EQ(console.Page().row, 2);
}

TEST(Console, ScrollsAtTheBottom) {
  RecordingTerminal terminal;
  Console console(terminal);
  for (int i = 0; i < 30; ++i) {
    console.Write(kWhite, "line " + std::to_string(i));
    console.LineEnd();
  }
  const TextPage& page = console.Page();
  EXPECT_EQ(page.row, 24);
  EXPECT_EQ(page.column, 0);
  for (int row = 0; row < 24; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Trimmed(page, row), "line " + std::to_string(row + 6));
    EXPECT_EQ(page.ColourAt(0, row), kWhite);
  }
  EXPECT_EQ(page.RowText(24), std::string(80, ' '));
  EXPECT_EQ(page.ColourAt(0, 24), kGrey);
  // The bytes behind the last row belong to no row and do not move.
  for (size_t i = 4000; i < TextPage::kBytes; i += 2) {
    // The rows end at 25 * 80 * 2 = 4000, where the loop starts, stepping one character and colour
    // pair at a time.
    EXPECT_EQ(page.bytes[i], ' ');
    EXPECT_EQ(page.bytes[i + 1], kGrey);
  }
}

TEST(Console, WrapOnTheLastRowScrolls) {
  RecordingTerminal terminal;
  Console console(terminal);
  for (int i = 0; i < 24; ++i) console.LineEnd();
  // The x and 79 y fill the last row's 80 columns, so the wrap scrolls them up to row 23 before
  // the z is written at column 0 of the new row 24.
  console.Write("x" + std::string(79, 'y') + "z");
  EXPECT_EQ(console.Page().row, 24);
  EXPECT_EQ(console.Page().column, 1);
  EXPECT_EQ(Trimmed(console.Page(), 23), "x" + std::string(79, 'y'));
  EXPECT_EQ(Trimmed(console.Page(), 24), "z");
}

TEST(Console, ClearBlanksThePageInGrey) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write(kYellow, "something");
  console.LineEnd();
  console.Write("more");
  console.Clear();
  const TextPage& page = console.Page();
  for (int row = 0; row < TextPage::kRows; ++row) {
    for (int col = 0; col < TextPage::kColumns; ++col) {
      ASSERT_EQ(page.CharAt(col, row), ' ');
      ASSERT_EQ(page.ColourAt(col, row), kGrey);
    }
  }
  EXPECT_EQ(page.column, 0);
  EXPECT_EQ(page.row, 0);
  EXPECT_EQ(terminal.clears, 1);
  EXPECT_EQ(terminal.text, "");
}

TEST(Console, EndLineAlwaysWritesALineEnd) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write("status");
  console.EndLine();
  EXPECT_EQ(console.Page().row, 1);
  console.EndLine();  // at the start of a row: still a line end
  EXPECT_EQ(console.Page().row, 2);
  EXPECT_EQ(terminal.text, "status\n\n");
}

TEST(Console, LineEndInsideAWrittenText) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write("a\nb");
  EXPECT_EQ(Trimmed(console.Page(), 0), "a");
  EXPECT_EQ(Trimmed(console.Page(), 1), "b");
  EXPECT_EQ(terminal.text, "a\nb");
}

TEST(Console, ProgramOutputReachesThePage) {
  const struct {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> rows;
    int column;
    int row;
    std::string shown;
  } cases[] = {
      {"CR LF lines", {"hi\r\nthere\r\n"}, {"hi", "there"}, 0, 2, "hi\nthere\n"},
      {"bare LF lines", {"one\ntwo"}, {"one", "two"}, 3, 1, "one\ntwo"},
      {"CR returns to the row start", {"abc\rX"}, {"Xbc"}, 1, 0, "abc\rX"},
      {"CR LF split between reads", {"a\r", "\nb"}, {"a", "b"}, 1, 1, "a\nb"},
      {"CR at the end of a read, then text", {"50%\r", "99%"}, {"99%"}, 3, 0, "50%\r99%"},
      {"backspace steps back", {"ab\bc"}, {"ac"}, 2, 0, "ab\bc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTerminal terminal;
    Console console(terminal);
    // One console takes the reads in turn because a CR at the end of a read is settled by the next
    // one: "a\r" then "\nb" makes a single line end, while "50%\r" then "99%" overwrites the row
    // from column 0.
    for (const auto& read : c.reads) console.ProgramOutput(read);
    for (size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(Trimmed(console.Page(), static_cast<int>(row)), c.rows[row]);
    }
    EXPECT_EQ(console.Page().column, c.column);
    EXPECT_EQ(console.Page().row, c.row);
    EXPECT_EQ(terminal.text, c.shown);
  }
}

// Reports that it takes UTF-8, yet what it records in the tests below is still code page 866
// bytes.
class Utf8Terminal : public RecordingTerminal {
 public:
  bool TakesUtf8() const override { return true; }
};

TEST(Console, ProgramOutputInUtf8IsKeptInCodePage866) {
  Utf8Terminal terminal;
  Console console(terminal);
  const std::string word = "\xD0\x9F\xD1\x80\xD0\xB8";  // "При" in UTF-8
  // A character cut between two reads is joined again.
  console.ProgramOutput(word.substr(0, 3));
  // The cut after three bytes leaves D0 9F whole and D1 waiting for the 80 that opens this read;
  // joined, they become the one byte E0.
  console.ProgramOutput(word.substr(3) + "!\r\n");
  EXPECT_EQ(Trimmed(console.Page(), 0), "\x8F\xE0\xA8!");
  EXPECT_EQ(terminal.text, "\x8F\xE0\xA8!\n");
}

TEST(Console, ProgramOutputInCodePage866PassesUnchanged) {
  Utf8Terminal terminal;
  Console console(terminal);
  // "Subj: " and a code page 866 word, as a posting program echoes a subject.
  console.ProgramOutput("Subj: \x91\xe2\xa0\xe2\xa8\xe1\xe2\xa8\xaa\xa0\r\n");
  // The word opens with 91, which in UTF-8 can only continue a character, so these bytes cannot be
  // read as UTF-8 and stay as they are.
  EXPECT_EQ(Trimmed(console.Page(), 0), "Subj: \x91\xe2\xa0\xe2\xa8\xe1\xe2\xa8\xaa\xa0");
}

TEST(Console, RestorePageBringsBackPageAndCursor) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.Write(kWhite, "before");
  // A copy, not a reference as in other tests: a reference would follow the program's output and
  // leave nothing to restore.
  const TextPage saved = console.Page();
  console.SetColour(kGrey);
  console.LineEnd();
  console.ProgramOutput("program text\r\n");
  console.RestorePage(saved);
  EXPECT_EQ(console.Page().bytes, saved.bytes);
  EXPECT_EQ(console.Page().column, 6);
  EXPECT_EQ(console.Page().row, 0);
  EXPECT_EQ(terminal.redraws, 1);
  console.Write("+");
  EXPECT_EQ(Trimmed(console.Page(), 0), "before+");
}

TEST(CodePage866, TableOfTheUpperHalf) {
  std::string upper;
  for (int b = 0x80; b < 0x100; ++b) upper.push_back(static_cast<char>(b));
  EXPECT_EQ(Cp866ToUtf8(upper),
            "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп"
            "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
            "рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00A0");
}

TEST(CodePage866, EveryByteRoundTrips) {
  for (int b = 0; b < 0x100; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Cp866ToUtf8(byte);
    EXPECT_EQ(utf8.size() == 1, b < 0x80);
    // Getting each of the 256 bytes back also proves that no two of them share a character, since
    // one of such a pair would return as the other.
    EXPECT_EQ(Utf8ToCp866(utf8), byte);
  }
}

TEST(CodePage866, CharactersItLacksBecomeQuestionMarks) {
  const struct {
    const char* utf8;
    const char* cp866;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"€ and ü", "? and ?"},
      {"emoji \xF0\x9F\x98\x80!", "emoji ?!"},
      {"stray \x80 byte", "stray ? byte"},
      {"cut \xD0", "cut ?"},
      {"Диск", "\x84\xA8\xE1\xAA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    // One question mark stands for a whole character, not for a byte: the four bytes of the emoji
    // give one. A stray continuation byte or a lead byte cut short gives one as well.
    EXPECT_EQ(Utf8ToCp866(c.utf8), c.cp866);
  }
}

}  // namespace
}  // namespace qv
