// The directives behind the interpreter's token rows: report files, posting
// and external programs, and the shared pieces of line handling.
#pragma once

#include <string>
#include <vector>

#include "platform/processes.h"

namespace qv {

struct Run;

// Code page 866 EN and ER become the Latin H and p they look like, as on
// every template and header line (never in band output).
void ToLatinLookalikes(std::string& line);

// A report file that cannot be created or written: a hint and a debug line
// name it, and the rest of its text is dropped.
void ReportFileTrouble(Run& run, const std::string& action, int error);

// @FileName(name): with no argument the run stops.
void NameReportFile(Run& run, int arg_count, const std::string& name);
void OpenReportFile(Run& run);
void CloseReportFile(Run& run);
// @EraseFile(): only when Erase_Statistics is on; a report whose posting
// failed is kept.
void EraseReportFile(Run& run);

// @PostStatistics(subject,area): only when Post_Statistics is on.
void PostStatistics(Run& run, const std::string& subject, const std::string& area);
// A program as it was started, and how it went.
struct StartedProgram {
  std::string program;
  ProgramResult result;
};
// Builds the posting command from PostProgram_Template and runs it.
StartedProgram RunPostProgram(Run& run, const std::string& report_file_name,
                              const std::string& area, const std::string& subject);
// PostProgram_Template with its macros filled in.
std::string BuildPostCommand(const Run& run, const std::string& report_file_name,
                             const std::string& area, const std::string& subject);
// @ExecuteProgram(program,parameters).
void ExecuteProgram(Run& run, const std::string& program, const std::string& parameters);

// A command line cut into its program and its parameter text: at the first
// blank, or after the closing quote when it begins with a double quote.
struct ProgramCommand {
  std::string program;
  std::string parameters;
};
ProgramCommand SplitProgramCommand(const std::string& command);

}  // namespace qv
