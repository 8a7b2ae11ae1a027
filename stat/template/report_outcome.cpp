/*
 * Turns a recorded trouble into the sentence that tells of it, with the wording chosen by its
 * kind.
 */
#include "stat/template/report_outcome.h"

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
  }
  // Reached only by a value outside the four kinds; without a default label, compilers can warn of
  // a kind that has no case.
  return "";
}

}  // namespace qv
