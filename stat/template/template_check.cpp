/*
 * Walks a template and the templates it includes in reading order and collects findings for what
 * the run would drop, cut or stop at. CheckTemplates starts at the main template; each line is
 * split into tokens, each token is looked up in the directive table, and an include enters the
 * same walk one level deeper. Known cludges, table entries taken and the report and header flags
 * last across all files, so a token's verdict depends on what was read before it. The next line to
 * read and the reach of an @If belong to one file.
 */
#include "stat/template/template_check.h"

#include <algorithm>
#include <memory>
#include <set>

#include "common/messages.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/memory_file.h"
#include "platform/text_charset.h"
#include "stat/bands/band_section.h"
#include "stat/bands/tokens.h"
#include "stat/template/cludges.h"
#include "stat/template/directives.h"
#include "stat/template/engine.h"
#include "stat/template/header.h"
#include "stat/template/programs.h"
#include "stat/template/standard_cludges.h"

namespace qv {

namespace {

const Directive* DirectiveNamed(std::string_view name) {
  for (const Directive& row : Directives()) {
    // A row without a name is passed over, so it can't match a token.
    if (!row.name.empty() && row.name == name) return &row;
  }
  return nullptr;
}

// A token that names an end marker ("@/If()") is read past by the run.
bool IsEndMarker(std::string_view name) {
  for (const Directive& row : Directives()) {
    // The marker is cut before its '(' because a parsed name stops there: "@/If()" compares as
    // "@/If". A marker without '(' is compared whole, since find then gives npos.
    if (!row.end_marker.empty() && row.end_marker.substr(0, row.end_marker.find('(')) == name) {
      return true;
    }
  }
  return false;
}

class TemplateWalk {
 public:
  TemplateWalk(Platform& platform, const Settings& settings)
      : platform_(platform), settings_(settings) {
    // Standard cludges are known from the start and take up entries of the same table that @Define
    // fills.
    for (const std::string_view name : StandardCludgeNames()) known_.insert(std::string(name));
    entries_ = known_.size();
  }

  // Reads one template file; `depth` counts the files open at once before it.
  void File(const std::string& name, int depth, const std::string& from, int from_line,
            const std::string& how) {
    CheckedText text = ReadCheckedText(platform_.files, name);
    Take(text.findings);
    if (text.error != 0) {
      // An included file that is not there adds no lines; one that is there
      // but cannot be read stops the run, as the main template does.
      result_.findings.push_back(
          Error(from, from_line,
                how + ": the file cannot be read (" + ErrorText(text.error) +
                    (depth == 0               ? "); the run stops"
                     : IsNotFound(text.error) ? "); it adds no lines"
                                              : "); the run stops with a run-time error")));
      return;
    }
    // A file included twice is listed once but walked each time, as the state it meets may differ.
    if (std::find(result_.files.begin(), result_.files.end(), name) == result_.files.end()) {
      result_.files.push_back(name);
    }
    Lines(name, text.lines, depth);
  }

  // Moves the findings out, so call it once, after the walk.
  TemplateCheck Result() { return std::move(result_); }

 private:
  void Add(Finding finding) { result_.findings.push_back(std::move(finding)); }
  void Take(const Findings& findings) {
    result_.findings.insert(result_.findings.end(), findings.begin(), findings.end());
  }

  // The run cuts each line it reads at 255 characters.
  void CheckLength(const std::string& file, size_t index, const std::string& line) {
    if (auto finding = LongLine(file, index, line)) Add(std::move(*finding));
  }

