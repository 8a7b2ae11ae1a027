// Started programs: the posting of a report (@PostStatistics), whose screen
// is kept and shown again after it, and @ExecuteProgram, which leaves the
// screen as the program left it.
#pragma once

#include <optional>
#include <string>

#include "common/config.h"
#include "common/journal.h"
#include "platform/platform.h"
#include "platform/processes.h"
#include "stat/template/report_files.h"
#include "stat/template/report_outcome.h"

namespace qv {

// @PostStatistics(subject,area): posts the report last named; a posting that
// fails is named in a hint and returned, and the report is then kept by
// @EraseFile. A report that was not written whole is not posted.
std::optional<ReportTrouble> PostStatistics(const std::string& subject, const std::string& area,
                                            const Settings& settings, ReportFiles& report,
                                            Platform& platform, DebugJournal& journal);
// @ExecuteProgram(program,parameters); "#COMSPEC" is the command interpreter.
// A program that cannot be started, fails or runs past its bound is named in
// a hint and returned.
std::optional<ReportTrouble> ExecuteProgram(const std::string& program,
                                            const std::string& parameters, Platform& platform);

// The path of the program @ExecuteProgram(program,...) starts: "#COMSPEC" is
// the command interpreter of COMSPEC, else the host's own.
std::string ExecutedProgramPath(const std::string& program, Processes& processes);

// A program as it was started, and how it went.
struct StartedProgram {
  std::string program;
  ProgramResult result;
};
// Builds the posting command from PostProgram_Template and runs it.
StartedProgram RunPostProgram(const Settings& settings, Platform& platform,
                              const std::string& report_file_name, const std::string& area,
                              const std::string& subject);
// PostProgram_Template with its macros filled in.
std::string BuildPostCommand(const Settings& settings, const Processes& processes,
                             const std::string& report_file_name, const std::string& area,
                             const std::string& subject);

// A command line cut into its program and its parameter text: at the first
// blank, or after the closing quote when it begins with a double quote.
struct ProgramCommand {
  std::string program;
  std::string parameters;
};
ProgramCommand SplitProgramCommand(const std::string& command);

}  // namespace qv
