// Started programs: the posting of a report (@PostStatistics), whose screen
// is kept and shown again after it, and @ExecuteProgram, which leaves the
// screen as the program left it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/journal.h"
#include "platform/platform.h"
#include "platform/processes.h"
#include "stat/template/report_files.h"
#include "stat/template/report_outcome.h"

namespace qv {

// The day's postings across runs: those that runs of the day which stopped
// before their end had made (read at the first posting of this run), and
// this run's, each noted as it is handed to the posting program.
class DayPostings {
 public:
  DayPostings(FileSystem& files, const Date& today) : files_(files), today_(today) {}
  // True when a run of the day that stopped had made `posting` (each made
  // posting answers once).
  bool MadeBefore(const std::string& posting);
  // Notes `posting` and runs `start` the moment the note is in place;
  // throws IoFailure (and then starts nothing).
  void Note(const std::string& posting, const std::function<void()>& start);
  // Takes a posting that failed off the note again; throws IoFailure.
  void Withdraw(const std::string& posting);

 private:
  FileSystem& files_;
  const Date& today_;
  std::optional<std::vector<std::string>> before_;
};

// @PostStatistics(subject,area): posts the report last named, finished first
// when it is still open; a posting that fails is named in a hint, and the
// report is then kept by @EraseFile. A report this run could not finish
// writing is not posted: the file of its name is an older one. Nor is one
// that a run of the day which stopped had posted already.
// The posting's trouble is returned.
std::optional<ReportTrouble> PostStatistics(const std::string& subject, const std::string& area,
                                            const Settings& settings, ReportFiles& report,
                                            DayPostings& postings, Platform& platform,
                                            DebugJournal& journal);
// @ExecuteProgram(program,parameters); "#COMSPEC" is the command interpreter.
// While the report last named could not be written the program is not
// started, lest it copy or send an older report as the day's. A program that
// cannot be started, fails or runs past its bound is named in a hint and
// returned.
std::optional<ReportTrouble> ExecuteProgram(const std::string& program,
                                            const std::string& parameters,
                                            const ReportFiles& report, Platform& platform,
                                            DebugJournal& journal);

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
