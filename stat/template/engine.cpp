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

// How often a directive of `form` that its setting lets run is named in `text`.
int DirectivesIn(const Settings& settings, DirectiveForm form, std::string_view text) {
  int count = 0;
  for (const Directive& row : Directives()) {
    if (row.form != form || (row.guard != nullptr && !(settings.*row.guard))) continue;
    const std::string call = std::string(row.name) + "(";
    for (size_t at = text.find(call); at != std::string_view::npos; at = text.find(call, at + 1)) {
      ++count;
    }
  }
  return count;
}

// A line is read as far as its 255th character, as it always was; the rest is
// lost, and the operator is told. A posting the cut took is a report that does
// not reach its area.
void LineCut(EngineContext& engine, const std::string& template_file, std::string_view whole) {
  const Settings& settings = engine.inputs.config.settings;
  const std::string start(whole.substr(0, 40));
  std::string text = "the line that begins \"" + start + "\" is " +
                     IntToText(static_cast<int64_t>(whole.size())) +
                     " characters long; only its first " + IntToText(kMaxText) + " are read";
  const int lost = DirectivesIn(settings, DirectiveForm::kPosts, whole) -
                   DirectivesIn(settings, DirectiveForm::kPosts, whole.substr(0, kMaxText));
  if (lost <= 0) {
    ShowHintLine(engine.platform.console, "Template " + Quoted(template_file) + ": " + text + ".");
    engine.journal.Note("TemplateEngine: " + text);
    return;
  }
  text += ", and a posting past them is not made";
  ShowHintLine(engine.platform.console, "Template " + Quoted(template_file) + ": " + text + ".");
  engine.journal.Note("TemplateEngine: " + text);
  engine.outcome.troubles.push_back(
      ReportTrouble{ReportTrouble::Kind::kLineCut, template_file, text});
}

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
  // A file's choice of the bands' language ends with it: the file that
  // included it goes on with its own.
  const BandLanguage outer_language = engine.band_language;
  TextReader reader(std::move(*file), kMaxText);
  std::string line;
  std::string_view whole;
  while (reader.ReadFullLineView(whole)) {
    line.assign(whole.substr(0, kMaxText));
    if (whole.size() > kMaxText) LineCut(engine, template_file, whole);
    if (line.size() >= 2 && line[0] == '/' && line[1] == '/') continue;
    const bool goes_on = ExpandTokens(line, [&](const CludgeCall& call, std::string& replacement) {
      return !CarryOutToken(engine, reader, call, replacement);
    });
    if (!goes_on) break;
    ToLatinLookalikes(line);
    // An empty line writes nothing; a report's empty line is written as a blank.
    if (!line.empty()) engine.report.WriteLine(line);
  }
  engine.band_language = outer_language;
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
