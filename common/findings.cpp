/*
 * Turns faults in the operator's text files into findings and prints each as one line.
 * ReadCheckedText loads a file, has CharsetFindings note its doubtful characters, then converts
 * UTF-8 to code page 866 and splits the result into lines. LongLine and LongLines work on such
 * lines afterwards and report those over kMaxText.
 */
#include "common/findings.h"

#include <cstdio>

#include "common/text.h"
#include "platform/console.h"
#include "platform/memory_file.h"
#include "platform/text_charset.h"
#include "platform/text_reader.h"

namespace qv {

namespace {

std::string CodePointText(char32_t c) {
  char text[16];
  // Pads to at least four digits: 0x41 gives "U+0041", 0x1F600 gives "U+1F600".
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string HexBytes(std::string_view bytes) {
  std::string text;
  for (const char b : bytes) {
    char hex[4];
    // The cast to uint8_t comes first because a signed char of 0xE2 would otherwise widen to
    // FFFFFFE2 and overflow the two digits.
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<uint8_t>(b)));
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

}  // namespace

std::string FindingLine(const Finding& finding) {
  std::string line = finding.file;
  // A line number of 0 or less leaves the number out, and the finding then speaks of the file as a
  // whole.
  if (finding.line > 0) {
    line += ':';
    line += IntToText(finding.line);
  }
  line += finding.kind == Finding::Kind::kError ? ": error: " : ": note: ";
  line += finding.text;
  return line;
}

Findings CharsetFindings(const std::string& file, const CharsetReading& reading) {
  Findings findings;
  for (const CharsetReading::Mark& mark : reading.marks) {
    if (reading.charset == TextCharset::kUtf8) {
      findings.push_back(Note(file, mark.line,
                              "the character " + CodePointText(mark.character) +
                                  " has no code page 866 form; it is read as \"?\""));
    } else {
      const char shown = CodePointToCp866(mark.character);
      std::string text = "the bytes " + HexBytes(mark.bytes) + " look like UTF-8";
      // A '?' back means there is no character worth showing, so the note gives the bytes alone.
      if (shown != '?') {
        text += " (\"";
        text += shown;
        text += "\")";
      }
      text += ", but the file is not UTF-8 throughout and is read as code page 866";
      findings.push_back(Note(file, mark.line, text));
    }
  }
  return findings;
}

CheckedText ReadCheckedText(FileSystem& files, const std::string& name) {
  CheckedText text;
  IoResult<std::string> read = ReadWholeFile(files, name);
  if (!read) {
    // On a failed read only the error is set; lines and findings stay empty.
    text.error = read.error();
    return text;
  }
  std::string bytes = std::move(*read);
  // Read once: the bytes as stored give the notes, and are turned into code
  // page 866 as OpenOperatorText turns them for the run.
  const CharsetReading reading = ReadCharset(bytes);
  text.findings = CharsetFindings(name, reading);
  if (reading.charset == TextCharset::kUtf8) bytes = Utf8TextToCp866(bytes);
  TextReader reader(std::make_unique<MemoryInputFile>(std::move(bytes)));
  // LongLine measures these lines, so they must not be cut at kMaxText here.
  std::string line;
  while (reader.ReadFullLine(line)) text.lines.push_back(line);
  return text;
}

std::optional<Finding> LongLine(const std::string& file, size_t index, const std::string& line) {
  // A line of exactly kMaxText characters still passes.
  if (line.size() <= kMaxText) return std::nullopt;
  return Error(file, static_cast<int>(index + 1),
               "the line is " + IntToText(static_cast<int64_t>(line.size())) +
                   " characters long; only its first " + IntToText(kMaxText) + " are read");
}

Findings LongLines(const std::string& file, const std::vector<std::string>& lines) {
  Findings findings;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto finding = LongLine(file, i, lines[i])) findings.push_back(std::move(*finding));
  }
  return findings;
}

}  // namespace qv