  // Tokens are handled left to right. A band token moves `next` past its section, yet the rest of
  // its own line is still read first.
  void Lines(const std::string& file, const std::vector<std::string>& lines, int depth) {
    size_t if_end = 0;  // lines before it lie in an @If's reach
    for (size_t i = 0; i < lines.size();) {
      // Tokens are sought in the cut line only, while the length check below needs the whole one.
      const std::string line = Cut(lines[i], kMaxText);
      // Skipped before the length check, so a long comment line gives no finding.
      if (line.rfind("//", 0) == 0) {
        ++i;
        continue;
      }
      CheckLength(file, i, lines[i]);
      size_t next = i + 1;
      bool ends = false;
      for (size_t p = 0; p < line.size() && !ends;) {
        if (line[p] != '@') {
          ++p;
          continue;
        }
        const std::optional<CludgeCall> call = ParseCludgeCall(line, p);
        if (!call) break;  // no ')' follows: the rest of the line is text
        // Token gets copies of `next` and `if_end` and may move both; they are copied back below
        // for the following token and line.
        const Place place{file, i, lines, next, if_end, depth};
        ends = Token(*call, line.substr(p, call->Length), place);
        next = place.next;
        if_end = place.if_end;
        // Steps over the whole token, so an '@' among its arguments starts no token: "@If(@Day>0)"
        // moves p by 11.
        p += call->Length;
      }
      // Ends this file only; a template that included it goes on after its include token.
      if (ends) return;
      i = next;
    }
  }

  struct Place {
    const std::string& file;
    size_t index;
    const std::vector<std::string>& lines;
    mutable size_t next;    // the next line the run reads
    mutable size_t if_end;  // lines before it lie in an @If's reach
    int depth;
    int Line() const { return static_cast<int>(index + 1); }
  };

  // The line that holds `marker`, from the next line on; npos when none.
  static size_t FindMarker(const Place& at, std::string_view marker) {
    // The search starts at the next line to read, so a marker on the token's own line is not
    // found. The first line holding the marker anywhere counts.
    for (size_t j = at.next; j < at.lines.size(); ++j) {
      if (Cut(at.lines[j], kMaxText).find(marker) != std::string::npos) return j;
    }
    return std::string::npos;
  }

