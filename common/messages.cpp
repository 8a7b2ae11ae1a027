/*
 * Draws the console shapes piece by piece and builds the texts that describe file errors. Colour
 * and stream are state of the Console that outlasts a call, so each drawing function ends in grey,
 * and hints put back the stream they found. A status line or a plain hint leaves its line open for
 * the caller to go on writing, while the error functions close such a line before they write their
 * own.
 */
#include "common/messages.h"

#include <string>

#include "common/text.h"
#include "platform/files.h"

namespace qv {

namespace {

// Code page 866 marks and single-line frame pieces.
constexpr const char* kSquare = "\xFE";        // ■
constexpr const char* kDot = "\xFA";           // ·
constexpr const char* kCornerTop = "\xDA";     // ┌
constexpr const char* kCornerBottom = "\xC0";  // └
constexpr const char* kVertical = "\xB3";      // │
constexpr char kHorizontal = '\xC4';           // ─

// The box is open on the right: its top and bottom edges fade out in dots.
std::string Edge(const char* corner) {
  // With its corner the edge is 62 columns wide: 1, then 52, then the 9 characters of the fading
  // tail.
  return std::string(corner) + std::string(52, kHorizontal) + "\xFA\xFA\xFA \xFA\xFA  \xFA";
}

constexpr const char* kMakerLine = "Written by The Quorvik team";
constexpr const char* kContactLines[3] = {
    "FidoNet 2:5020/9999, QuorvikNet 77:100/1",
    "E-mail: quorvik@example.org, ICQ 000-000-000",
    "Home page: https://quorvik.example.org/",
};

}  // namespace

void ShowBanner(Console& console, std::string_view title) {
  console.Clear();
  console.Write(kWhite, Edge(kCornerTop));
  console.LineEnd();
  console.Write(kYellow, std::string(kVertical) + " ");
  // No colour is given, so the title keeps the yellow of the frame piece before it.
  console.Write(title);
  console.LineEnd();
  console.Write(kLightGreen, std::string(kVertical) + " " + kMakerLine);
  console.LineEnd();
  std::string dots = kVertical;
  // 26 pairs of space and dot after the frame piece fill 53 columns, as far as the solid part of
  // the edges.
  for (int i = 0; i < 26; ++i) dots += std::string(" ") + kDot;
  console.Write(kWhite, dots);
  console.LineEnd();
  for (const char* contact : kContactLines) {
    console.Write(kWhite, std::string(kVertical) + " ");
    console.Write(kLightBlue, contact);
    console.LineEnd();
  }
  console.Write(kWhite, Edge(kCornerBottom));
  console.LineEnd();
  console.LineEnd();
  console.SetColour(kGrey);
}

void ShowStatus(Console& console, std::string_view text) {
  console.Write(kYellow, std::string(kSquare) + " ");
  console.Write(kLightBlue, std::string(kDot) + " ");
  // The marks take 4 columns and the text is padded to 35, so what the caller writes next starts
  // at column 39; a longer text is kept whole and pushes it right.
  console.Write(kGrey, PadText(text, 35, 0));
}

void ShowHint(Console& console, std::string_view text, HintKind kind) {
  const Stream before = console.CurrentStream();
  console.SetStream(kind == HintKind::kTrouble ? Stream::kDiagnostic : Stream::kOutput);
  console.Write(kLightGreen, std::string(kSquare) + "Hint" + kSquare);
  console.Write(kLightBlue, std::string(kDot) + " ");
  console.Write(kGrey, text);
  console.SetStream(before);
}

void ShowStopError(Console& console, const StopError& stop) {
  for (size_t i = 0; i < stop.hints.size(); ++i) {
    if (i > 0) console.LineEnd();
    ShowHint(console, stop.hints[i]);
  }
  // Closes a status line or hint left open; at the start of a line it leaves
  // an empty line, so the message stands apart from what came before.
  const DiagnosticLines diagnostic(console);
  console.LineEnd();
  console.Write(kYellow, "Error: ");
  console.Write(kLightRed, stop.message);
  console.LineEnd();
  console.SetColour(kGrey);
  console.LineEnd();
}

void ShowHintLine(Console& console, std::string_view text, HintKind kind) {
  // Done while the caller's stream is still set, before the switch to the hint's own.
  if (console.Page().column != 0) console.LineEnd();
  const Stream before = console.CurrentStream();
  console.SetStream(kind == HintKind::kTrouble ? Stream::kDiagnostic : Stream::kOutput);
  ShowHint(console, text, kind);
  // ShowHint puts back the stream chosen above, not the caller's, so this line end follows the
  // hint.
  console.LineEnd();
  console.SetStream(before);
}

void ShowIoFailure(Console& console, const IoFailure& failure) {
  const DiagnosticLines diagnostic(console);
  console.EndLine();
  console.Write(kLightRed, DescribeIoFailure(failure.error, failure.action, failure.path));
  console.SetColour(kGrey);
  console.LineEnd();
}

std::string ErrorText(int error) {
  return "error " + IntToText(error) + ", " + SystemErrorText(error);
}

std::string UnlessMissing(int error) {
  // The leading space lets a caller append the result straight to its message in either case.
  return IsNotFound(error) ? std::string() : " (" + ErrorText(error) + ")";
}

std::string DescribeIoFailure(int error, std::string_view action, std::string_view path) {
  return "Runtime error " + IntToText(error) + " (" + SystemErrorText(error) + ") at " +
         std::string(action) + " of \"" + std::string(path) + "\".";
}

}  // namespace qv
