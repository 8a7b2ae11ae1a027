// The directives of the template language as one table, in the order in
// which a token is offered to them, and the state they share while the
// templates of one run are interpreted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/journal.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/text_reader.h"
#include "stat/bands/band_texts.h"
#include "stat/bands/notify_file.h"
#include "stat/bands/tokens.h"
#include "stat/template/cludges.h"
#include "stat/template/engine.h"
#include "stat/template/programs.h"
#include "stat/template/report_files.h"

namespace qv {

struct EngineContext {
  EngineContext(const ReportInputs& in, Platform& p, DebugJournal& j, NotifyStore& n)
      : inputs(in),
        platform(p),
        journal(j),
        notify(n),
        report(p.files, p.console, j, outcome),
        postings(p.files, in.today, in.repost) {}
  const ReportInputs& inputs;
  Platform& platform;
  DebugJournal& journal;
  NotifyStore& notify;
  CludgeTable cludges;
  ReportOutcome outcome;  // what the engine returns; built up as the templates run
  ReportFiles report;
  DayPostings postings;
  int include_depth = 0;
  // The language of the bands' fixed texts in the file being read.
  BandLanguage band_language = BandLanguage::kRussian;
};

// What a row did with a token.
enum class TokenOutcome {
  kPassed,       // the token goes on to the following rows
  kTaken,        // the token is carried out; `replacement` takes its place
  kEndTemplate,  // the token ends the template file
};

using DirectiveHandler = TokenOutcome (*)(EngineContext& engine, const CludgeCall& call,
                                          TextReader& template_file, std::string& replacement);

// What a directive does to the reading of the template, for a reader that
// follows the templates without running them (the checker).
enum class DirectiveForm : uint8_t {
  kPlain,
  kSection,       // reads the template's lines up to its end marker (a band)
  kCondition,     // may skip the template's lines up to its end marker (@If)
  kDefine,        // defines the cludge its first argument names
  kInclude,       // runs the template file its first argument names
  kEndsFile,      // ends the template file
  kNamesReport,   // names the report file
  kOpensReport,   // opens the report file named last
  kHeader,        // copies "header.tpl"
  kPosts,         // starts the posting program
  kStarts,        // starts the program its first argument names
  kBandLanguage,  // its first argument names the bands' language
};

struct Directive {
  // The token's name; empty for the row that looks the name up among the cludges.
  std::string_view name;
  // The setting that must be on for the row to take the token; none when null.
  bool Settings::*guard;
  DirectiveHandler handler;
  DirectiveForm form = DirectiveForm::kPlain;
  // For kSection and kCondition: the text of the line that ends it.
  std::string_view end_marker = {};
};

std::span<const Directive> Directives();

// Offers a token to the rows in order; true when it ended the template file.
bool CarryOutToken(EngineContext& engine, TextReader& template_file, const CludgeCall& call,
                   std::string& replacement);

// Interprets one template file (the main one or an included one).
void RunTemplate(EngineContext& engine, const std::string& template_file);

}  // namespace qv
