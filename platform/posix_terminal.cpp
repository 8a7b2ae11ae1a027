// The console's device on a POSIX host: a colour terminal through ANSI
// sequences, or plain text lines when the output is a file, a pipe or
// NO_COLOR is set. Diagnostics go to standard error, each stream coloured
// only when it is a terminal itself.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"

namespace qv {

namespace {

constexpr const char* kReset = "\x1b[0m";

bool EqualsIgnoreCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a;
    char y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

// The ANSI sequence of a palette number of the text screen; grey, the
// screen's ordinary colour, is the terminal's own.
std::string ColourSequence(uint8_t colour) {
  colour &= 0x0F;
  if (colour == kGrey) return kReset;
  // The text screen numbers blue 1 and red 4; ANSI numbers them 4 and 1.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = colour >= 8 ? 90 : 30;
  return "\x1b[0;" + std::to_string(base + kAnsi[colour & 7]) + "m";
}

class PosixTerminal : public Terminal {
 public:
  PosixTerminal() {
    const char* no_colour = std::getenv("NO_COLOR");
    const bool colour_allowed = !(no_colour != nullptr && *no_colour != '\0');
    output_colour_ = colour_allowed && isatty(STDOUT_FILENO);
    diagnostic_colour_ = colour_allowed && isatty(STDERR_FILENO);
    const char* charset = std::getenv("QUORVIK_CONSOLE_CHARSET");
    utf8_ = !(charset != nullptr && EqualsIgnoreCase(charset, "cp866"));
  }

  void Put(std::string_view cp866, uint8_t colour) override {
    const bool tinted =
        (diagnostic_ ? diagnostic_colour_ : output_colour_) && (colour & 0x0F) != kGrey;
    std::string out;
    if (tinted) out = ColourSequence(colour);
    out += utf8_ ? Cp866ToUtf8(cp866) : std::string(cp866);
    if (tinted) out += kReset;  // every piece ends grey
    Emit(out);
  }

  void LineEnd() override { Emit("\n"); }

  void SelectStream(Stream stream) override { diagnostic_ = stream == Stream::kDiagnostic; }

  void Clear() override {
    if (output_colour_) EmitOutput("\x1b[0m\x1b[H\x1b[2J");
  }

  void Redraw(const TextPage& page) override {
    // A plain output already holds the text once; only a screen is repainted.
    if (!output_colour_) return;
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    for (int row = 0; row < TextPage::kRows; ++row) {
      int last = TextPage::kColumns - 1;
      while (last >= 0 && page.CharAt(last, row) == ' ') --last;
      if (last < 0) continue;
      out += "\x1b[" + std::to_string(row + 1) + ";1H";
      int shown = -1;
      for (int col = 0; col <= last; ++col) {
        const uint8_t colour = page.ColourAt(col, row) & 0x0F;
        if (colour != shown) {
          out += ColourSequence(colour);
          shown = colour;
        }
        uint8_t c = page.CharAt(col, row);
        if (c < 0x20 || c == 0x7F) c = ' ';  // control bytes would act, not show
        const char byte = static_cast<char>(c);
        out += utf8_ ? Cp866ToUtf8(std::string_view(&byte, 1)) : std::string(1, byte);
      }
      out += kReset;
    }
    out += "\x1b[" + std::to_string(page.row + 1) + ";" + std::to_string(page.column + 1) + "H";
    EmitOutput(out);
  }

  bool TakesUtf8() const override { return utf8_; }

  void WriteData(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t done = write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (done < 0) {
        if (errno == EINTR) continue;
        ThrowIoFailure(errno, "write", "standard output");
      }
      bytes.remove_prefix(static_cast<size_t>(done));
    }
  }

 private:
  void Emit(std::string_view bytes) const {
    EmitTo(diagnostic_ ? STDERR_FILENO : STDOUT_FILENO, bytes);
  }
  static void EmitOutput(std::string_view bytes) { EmitTo(STDOUT_FILENO, bytes); }

  static void EmitTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t done = write(fd, bytes.data(), bytes.size());
      if (done < 0) {
        if (errno == EINTR) continue;
        return;  // an operator's console that went away is no reason to stop
      }
      bytes.remove_prefix(static_cast<size_t>(done));
    }
  }

  bool output_colour_ = false;
  bool diagnostic_colour_ = false;
  bool diagnostic_ = false;
  bool utf8_ = true;
};

}  // namespace

std::unique_ptr<Terminal> MakeHostTerminal() { return std::make_unique<PosixTerminal>(); }

}  // namespace qv