  // True when the token ends the template file.
  bool Token(const CludgeCall& call, const std::string& token, const Place& at) {
    const Directive* row = DirectiveNamed(call.Name);
    if (row == nullptr) {
      // An end marker has no row name of its own, so it is let through here without a finding.
      if (known_.count(call.Name) == 0 && !IsEndMarker(call.Name)) {
        Add(Error(at.file, at.Line(),
                  token + " is neither a directive, a standard cludge nor a cludge of an " +
                      "earlier @Define; the run drops it"));
      }
      return false;
    }
    switch (row->form) {
      case DirectiveForm::kPlain:
        return false;
      case DirectiveForm::kSection: {
        const size_t end = FindMarker(at, row->end_marker);
        const size_t last = end == std::string::npos ? at.lines.size() : end;
        // The walk jumps over the section, so its lines get their length check here. Their columns
        // never reach Token.
        for (size_t j = at.next; j < last; ++j) CheckLength(at.file, j, at.lines[j]);
        if (end == std::string::npos) {
          Add(Error(at.file, at.Line(),
                    std::string(row->name) + "() has no " + std::string(row->end_marker) +
                        " line after it; the band takes the rest of the file"));
        } else if (end - at.next > kBandLineSlots) {
          Add(Note(at.file, at.Line(),
                   std::string(row->name) + "() holds " +
                       IntToText(static_cast<int64_t>(end - at.next)) + " lines; the band uses " +
                       "only the first " + IntToText(kBandLineSlots)));
        }
        at.next = end == std::string::npos ? at.lines.size() : end + 1;
        return false;
      }
      case DirectiveForm::kCondition: {
        // The condition is not evaluated and `next` stays put, so the lines up to the marker are
        // walked as if it held.
        const size_t end = FindMarker(at, row->end_marker);
        if (end == std::string::npos) {
          Add(Error(at.file, at.Line(),
                    token + " has no " + std::string(row->end_marker) +
                        " line after it; when it is false, the run skips the rest of the file"));
          at.if_end = at.lines.size();
        } else {
          // The marker's line counts as within reach; max keeps a longer reach set by an earlier
          // @If.
          at.if_end = std::max(at.if_end, end + 1);
        }
        return false;
      }
      case DirectiveForm::kDefine:
        // Done before the table check, so later uses of the name are not reported as well.
        // Defining a name again adds nothing here but still takes an entry below.
        if (!call.Args[0].empty()) known_.insert(Cut(call.Args[0], kCludgeTextWidth));
        // Every @Define needs a free entry of the run's table, but one
        // without a name leaves it free: the entry keeps its empty name.
        if (entries_ == kCludgeEntries) {
          Add(Error(at.file, at.Line(),
                    token + " needs a cludge entry more than the " + IntToText(kCludgeEntries) +
                        " there are; the run stops"));
          // Going from 100 to 101 makes both tests false for each later @Define.
          ++entries_;  // named once: the run stops there
        } else if (entries_ < kCludgeEntries && !call.Args[0].empty()) {
          ++entries_;
        }
        return false;
      case DirectiveForm::kInclude:
        // The main template has depth 0, so with a limit of 16 an include at depth 15 is refused.
        // This also ends the recursion of a template that includes itself.
        if (at.depth + 1 >= kMaxTemplateNesting) {
          Add(Error(at.file, at.Line(),
                    token + ": more than " + IntToText(kMaxTemplateNesting) +
                        " templates nested; the run stops"));
          return false;
        }
        File(call.Args[0], at.depth + 1, at.file, at.Line(), token);
        return false;
      case DirectiveForm::kEndsFile:
        // Within an @If's reach the run may go past it.
        return at.index >= at.if_end;
      case DirectiveForm::kNamesReport:
        if (call.ArgCount == 0) {
          Add(Error(at.file, at.Line(), token + " names no file; the run stops"));
        }
        // Set even when the name is missing, so a later @OpenFile isn't reported for the same
        // mistake.
        named_ = true;
        return false;
      case DirectiveForm::kOpensReport:
        if (!named_) {
          Add(Error(at.file, at.Line(), token + " comes before any @FileName; the run stops"));
        }
        return false;
      case DirectiveForm::kHeader:
        // Only the first @Header() reads the file, so its findings come once.
        if (!header_read_) {
          header_read_ = true;
          Header(at, token);
        }
        return false;
      case DirectiveForm::kPosts:
        // A row without a guard always posts; otherwise the guard points to the setting that
        // decides. Nothing turns `posts` off again.
        if (row->guard == nullptr || settings_.*(row->guard)) result_.posts = true;
        return false;
      case DirectiveForm::kBandLanguage:
        if (!BandLanguageNamed(call.Args[0])) {
          Add(Error(at.file, at.Line(),
                    token + " names no band language (English or Russian); the bands keep " +
                        "the language they had"));
        }
        return false;
      case DirectiveForm::kStarts: {
        const std::string program = ExecutedProgramPath(call.Args[0], platform_.processes);
        // A nonzero result is the system error, which goes into the finding.
        if (const int error = platform_.processes.CanStart(program)) {
          Add(Error(at.file, at.Line(),
                    token + ": the program " + Quoted(program) + " cannot be started (" +
                        ErrorText(error) + ")"));
        }
        return false;
      }
    }
    return false;
  }

  void Header(const Place& at, const std::string& token) {
    const CheckedText text = ReadCheckedText(platform_.files, kHeaderFile);
    Take(text.findings);
    if (text.error != 0) {
      Add(Error(at.file, at.Line(),
                token + ": " + Quoted(kHeaderFile) + " cannot be read (" + ErrorText(text.error) +
                    (IsNotFound(text.error) ? "); the header has no lines"
                                            : "); the run stops with a run-time error")));
      return;
    }
    result_.files.push_back(kHeaderFile);
    // Header lines are checked for length only; their tokens are not followed.
    Take(LongLines(kHeaderFile, text.lines));
  }

  // Both references must outlive the walk.
  Platform& platform_;
  const Settings& settings_;
  std::set<std::string> known_;  // the cludges a token may name by now
  size_t entries_ = 0;           // the cludge table's entries taken by now
  bool named_ = false;           // a @FileName came
  bool header_read_ = false;
  TemplateCheck result_;
};

}  // namespace

TemplateCheck CheckTemplates(Platform& platform, const Settings& settings,
                             const std::string& origin_file, int origin_line) {
  TemplateWalk walk(platform, settings);
  // Depth 0 selects the wording for a main template that can't be read, and the origin makes that
  // finding point at the setting.
  walk.File(settings.Template_FileName, 0, origin_file, origin_line,
            "Template_FileName " + Quoted(settings.Template_FileName));
  return walk.Result();
}

}  // namespace qv
