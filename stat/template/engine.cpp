// The template interpreter: lines, tokens and the directives they name.
#include "stat/template/engine.h"

#include <memory>
#include <utility>

#include "common/messages.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/text_charset.h"
#include "platform/text_reader.h"
#include "stat/template/directives.h"
#include "stat/template/standard_cludges.h"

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

}  // namespace

void ToLatinLookalikes(std::string& line) {
  for (char& c : line) {
    if (c == '\x8D') c = 'H';
    if (c == '\xE0') c = 'p';
  }
}

void RunTemplate(EngineContext& engine, const std::string& template_file) {
  const bool main_template = engine.include_depth == 0;
  if (engine.include_depth >= kMaxTemplateNesting) {
    // A template that includes itself would otherwise never end.
    throw StopError("Cannot include \"" + template_file + "\": more than " +
                    IntToText(kMaxTemplateNesting) + " templates nested.");
  }
  auto file = OpenOperatorText(engine.platform.files, template_file);
  engine.journal.Note(kNoteTemplateOpen);
  if (!file) {
    // Without the main template there is no report at all; an included file
    // that is not there yields no lines. One that is there but cannot be read
    // stops the run: its lines would be missing from a report that looks whole.
    if (main_template) {
      throw StopError("Cannot load template file \"" + template_file + "\"" +
                      UnlessMissing(file.error()) + ".");
    }
    if (!IsNotFound(file.error())) ThrowIoFailure(file.error(), "open", template_file);
    return;
  }
  NestingLevel level(engine.include_depth);
  TextReader reader(std::move(*file), kMaxText);
  std::string line;
  while (reader.ReadLine(line)) {
    if (line.size() >= 2 && line[0] == '/' && line[1] == '/') continue;
    const bool goes_on = ExpandTokens(line, [&](const CludgeCall& call, std::string& replacement) {
      return !CarryOutToken(engine, reader, call, replacement);
    });
    if (!goes_on) break;
    ToLatinLookalikes(line);
    // An empty line writes nothing; a report's empty line is written as a blank.
    if (!line.empty()) engine.report.WriteLine(line);
  }
  engine.journal.Note(kNoteTemplateClose);
}

ReportOutcome TemplateEngine(const ReportInputs& inputs, Platform& platform, DebugJournal& journal,
                             NotifyStore& notify) {
  EngineContext engine(inputs, platform, journal, notify);
  try {
    LoadStandardCludges(engine.cludges, inputs, journal);
    RunTemplate(engine, inputs.config.settings.Template_FileName);
    // A report the template left open still gets every line it was given.
    engine.report.CloseAtEnd();
  } catch (...) {
    // A report cut off by the failure would replace a whole one.
    engine.report.Abandon();
    throw;
  }
  return std::move(engine.outcome);
}

}  // namespace qv
