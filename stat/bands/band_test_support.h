// A run on the fake platform with a report file open, for the band tests.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/fake_platform.h"
#include "platform/text_reader.h"
#include "stat/run/run.h"

namespace qv {

// Code page 866 bytes of a readable UTF-8 text.
inline std::string Cp(std::string_view utf8) { return Utf8ToCp866(utf8); }

class BandRun {
 public:
  BandRun() {
    run.engine.ReportFileName = "report.txt";
    run.engine.ReportFile = std::make_unique<TextWriter>(*fake.files.Create("report.txt"));
    run.engine.ReportOpen = true;
  }

  // What the band wrote to the report so far.
  std::string Report() {
    run.engine.ReportFile->Flush();
    return fake.files.Get("report.txt");
  }

  // The template the band reads its section from: `text` as a file.
  std::unique_ptr<TextReader> Template(const std::string& text) {
    fake.files.Put("band.tpl", text);
    return std::make_unique<TextReader>(*fake.files.OpenRead("band.tpl"));
  }

  // The next template line after the band, or "<end>".
  static std::string NextLine(TextReader& reader) {
    std::string line;
    return reader.ReadLine(line) ? line : "<end>";
  }

  FakePlatform fake;
  Run run{fake.platform};
};

}  // namespace qv
