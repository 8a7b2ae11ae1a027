#include "stat/template/header.h"

#include <array>
#include <memory>
#include <utility>

#include "common/messages.h"
#include "common/text.h"
#include "platform/text_charset.h"
#include "platform/text_reader.h"
#include "stat/template/engine.h"

namespace qv {

namespace {

constexpr int kHeaderPasses = 5;

// Tear line pieces in code page 866: a square, arrows and middle dots.
constexpr const char* kTearOpenWithText = "\xFE>\xFA\xFA\xFA\xFA<";
constexpr const char* kTearOpenEmpty = "\xFE>\xFA\xFA\xFA\xFA\xFA";
constexpr const char* kTearFiller = "\xFA\xFA";
constexpr const char* kTearClose = "<\xFE";
constexpr int kTearTextRoom = 60;

// Replaces the first occurrence of `macro`; false when there is none.
bool ReplaceFirst(std::string& line, std::string_view macro, std::string_view value) {
  const size_t at = line.find(macro);
  if (at == std::string::npos) return false;
  line.replace(at, macro.size(), value);
  line = Cut(line, kMaxText);
  return true;
}

}  // namespace

void Header(const Settings& settings, const Date& today, FileSystem& files, ReportSink& report,
            DebugJournal& journal) {
  const std::string date = DateText(today);
  const std::array<std::pair<std::string_view, std::string_view>, 4> macros = {{
      {"@StationName", settings.Station_Name},
      {"@NetworkAddress", settings.Network_Address},
      {"@SysOpName", settings.Sysop_Name},
      {"@Date", date},
  }};

  auto file = OpenOperatorText(files, kHeaderFile);
  journal.Note(kNoteHeaderOpen);
  if (!file && IsNotFound(file.error())) return;  // no header lines, and no message
  if (!file) ThrowIoFailure(file.error(), "open", kHeaderFile);
  TextReader header(std::move(*file));
  std::string line;
  while (header.ReadLine(line)) {
    for (int pass = 0; pass < kHeaderPasses; ++pass) {
      for (const auto& [macro, value] : macros) ReplaceFirst(line, macro, value);
    }
    ToLatinLookalikes(line);
    report.WriteLine(line);  // empty header lines count too
  }
  journal.Note(kNoteHeaderClose);
}

void WriteTearLine(ReportSink& report, std::string_view text) {
  report.WriteLine("");
  if (text.empty()) {
    report.Write(kTearOpenEmpty);
  } else {
    report.Write(kTearOpenWithText);
    report.Write(text);
    report.Write(">");
  }
  // Fillers come in pairs of dots, so an odd length is half a pair off;
  // the half goes to the even count.
  const int fillers = RoundEven((kTearTextRoom - static_cast<double>(text.size())) / 2);
  for (int i = 0; i < fillers; ++i) report.Write(kTearFiller);
  report.WriteLine(kTearClose);
  report.WriteLine("");
}

void WriteSignature(ReportSink& report) {
  report.WriteLine(std::string(" ") + kProgramName + ", v" + kProgramVersion +
                   " (c) The Quorvik team, " + kDesignersEMail);
  report.WriteLine(std::string(" Support and news: ") + kSupportPage);
  report.WriteLine("");
  report.WriteLine("");
}

}  // namespace qv
