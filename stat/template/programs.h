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
#include "stat/archive/statistics.h"
#include "stat/template/report_files.h"
#include "stat/template/report_outcome.h"

namespace qv {

// The day's postings across runs: those that runs of the day which stopped
// before their end had made (read at the first posting of this run), and
// this run's, each noted as it is handed to the posting program.
class DayPostings {
 public:
  // `repost`: a posting that a run which stopped had started, without its
  // program seen to end, is made again.
  DayPostings(FileSystem& files, const Date& today, bool repost = false)
      : files_(files), today_(today), repost_(repost) {}
  enum class Before {
    kNone,     // no run of the day that stopped made it
    kPosted,   // its program ended well
    kStarted,  // its program was started, or about to be, when that run stopped
  };
  // What a run of the day that stopped had made of `posting` (each noted
  // posting answers once).
  Before MadeBefore(const std::string& posting);
  bool Repost() const { return repost_; }
  // Notes `posting` as started and runs `start` the moment the note is in
  // place; throws IoFailure (and then starts nothing).
  void Note(const std::string& posting, const std::function<void()>& start);
  // Notes that the posting's program ended well; throws IoFailure.
  void Done(const std::string& posting);
  // Takes a posting that failed off the note again; throws IoFailure.
  void Withdraw(const std::string& posting);

 private:
  FileSystem& files_;
  const Date& today_;
  bool repost_;
  std::optional<std::vector<NotedPosting>> before_;
};

// @PostStatistics(subject,area): posts the report last named, finished first
// when it is still open; a posting that fails is named in a hint, and the
// report is then kept by @EraseFile. A report this run could not finish
// writing is not posted: the file of its name is an older one. Nor is one
// that a run of the day which stopped had posted already; one whose posting
// such a run had started without seeing its program end is kept and named
// as one that may not have reached its area, unless DayPostings reposts.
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
