#include "stat/template/programs.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "common/text.h"
#include "stat/archive/statistics.h"
#include "stat/template/engine.h"

namespace qv {

namespace {

constexpr int kPostMacroPasses = 6;

// What went wrong with a started program, or "" when it ran and ended well.
std::string ProgramTrouble(const StartedProgram& started) {
  if (!started.result.started) {
    return "could not be started (" + ErrorText(started.result.start_error) + ")";
  }
  if (started.result.timed_out) return "ran past its time bound and was stopped";
  if (started.result.exit_status != 0) {
    return "ended with status " + IntToText(started.result.exit_status);
  }
  return "";
}

// Runs `start` with the screen kept: when it is done, a shot of what the
// program left is journaled and the kept screen shown again.
template <typename Start>
auto WithScreenKept(Console& console, DebugJournal& journal, Start start) {
  const TextPage kept = console.Page();
  auto result = start();
  journal.Shot(console.Page());
  console.RestorePage(kept);
  return result;
}

}  // namespace

DayPostings::Before DayPostings::MadeBefore(const std::string& posting) {
  if (!before_) before_ = PostingsOfUnfinishedRuns(files_, today_);
  const auto made = std::find_if(before_->begin(), before_->end(), [&](const NotedPosting& noted) {
    return noted.posting == posting;
  });
  if (made == before_->end()) return Before::kNone;
  const Before found = made->done ? Before::kPosted : Before::kStarted;
  before_->erase(made);
  return found;
}

void DayPostings::Note(const std::string& posting, const std::function<void()>& start) {
  if (!before_) before_ = PostingsOfUnfinishedRuns(files_, today_);
  NotePosting(files_, today_, posting, start);
}

void DayPostings::Done(const std::string& posting) { NotePostingDone(files_, today_, posting); }

void DayPostings::Withdraw(const std::string& posting) { WithdrawPosting(files_, today_, posting); }

std::string BuildPostCommand(const Settings& settings, const Processes& processes,
                             const std::string& report_file_name, const std::string& area,
                             const std::string& subject) {
  const std::string path = processes.HostPath(settings.PostProgram_Directory);
  const std::string report = processes.HostPath(report_file_name);
  const std::array<std::pair<std::string_view, const std::string*>, 6> macros = {{
      {"@Path", &path},
      {"@ReportFileName", &report},
      {"@Area", &area},
      {"@From", &settings.From_Field},
      {"@To", &settings.To_Field},
      {"@Subject", &subject},
  }};
  std::string command = settings.PostProgram_Template;
  for (int pass = 0; pass < kPostMacroPasses; ++pass) {
    for (const auto& [macro, value] : macros) {
      const size_t at = command.find(macro);
      if (at == std::string::npos) continue;
      command.replace(at, macro.size(), *value);
      command = Cut(command, kMaxText);
    }
  }
  return command;
}

ProgramCommand SplitProgramCommand(const std::string& command) {
  ProgramCommand split;
  if (!command.empty() && command[0] == '"') {
    // A quoted program path may hold blanks.
    const size_t close = command.find('"', 1);
    if (close == std::string::npos) {
      split.program = command.substr(1);
      return split;
    }
    split.program = command.substr(1, close - 1);
    size_t rest = close + 1;
    if (rest < command.size() && command[rest] == ' ') ++rest;
    split.parameters = command.substr(rest);
    return split;
  }
  const size_t blank = command.find(' ');
  if (blank == std::string::npos) {
    split.program = command;
    return split;
  }
  split.program = command.substr(0, blank);
  split.parameters = command.substr(blank + 1);
  return split;
}

StartedProgram RunPostProgram(const Settings& settings, Platform& platform,
                              const std::string& report_file_name, const std::string& area,
                              const std::string& subject) {
  Processes& processes = platform.processes;
  const ProgramCommand command =
      SplitProgramCommand(BuildPostCommand(settings, processes, report_file_name, area, subject));
  StartedProgram started;
  started.program = processes.HostPath(command.program);
  started.result = processes.RunCommandLine(started.program, command.parameters, platform.console);
  return started;
}

std::optional<ReportTrouble> PostStatistics(const std::string& subject, const std::string& area,
                                            const Settings& settings, ReportFiles& report,
                                            DayPostings& postings, Platform& platform,
                                            DebugJournal& journal) {
  journal.Note(kNotePosting);
  // Posted while it is open, the report would be the one of the day before.
  if (report.IsOpen()) report.Close();
  if (report.NotWritten()) {
    const std::string text =
        "Report file " + Quoted(report.FileName()) + " was not written, so it is not posted";
    report.SetPostFailed(true);
    // A report whose folder could not be synced has its trouble named already.
    if (report.NotDurable()) return std::nullopt;
    ShowHintLine(platform.console, text + ".");
    journal.Note("TemplateEngine: " + text);
    return ReportTrouble{ReportTrouble::Kind::kPostSkipped, report.FileName(), ""};
  }
  const std::string& chosen_area =
      area.empty() || area == "#DefaultReportArea" ? settings.Report_Area : area;
  // A run killed or stopped after its posting ended would post it again.
  const std::string posting = report.FileName() + " to " + chosen_area + ": " + subject;
  const DayPostings::Before before = postings.MadeBefore(posting);
  if (before == DayPostings::Before::kPosted) {
    const std::string text = "Report file " + Quoted(report.FileName()) + " was posted to " +
                             chosen_area +
                             " by a run of the day that did not finish; not posted again";
    ShowHintLine(platform.console, text + ".", HintKind::kInformation);
    journal.Note("TemplateEngine: " + text);
    report.SetPostFailed(false);
    return std::nullopt;
  }
  if (before == DayPostings::Before::kStarted && !postings.Repost()) {
    // Posted again, it could reach the area twice; taken for posted, perhaps
    // never. The operator, who can look in the area, decides.
    const std::string text = "Report file " + Quoted(report.FileName()) +
                             " was handed to the posting program by a run of the day that " +
                             "stopped before the program's end was noted; not posted again";
    ShowHintLine(platform.console, text + ".");
    journal.Note("TemplateEngine: " + text);
    report.SetPostFailed(true);
    return ReportTrouble{ReportTrouble::Kind::kMayNotBePosted, report.FileName(), chosen_area};
  }
  if (before == DayPostings::Before::kStarted) {
    const std::string text = "Report file " + Quoted(report.FileName()) +
                             " is posted again (--repost): a run of the day that stopped had " +
                             "started its posting";
    ShowHintLine(platform.console, text + ".");
    journal.Note("TemplateEngine: " + text);
  }
  // Noted before the program starts, and started the moment the note is in
  // place: a run killed from then on has handed the report over (the program
  // runs on in a session of its own), and the run made again leaves it.
  StartedProgram started;
  bool ran = false;
  try {
    postings.Note(posting, [&] {
      ran = true;
      started = WithScreenKept(platform.console, journal, [&] {
        return RunPostProgram(settings, platform, report.FileName(), chosen_area, subject);
      });
    });
  } catch (const IoFailure&) {
    // The note's folder sync after the program failed: the run stops, but
    // the note tells what became of the posting, as far as it can be written.
    if (ran) {
      try {
        if (ProgramTrouble(started).empty()) {
          postings.Done(posting);
        } else {
          postings.Withdraw(posting);
        }
      } catch (const IoFailure&) {
        // The first failure is the one the run names.
      }
    }
    throw;
  }
  const std::string trouble = ProgramTrouble(started);
  report.SetPostFailed(!trouble.empty());
  if (trouble.empty()) {
    postings.Done(posting);
    return std::nullopt;
  }
  // The run goes on, but a report that did not reach its area must not pass
  // unnoticed, and a run made again posts it.
  const std::string text = "Posting program " + Quoted(started.program) + " " + trouble;
  ShowHintLine(platform.console, text + ".");
  journal.Note("TemplateEngine: " + text);
  postings.Withdraw(posting);
  return ReportTrouble{ReportTrouble::Kind::kNotPosted, report.FileName(),
                       "posting program " + Quoted(started.program) + " " + trouble};
}

std::string ExecutedProgramPath(const std::string& program, Processes& processes) {
  return program == "#COMSPEC" ? processes.Interpreter() : processes.HostPath(program);
}

std::optional<ReportTrouble> ExecuteProgram(const std::string& program,
                                            const std::string& parameters,
                                            const ReportFiles& report, Platform& platform,
                                            DebugJournal& journal) {
  if (report.NotWritten()) {
    const std::string command = parameters.empty() ? program : program + " " + parameters;
    const std::string text = "Program " + Quoted(command) + " is not started: report file " +
                             Quoted(report.FileName()) + " was not written";
    ShowHintLine(platform.console, text + ".");
    journal.Note("TemplateEngine: " + text);
    return std::nullopt;  // the report's own trouble names the failure
  }
  Processes& processes = platform.processes;
  // The screen stays as the program left it; a failure is named after it.
  StartedProgram started;
  started.program = ExecutedProgramPath(program, processes);
  started.result = program == "#COMSPEC"
                       ? processes.RunInterpreter(parameters, platform.console)
                       : processes.RunCommandLine(started.program, parameters, platform.console);
  const std::string trouble = ProgramTrouble(started);
  if (trouble.empty()) return std::nullopt;
  ShowHintLine(platform.console, "Program " + Quoted(started.program) + " " + trouble + ".");
  return ReportTrouble{ReportTrouble::Kind::kProgramFailed, started.program, trouble};
}

}  // namespace qv
