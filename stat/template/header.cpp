// @Header, @TearLine and @Signature.
#include <array>
#include <memory>
#include <utility>

#include "common/messages.h"
#include "common/text.h"
#include "stat/run/debug_log.h"
#include "stat/run/run.h"
#include "stat/template/directives.h"
#include "stat/template/engine.h"

namespace qv {

namespace {

constexpr const char* kHeaderFile = "header.tpl";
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

void Header(Run& run) {
  // The date as the clock gives it now; the run's date when the clock cannot say.
  const Date today = run.platform.clock.Today().value_or(run.today);
  const std::string date =
      IntToText(today.Day) + "/" + IntToText(today.Month) + "/" + IntToText(today.Year);
  const std::array<std::pair<std::string_view, std::string_view>, 4> macros = {{
      {"@StationName", run.settings.Station_Name},
      {"@NetworkAddress", run.settings.Network_Address},
      {"@SysOpName", run.settings.Sysop_Name},
      {"@Date", date},
  }};

  auto file = run.platform.files.OpenRead(kHeaderFile);
  DebugLog(run, "Header: Opening tpl for read ...");
  if (!file) return;  // no header lines, and no message
  TextReader header(std::move(*file));
  std::string line;
  while (header.ReadLine(line)) {
    for (int pass = 0; pass < kHeaderPasses; ++pass) {
      for (const auto& [macro, value] : macros) ReplaceFirst(line, macro, value);
    }
    ToLatinLookalikes(line);
    ReportWriteLine(run, line);  // empty header lines count too
  }
  DebugLog(run, "Header: Closing tpl ...");
}

void WriteTearLine(Run& run, std::string_view text) {
  ReportWriteLine(run, "");
  if (text.empty()) {
    ReportWrite(run, kTearOpenEmpty);
  } else {
    ReportWrite(run, kTearOpenWithText);
    ReportWrite(run, text);
    ReportWrite(run, ">");
  }
  // Fillers come in pairs of dots, so an odd length is half a pair off;
  // the half goes to the even count.
  const int fillers = RoundEven((kTearTextRoom - static_cast<double>(text.size())) / 2);
  for (int i = 0; i < fillers; ++i) ReportWrite(run, kTearFiller);
  ReportWriteLine(run, kTearClose);
  ReportWriteLine(run, "");
}

void WriteSignature(Run& run) {
  ReportWriteLine(run, std::string(" ") + kProgramName + ", v" + kProgramVersion +
                           " (c) The Quorvik team, " + kDesignersEMail);
  ReportWriteLine(run, std::string(" Support and news: ") + kSupportPage);
  ReportWriteLine(run, "");
  ReportWriteLine(run, "");
}

}  // namespace qv
