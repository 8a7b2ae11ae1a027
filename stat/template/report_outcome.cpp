/*
 * Words the closing hint for each kind of trouble and tells whether a report was among the
 * troubles. A hint joins fixed text to the subject and detail stored when the trouble was
 * recorded, so the detail has to be phrased for its kind: in parentheses for a failed write, as a
 * clause of the sentence for a failed sync.
 */
#include "stat/template/report_outcome.h"

#include <algorithm>

namespace qv {

std::string TroubleHint(const ReportTrouble& trouble) {
  const std::string quoted = "\"" + trouble.subject + "\"";
  switch (trouble.kind) {
    case ReportTrouble::Kind::kNotWritten:
      return "Report " + quoted + " was not written (" + trouble.detail +
             "); the file keeps what it held.";
    case ReportTrouble::Kind::kNotPosted:
      return "Report " + quoted + " was not posted (" + trouble.detail +
             "); the file is kept to post by hand.";
    case ReportTrouble::Kind::kPostSkipped:
      return "Report " + quoted + " was not posted: it was not written whole.";
    case ReportTrouble::Kind::kProgramFailed:
      return "Program " + quoted + " " + trouble.detail + ".";
    case ReportTrouble::Kind::kNotSynced:
      return "Report " + quoted + " was written, but " + trouble.detail +
             ", so it is not posted; a run made again writes and posts it.";
    case ReportTrouble::Kind::kMayNotBePosted:
      return "Report " + quoted + " may not have reached " + trouble.detail +
             ": a run of the day that stopped had started its posting program, which did not "
             "report its end. The file is kept; look in the area, and post it with --repost "
             "if it is not there.";
    case ReportTrouble::Kind::kLineCut:
      return "Template " + quoted + ", " + trouble.detail + ".";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

// A cut template line counts too, as it cost a report its posting; with no troubles the answer is
// false.
bool ReportOutcome::ReportsFailed() const {
  return std::any_of(troubles.begin(), troubles.end(), [](const ReportTrouble& trouble) {
    return trouble.kind != ReportTrouble::Kind::kProgramFailed;
  });
}

}  // namespace qv
