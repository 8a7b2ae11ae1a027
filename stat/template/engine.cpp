// The template interpreter: lines, tokens and the directives they name.
#include "stat/template/engine.h"

#include <memory>
#include <utility>

#include "common/messages.h"
#include "common/text.h"
#include "stat/archive/statistics.h"
#include "stat/bands/bands.h"
#include "stat/run/debug_log.h"
#include "stat/run/run.h"
#include "stat/template/directives.h"
#include "stat/template/tokens.h"

namespace qv {

namespace {

// Counts the template files open at once for as long as one is processed.
class NestingLevel {
 public:
  explicit NestingLevel(int& depth) : depth_(depth) { ++depth_; }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

// Carries out one token, in the order of the interpreter's rows; a handled
// directive clears the name so that no later row takes it. Returns true when
// the token ends the template file.
bool HandleToken(Run& run, TextReader& template_file, const CludgeCall& call,
                 std::string& replacement) {
  const Settings& settings = run.settings;
  const auto& args = call.Args;
  std::string name = call.Name;

  if (name == "@Delay") {
    // The count is an unsigned 16-bit number; the name stays for a cludge.
    run.platform.processes.Sleep(static_cast<uint16_t>(TextToInt(args[0])));
  }
  if (name == "@FileName") {
    NameReportFile(run, call.ArgCount, args[0]);
    name.clear();
  }
  if (name == "@OpenFile") {
    OpenReportFile(run);
    name.clear();
  }
  if (name == "@CloseFile") {
    CloseReportFile(run);
    name.clear();
  }
  if (name == "@EraseFile" && settings.Erase_Statistics) {
    EraseReportFile(run);
    name.clear();
  }
  if (name == "@TearLine") {
    WriteTearLine(run, args[0]);
    name.clear();
  }
  if (name == "@Header") {
    Header(run);
    name.clear();
  }
  if (name == "@Signature") {
    WriteSignature(run);
    name.clear();
  }
  if (name == "@OutboundDynamicBand") {
    OutboundDynamicBand(run);
    name.clear();
  }
  if (name == "@PostStatistics" && settings.Post_Statistics) {
    PostStatistics(run, args[0], args[1]);
    name.clear();
  }
  if (name == "@ExecuteProgram") {
    ExecuteProgram(run, args[0], args[1]);
    name.clear();
  }
  if (auto value = LookupCludge(run, name)) {
    replacement = FormatCludgeValue(*value, args[0], args[1]);
    name.clear();
  }
  if (name == "@DiskSpaceInformationBand") {
    DiskSpaceInformationBand(run);
    name.clear();
  }
  if (name == "@NotifyListBand") {
    NotifyListBand(run, template_file);
    name.clear();
  }
  if (name == "@EmptyCallsBand") {
    EmptyCallsBand(run, template_file);
    name.clear();
  }
  if (name == "@BusyGraphBand") {
    BusyGraphBand(run);
    name.clear();
  }
  if (name == "@SessionsListDetailBand") {
    SessionsListDetailBand(run, template_file);
    name.clear();
  }
  if (name == "@WeeklyOutcomeBand") {
    WeeklyOutcomeBand(run);
    name.clear();
  }
  if (name == "@Define") {
    DefineCludge(run, args[0], args[1], args[2]);
    name.clear();
  }
  if (name == "@Include") {
    // Before the rest of this line, with the same state.
    TemplateEngine(run, args[0]);
    name.clear();
  }
  if (name == "@If") {
    if (!Compare(run, args[0], args[1])) SkipToEndIf(template_file);
    name.clear();
  }
  if (name == "@Break") return true;
  if (name == "@Write") {
    run.platform.console.Write(args[0]);
    return true;
  }
  return false;
}

// The token pass over one line; false when a token ended the template file.
bool ExpandLine(Run& run, TextReader& template_file, std::string& line) {
  size_t p = 0;
  while (p < line.size()) {
    if (line[p] != '@') {
      ++p;
      continue;
    }
    const auto call = ParseCludgeCall(line, p);
    if (!call) break;  // no ')' follows, so none follows a later '@' either
    std::string replacement;
    if (HandleToken(run, template_file, *call, replacement)) return false;
    line.replace(p, call->Length, replacement);
    line = Cut(line, kMaxText);
    // Inserted values are not scanned again.
    p += replacement.size();
  }
  return true;
}

}  // namespace

void TemplateEngine(Run& run, const std::string& template_file) {
  EngineState& engine = run.engine;
  Console& console = run.platform.console;
  const bool main_template = engine.IncludeDepth == 0;
  if (engine.IncludeDepth >= kMaxTemplateNesting) {
    // A template that includes itself would otherwise never end.
    FatalError(console, "Cannot include \"" + template_file + "\": more than " +
                            IntToText(kMaxTemplateNesting) + " templates nested.");
  }
  engine.TemplatesStarted = static_cast<uint8_t>(engine.TemplatesStarted + 1);
  // Only the main template loads them: the count wraps after 255 includes.
  if (main_template && engine.TemplatesStarted == 1) LoadStandardCludges(run);

  auto file = run.platform.files.OpenRead(template_file);
  DebugLog(run, "TemplateEngine: Opening Template for read ...");
  if (!file) {
    // An included file that cannot be read yields no lines; without the main
    // template there is no report at all.
    if (main_template) FatalError(console, "Cannot load template file \"" + template_file + "\".");
    return;
  }
  NestingLevel level(engine.IncludeDepth);
  TextReader reader(std::move(*file), kMaxText);
  std::string line;
  while (reader.ReadLine(line)) {
    if (line.size() >= 2 && line[0] == '/' && line[1] == '/') continue;
    if (!ExpandLine(run, reader, line)) break;
    ToLatinLookalikes(line);
    // An empty line writes nothing; a report's empty line is written as a blank.
    if (!line.empty()) ReportWriteLine(run, line);
  }
  DebugLog(run, "TemplateEngine: Closing Template ...");
}

void ReportWrite(Run& run, std::string_view text) {
  EngineState& engine = run.engine;
  if (!engine.ReportOpen || !engine.ReportFile) return;
  try {
    engine.ReportFile->Write(text);
  } catch (const IoFailure& failure) {
    ReportFileTrouble(run, "write", failure.error);
  }
}

void ReportWriteLine(Run& run, std::string_view text) {
  ReportWrite(run, text);
  ReportWrite(run, "\r\n");
}

void CloseReportAtEnd(Run& run) {
  if (run.engine.ReportOpen) CloseReportFile(run);
}

}  // namespace qv
