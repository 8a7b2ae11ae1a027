/*
 * Carries out the tokens of a template by offering each to a table of rows, in order, until one
 * takes it. A handler works on the shared EngineContext, so a cludge defined or a report opened by
 * one token is there for the later ones. Handlers that are given the template reader may consume
 * lines from it, which moves the place where the interpretation goes on. The outcome a handler
 * returns decides whether the search continues, the token is finished or the template file ends.
 */
#include "stat/template/directives.h"

#include <array>
#include <cstdint>
#include <utility>

#include "common/text.h"
#include "platform/text_reader.h"
#include "stat/bands/bands.h"
#include "stat/template/conditions.h"
#include "stat/template/header.h"
#include "stat/template/programs.h"

namespace qv {

namespace {

using Call = const CludgeCall&;

const Settings& SettingsOf(const EngineContext& e) { return e.inputs.config.settings; }

// Passing the token on after the pause lets the cludge row further down still replace it, if a
// cludge has this name. The cast wraps the count: 65537 becomes 1.
TokenOutcome Delay(EngineContext& e, Call call, TextReader&, std::string&) {
  // The count is an unsigned 16-bit number; the name stays for a cludge.
  e.platform.processes.Sleep(static_cast<uint16_t>(TextToInt(call.Args[0])));
  return TokenOutcome::kPassed;
}

// The argument count goes along with the text, because an absent argument and an empty one could
// not be told apart by the text alone.
TokenOutcome FileName(EngineContext& e, Call call, TextReader&, std::string&) {
  e.report.Name(call.ArgCount, call.Args[0]);
  return TokenOutcome::kTaken;
}

TokenOutcome OpenFile(EngineContext& e, Call, TextReader&, std::string&) {
  e.report.Open();
  return TokenOutcome::kTaken;
}

TokenOutcome CloseFile(EngineContext& e, Call, TextReader&, std::string&) {
  e.report.Close();
  return TokenOutcome::kTaken;
}

TokenOutcome EraseFile(EngineContext& e, Call, TextReader&, std::string&) {
  e.report.Erase();
  return TokenOutcome::kTaken;
}

TokenOutcome TearLine(EngineContext& e, Call call, TextReader&, std::string&) {
  WriteTearLine(e.report, call.Args[0]);
  return TokenOutcome::kTaken;
}

TokenOutcome HeaderLines(EngineContext& e, Call, TextReader&, std::string&) {
  Header(SettingsOf(e), e.inputs.today, e.platform.files, e.report, e.journal);
  return TokenOutcome::kTaken;
}

TokenOutcome Signature(EngineContext& e, Call, TextReader&, std::string&) {
  WriteSignature(e.report);
  return TokenOutcome::kTaken;
}

TokenOutcome OutboundDynamic(EngineContext& e, Call, TextReader&, std::string&) {
  OutboundDynamicBand(e.inputs.figures.day.OutboundDynamic, e.report);
  return TokenOutcome::kTaken;
}

TokenOutcome Post(EngineContext& e, Call call, TextReader&, std::string&) {
  // A failed posting is kept as a trouble in the outcome and the token still counts as taken, so
  // the template goes on.
  if (auto trouble = PostStatistics(call.Args[0], call.Args[1], SettingsOf(e), e.report, e.postings,
                                    e.platform, e.journal)) {
    e.outcome.troubles.push_back(std::move(*trouble));
  }
  return TokenOutcome::kTaken;
}

TokenOutcome Execute(EngineContext& e, Call call, TextReader&, std::string&) {
  if (auto trouble = ExecuteProgram(call.Args[0], call.Args[1], e.report, e.platform, e.journal)) {
    e.outcome.troubles.push_back(std::move(*trouble));
  }
  return TokenOutcome::kTaken;
}

// The cludges take every name they hold, in their place among the rows.
TokenOutcome CludgeValue(EngineContext& e, Call call, TextReader&, std::string& replacement) {
  // An unknown name must be passed on and not taken: this row is tried for every token that
  // reaches it, and the rows below would otherwise never see theirs.
  const auto value = LookupCludge(e.cludges, call.Name);
  if (!value) return TokenOutcome::kPassed;
  replacement = FormatCludgeValue(*value, call.Args[0], call.Args[1]);
  return TokenOutcome::kTaken;
}

TokenOutcome DiskSpace(EngineContext& e, Call, TextReader&, std::string&) {
  DiskSpaceInformationBand(e.platform.drives, SettingsOf(e).Digits_Divider, e.report);
  return TokenOutcome::kTaken;
}

// The band gets the template reader itself, as its own lines follow the token in the template; its
// row names the marker that ends them.
TokenOutcome NotifyList(EngineContext& e, Call, TextReader& template_file, std::string&) {
  NotifyListBand(template_file, e.inputs.config.NotifyList, e.inputs.day,
                 e.inputs.figures.day.CallsTime, e.inputs.today, e.notify, e.report,
                 e.inputs.nodelist);
  return TokenOutcome::kTaken;
}

TokenOutcome EmptyCalls(EngineContext& e, Call, TextReader& template_file, std::string&) {
  EmptyCallsBand(template_file, e.inputs.day, e.report);
  return TokenOutcome::kTaken;
}

TokenOutcome BusyGraph(EngineContext& e, Call, TextReader&, std::string&) {
  BusyGraphBand(e.inputs.day.BusyGraphSeconds, SettingsOf(e), e.report);
  return TokenOutcome::kTaken;
}

TokenOutcome SessionsList(EngineContext& e, Call, TextReader& template_file, std::string&) {
  SessionsListDetailBand(template_file, e.inputs.day, SettingsOf(e).Digits_Divider,
                         e.platform.console, e.report, e.inputs.nodelist);
  return TokenOutcome::kTaken;
}

TokenOutcome WeeklyOutcome(EngineContext& e, Call, TextReader&, std::string&) {
  WeeklyOutcomeBand(e.inputs.figures.week, e.inputs.today, e.report);
  return TokenOutcome::kTaken;
}

TokenOutcome Define(EngineContext& e, Call call, TextReader&, std::string&) {
  DefineCludge(e.cludges, call.Args[0], call.Args[1], call.Args[2], SettingsOf(e).Digits_Divider,
               e.journal);
  return TokenOutcome::kTaken;
}

// The included file runs on the same context, so cludges it defines and the report it opens stay
// in force after it. A @Break inside it still yields kTaken here, so the including file goes on.
TokenOutcome Include(EngineContext& e, Call call, TextReader&, std::string&) {
  // Before the rest of this line, with the same state.
  RunTemplate(e, call.Args[0]);
  return TokenOutcome::kTaken;
}

TokenOutcome If(EngineContext& e, Call call, TextReader& template_file, std::string&) {
  // The skip moves the reader that the interpretation itself uses, so reading resumes after the
  // line with the end marker. A true condition leaves the reader where it is.
  if (!Compare(e.cludges, call.Args[0], call.Args[1], e.journal)) SkipToEndIf(template_file);
  return TokenOutcome::kTaken;
}

// Ends just the template file that holds the token.
TokenOutcome Break(EngineContext&, Call, TextReader&, std::string&) {
  return TokenOutcome::kEndTemplate;
}

TokenOutcome WriteToConsole(EngineContext& e, Call call, TextReader&, std::string&) {
  e.platform.console.Write(call.Args[0]);
  return TokenOutcome::kEndTemplate;
}

using Form = DirectiveForm;

// The order of the rows is part of the language. A cludge named "@If" hides the directive, because
// the cludge row stands above it, while one named "@Signature" is never reached, the directive
// having taken the token first. One named "@EraseFile" answers only while Erase_Statistics is off.
// The form and end marker are not used in carrying out a token; they tell the checker what the
// handler does to the reading, so they have to change together with it.
constexpr std::array kDirectives = {
    Directive{"@Delay", nullptr, Delay},
    Directive{"@FileName", nullptr, FileName, Form::kNamesReport},
    Directive{"@OpenFile", nullptr, OpenFile, Form::kOpensReport},
    Directive{"@CloseFile", nullptr, CloseFile},
    Directive{"@EraseFile", &Settings::Erase_Statistics, EraseFile},
    Directive{"@TearLine", nullptr, TearLine},
    Directive{"@Header", nullptr, HeaderLines, Form::kHeader},
    Directive{"@Signature", nullptr, Signature},
    Directive{"@OutboundDynamicBand", nullptr, OutboundDynamic},
    Directive{"@PostStatistics", &Settings::Post_Statistics, Post, Form::kPosts},
    Directive{"@ExecuteProgram", nullptr, Execute, Form::kStarts},
    Directive{"", nullptr, CludgeValue},
    Directive{"@DiskSpaceInformationBand", nullptr, DiskSpace},
    Directive{"@NotifyListBand", nullptr, NotifyList, Form::kSection, kNotifyListEnd},
    Directive{"@EmptyCallsBand", nullptr, EmptyCalls, Form::kSection, kEmptyCallsEnd},
    Directive{"@BusyGraphBand", nullptr, BusyGraph},
    Directive{"@SessionsListDetailBand", nullptr, SessionsList, Form::kSection, kSessionsListEnd},
    Directive{"@WeeklyOutcomeBand", nullptr, WeeklyOutcome},
    Directive{"@Define", nullptr, Define, Form::kDefine},
    Directive{"@Include", nullptr, Include, Form::kInclude},
    Directive{"@If", nullptr, If, Form::kCondition, kEndIfMarker},
    Directive{"@Break", nullptr, Break, Form::kEndsFile},
    Directive{"@Write", nullptr, WriteToConsole, Form::kEndsFile},
};

}  // namespace

// The span points into a table of static lifetime, so it may be kept.
std::span<const Directive> Directives() { return kDirectives; }

bool CarryOutToken(EngineContext& engine, TextReader& template_file, const CludgeCall& call,
                   std::string& replacement) {
  const Settings& settings = SettingsOf(engine);
  for (const Directive& row : kDirectives) {
    // The row with the empty name is tried for whatever token gets this far; the others need an
    // exact match.
    if (!row.name.empty() && row.name != call.Name) continue;
    // A setting that is off makes the row invisible: the search goes on as if the name had not
    // matched.
    if (row.guard != nullptr && !(settings.*row.guard)) continue;
    switch (row.handler(engine, call, template_file, replacement)) {
      case TokenOutcome::kPassed:
        // This continues the loop over the rows, not the switch.
        continue;
      case TokenOutcome::kTaken:
        return false;
      case TokenOutcome::kEndTemplate:
        return true;
    }
  }
  // A token no row took does not end the template; unless a handler wrote to it, `replacement` is
  // still as the caller set it.
  return false;
}

}  // namespace qv
