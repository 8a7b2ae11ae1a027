// What the templates made of the day's reports, as the template engine
// returns it: the report files it wrote, and everything that went wrong with
// a report or a started program while the run went on.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct ReportTrouble {
  enum class Kind {
    kNotWritten,      // the report file could not be created or written
    kNotPosted,       // the posting program failed or could not be started
    kPostSkipped,     // a report that was not written is not posted
    kProgramFailed,   // a program of @ExecuteProgram failed or ran too long
    kNotSynced,       // renamed into place, but its folder could not be synced
    kMayNotBePosted,  // a run of the day that stopped had started its posting
    kLineCut,         // a template line cut at 255 characters lost a posting
  };
  Kind kind;
  std::string subject;  // the report file, or the program
  std::string detail;   // "ended with status 1", "cannot create it (error 21, ...)"
  bool operator==(const ReportTrouble&) const = default;
};

struct ReportOutcome {
  std::vector<std::string> reports;  // each report file made whole, in the order closed
  std::vector<ReportTrouble> troubles;
  bool Failed() const { return !troubles.empty(); }
  // Whether a report, not only a started program, went wrong.
  bool ReportsFailed() const;
  bool operator==(const ReportOutcome&) const = default;
};

// The closing hint of a trouble: it names the report or program, and says
// what became of the report file.
std::string TroubleHint(const ReportTrouble& trouble);

}  // namespace qv
