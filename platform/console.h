// The console: a model of the 80x25 colour text page that every write
// updates, in front of the real terminal. Texts are code page 866 bytes; only
// the terminal converts them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Palette numbers of the 16-colour text screen that the programs use.
enum Colour : uint8_t {
  kGrey = 7,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightRed = 12,
  kYellow = 14,
  kWhite = 15,
};

// The 4096-byte colour text page: 2000 character/colour pairs row by row,
// then 96 bytes that belong to no row; cursor column and row are 0-based.
struct TextPage {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr size_t kBytes = 4096;
  std::array<uint8_t, kBytes> bytes{};
  int column = 0;
  int row = 0;

  uint8_t CharAt(int col, int r) const { return bytes[(r * kColumns + col) * 2]; }
  uint8_t ColourAt(int col, int r) const { return bytes[(r * kColumns + col) * 2 + 1]; }
  std::string RowText(int r) const;  // the 80 characters of a row
  bool operator==(const TextPage&) const = default;
};

// The two output streams of a host: what the run shows, and its diagnostics
// (errors and hints), which a host sends to standard error.
//
// Diagnostics take one way to standard error: through the Console, inside a
// DiagnosticLines (below), so that the page model and the screen shots hold
// them in screen order with everything else, and a terminal shows them as it
// always did. The Console tells the Terminal the stream of what follows
// (SelectStream). The only bytes that pass the page model are an export's
// data (Terminal::WriteData), which go to standard output as they are.
enum class Stream : uint8_t {
  kOutput,
  kDiagnostic,
};

// The device behind the page model.
class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual void Put(std::string_view cp866, uint8_t colour) = 0;
  virtual void LineEnd() = 0;
  virtual void Clear() = 0;
  // Shows a saved page again, cursor included.
  virtual void Redraw(const TextPage& page) = 0;
  virtual void Flush() {}
  // True when the device shows UTF-8 (and started programs print it).
  virtual bool TakesUtf8() const { return false; }
  // The stream of the pieces and line ends that follow, until the next call;
  // a device with one stream shows both alike.
  virtual void SelectStream(Stream /*stream*/) {}
  // Data for another program (an export): the bytes go to the standard
  // output as they are, past the page model and its character set. Throws
  // IoFailure when the output does not take them (a full disk, a closed pipe).
  virtual void WriteData(std::string_view bytes) = 0;
};

class Console {
 public:
  explicit Console(Terminal& terminal);

  void SetColour(uint8_t colour) { colour_ = colour; }
  uint8_t CurrentColour() const { return colour_; }
  void Write(std::string_view text);                  // in the current colour
  void Write(uint8_t colour, std::string_view text);  // sets the colour first
  // A line end: the cursor goes to the start of the next row.
  void LineEnd();
  // Ends the current line: always writes a line end, even when the cursor
  // already stands at the start of a row (the same as LineEnd; the name
  // serves callers that close an open status line or hint).
  void EndLine();
  void Clear();
  // Output of a started program: goes to the page and the terminal as is
  // (CR to the start of the row, LF to the next row). When the terminal takes
  // UTF-8, the program is taken to print UTF-8 too, and its text reaches the
  // page in code page 866.
  void ProgramOutput(std::string_view bytes);

  const TextPage& Page() const { return page_; }
  void RestorePage(const TextPage& page);
  Terminal& Device() { return terminal_; }

  // The stream of what is written from now on (started programs' output is
  // always kOutput). The page holds both in screen order; a line end goes to
  // the stream of the last piece of its line, so a diagnostic line stays
  // whole on its stream.
  void SetStream(Stream stream) { stream_ = stream; }
  Stream CurrentStream() const { return stream_; }

 private:
  void PutByte(uint8_t byte);
  void NewLine();
  void Show(std::string_view cp866, Stream stream);
  void Select(Stream stream);
  void EndTerminalLine();
  Terminal& terminal_;
  TextPage page_;
  uint8_t colour_ = kGrey;
  Stream stream_ = Stream::kOutput;
  Stream selected_ = Stream::kOutput;  // as the terminal was told last
  bool line_has_piece_ = false;
  Stream line_stream_ = Stream::kOutput;  // of the current line's last piece
  std::string partial_utf8_;              // a program's character cut between two reads
  bool held_cr_ = false;                  // a program's CR whose LF may follow in the next read
};

// Marks what is written to the console while it lives as diagnostics.
class DiagnosticLines {
 public:
  explicit DiagnosticLines(Console& console) : console_(console), before_(console.CurrentStream()) {
    console_.SetStream(Stream::kDiagnostic);
  }
  ~DiagnosticLines() { console_.SetStream(before_); }
  DiagnosticLines(const DiagnosticLines&) = delete;
  DiagnosticLines& operator=(const DiagnosticLines&) = delete;

 private:
  Console& console_;
  Stream before_;
};

// Code page 866 to UTF-8, byte by byte (the lower half is ASCII).
std::string Cp866ToUtf8(std::string_view cp866);
// UTF-8 to code page 866; characters it lacks become '?', and so do bytes
// that are not UTF-8 unless `keep_invalid_bytes` keeps them unchanged.
std::string Utf8ToCp866(std::string_view utf8, bool keep_invalid_bytes = false);
// The code page 866 byte of a Unicode character; '?' when it has none.
char CodePointToCp866(char32_t c);

}  // namespace qv
