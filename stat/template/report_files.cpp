// Report files, posting and external programs.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "common/messages.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/wildcard.h"
#include "stat/run/debug_log.h"
#include "stat/run/run.h"
#include "stat/template/directives.h"
#include "stat/template/engine.h"

namespace qv {

namespace {

constexpr int kPostMacroPasses = 6;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void ShowHintLine(Run& run, const std::string& text) {
  Console& console = run.platform.console;
  if (console.Page().column != 0) console.LineEnd();
  ShowHint(console, text);
  console.LineEnd();
}

std::string ErrorText(int error) {
  return "error " + IntToText(error) + ", " + SystemErrorText(error);
}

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

}  // namespace

void ToLatinLookalikes(std::string& line) {
  for (char& c : line) {
    if (c == '\x8D') c = 'H';
    if (c == '\xE0') c = 'p';
  }
}

void ReportFileTrouble(Run& run, const std::string& action, int error) {
  const std::string& name = run.engine.ReportFileName;
  ShowHintLine(
      run, "Cannot " + action + " report file " + Quoted(name) + " (" + ErrorText(error) + ").");
  DebugLog(run, "TemplateEngine: Cannot " + action + " ReportFile " + Quoted(name) + ", " +
                    ErrorText(error));
  run.engine.ReportFile.reset();
}

void NameReportFile(Run& run, int arg_count, const std::string& name) {
  if (arg_count == 0) FatalError(run.platform.console, "Invalid file name in template");
  // A report still open is finished first, so that none of its lines is lost.
  if (run.engine.ReportOpen) CloseReportFile(run);
  run.engine.ReportFileName = name;
  run.engine.LastPostFailed = false;
}

void OpenReportFile(Run& run) {
  EngineState& engine = run.engine;
  if (engine.ReportFileName.empty()) {
    FatalError(run.platform.console, "Unable to open unnamed file");
  }
  if (engine.ReportFile) {
    try {
      engine.ReportFile->Close();
    } catch (const IoFailure& failure) {
      ReportFileTrouble(run, "write", failure.error);
    }
    engine.ReportFile.reset();
  }
  engine.ReportTempName = engine.ReportFileName + ".$$$";
  auto file = run.platform.files.Create(engine.ReportTempName);
  engine.ReportOpen = true;
  DebugLog(run, "TemplateEngine: Opening ReportFile for write ...");
  if (file) {
    engine.ReportFile = std::make_unique<TextWriter>(std::move(*file));
  } else {
    ReportFileTrouble(run, "create", file.error());
  }
}

void CloseReportFile(Run& run) {
  EngineState& engine = run.engine;
  FileSystem& files = run.platform.files;
  const std::string temp = engine.ReportOpen ? engine.ReportTempName : std::string();
  if (engine.ReportOpen && engine.ReportFile) {
    try {
      if (!temp.empty()) engine.ReportFile->Sync();
      engine.ReportFile->Close();
      if (!temp.empty()) {
        if (const auto renamed = files.Rename(temp, engine.ReportFileName); !renamed) {
          ReportFileTrouble(run, "create", renamed.error());
        } else {
          const std::string folder = FolderOf(engine.ReportFileName);
          (void)files.SyncDirectory(folder.empty() ? "." : folder);
        }
      }
    } catch (const IoFailure& failure) {
      ReportFileTrouble(run, "write", failure.error);
    }
  }
  // What a failed write left is dropped; the report file keeps its old text.
  if (!temp.empty() && files.Size(temp)) (void)files.Erase(temp);
  engine.ReportFile.reset();
  engine.ReportTempName.clear();
  engine.ReportOpen = false;
  DebugLog(run, "TemplateEngine: Closing ReportFile ...");
}

void AbandonReport(Run& run) {
  EngineState& engine = run.engine;
  if (engine.ReportFile) {
    try {
      engine.ReportFile->Close();
    } catch (const IoFailure&) {
      // Dropped anyway.
    }
    engine.ReportFile.reset();
  }
  if (engine.ReportOpen && !engine.ReportTempName.empty()) {
    (void)run.platform.files.Erase(engine.ReportTempName);
  }
  engine.ReportTempName.clear();
  engine.ReportOpen = false;
}

void EraseReportFile(Run& run) {
  EngineState& engine = run.engine;
  if (engine.LastPostFailed) {
    // Erasing a report that never reached its area would lose it.
    ShowHintLine(run,
                 "Report file " + Quoted(engine.ReportFileName) + " is kept: it was not posted.");
    DebugLog(run, "TemplateEngine: Keeping ReportFile ...");
    return;
  }
  if (engine.ReportOpen) CloseReportFile(run);
  (void)run.platform.files.Erase(engine.ReportFileName);  // a missing file is no error
  DebugLog(run, "TemplateEngine: Erasing ReportFile ...");
}

std::string BuildPostCommand(const Run& run, const std::string& report_file_name,
                             const std::string& area, const std::string& subject) {
  const Settings& settings = run.settings;
  const std::string path = run.platform.processes.HostPath(settings.PostProgram_Directory);
  const std::string report = run.platform.processes.HostPath(report_file_name);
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

StartedProgram RunPostProgram(Run& run, const std::string& report_file_name,
                              const std::string& area, const std::string& subject) {
  const ProgramCommand command =
      SplitProgramCommand(BuildPostCommand(run, report_file_name, area, subject));
  StartedProgram started;
  started.program = run.platform.processes.HostPath(command.program);
  started.result = run.platform.processes.RunCommandLine(started.program, command.parameters,
                                                         run.platform.console);
  return started;
}

void PostStatistics(Run& run, const std::string& subject, const std::string& area) {
  DebugLog(run, "TemplateEngine: Posting statistics");
  const std::string& chosen_area =
      area.empty() || area == "#DefaultReportArea" ? run.settings.Report_Area : area;
  SaveScreen(run);
  const StartedProgram started =
      RunPostProgram(run, run.engine.ReportFileName, chosen_area, subject);
  RestoreScreen(run);
  const std::string trouble = ProgramTrouble(started);
  run.engine.LastPostFailed = !trouble.empty();
  if (trouble.empty()) return;
  // The run goes on, but a report that did not reach its area must not pass
  // unnoticed.
  const std::string text = "Posting program " + Quoted(started.program) + " " + trouble;
  ShowHintLine(run, text + ".");
  DebugLog(run, "TemplateEngine: " + text);
}

void ExecuteProgram(Run& run, const std::string& program, const std::string& parameters) {
  Processes& processes = run.platform.processes;
  SaveScreen(run);
  // Neither the exit status nor a failure to start is examined here; the
  // screen stays as the program left it.
  if (program == "#COMSPEC") {
    processes.RunInterpreter(parameters, run.platform.console);
  } else {
    processes.RunCommandLine(processes.HostPath(program), parameters, run.platform.console);
  }
}

}  // namespace qv
