/*
 * Decides whether an @If holds and moves the template past the block when it does not. The
 * comparison splits the expression, replaces operands that name cludges by their values and
 * compares numbers or texts; an operator or type it does not know gives false. The skip reads from
 * the interpreter's own reader, so interpretation resumes on the line after the marker.
 */
#include "stat/template/conditions.h"

#include "common/text.h"
#include "platform/text_reader.h"

namespace qv {

namespace {

bool IsComparison(char c) { return c == '<' || c == '>' || c == '='; }

// A name that is not in the table stays as its own text, so "@X=@X" holds as #AsString even when
// @X is undefined.
std::string Resolve(const CludgeTable& cludges, const std::string& operand) {
  if (!operand.empty() && operand[0] == '@') {
    if (auto value = LookupCludge(cludges, operand)) return *value;
  }
  return operand;
}

}  // namespace

bool Compare(const CludgeTable& cludges, const std::string& expression, const std::string& type,
             DebugJournal& journal) {
  std::string left;
  std::string op;
  std::string right;
  // Once an operator character is seen, other text goes to the right side: "3>2=1" is read as 3 >=
  // 21.
  for (const char c : expression) {
    if (IsComparison(c)) {
      op += c;
    } else {
      (op.empty() ? left : right) += c;
    }
  }
  left = Resolve(cludges, left);
  right = Resolve(cludges, right);

  if (type.empty() || type == "#AsNumeric") {
    const std::string a = CleanToken(left);
    const std::string b = CleanToken(right);
    journal.Note("Compare: \"" + a + "\" and \"" + b + "\" are compared.");
    const double x = TextToReal(a);
    const double y = TextToReal(b);
    if (op == ">") return x > y;
    if (op == "<") return x < y;
    if (op == "=") return x == y;
    if (op == ">=") return x >= y;
    if (op == "<=") return x <= y;
    if (op == "<>") return x != y;
    return false;  // an operator that means nothing holds for nothing
  }
  if (type == "#AsString") {
    if (op == "=") return left == right;
    if (op == "<>") return left != right;
  }
  return false;
}

void SkipToEndIf(TextReader& template_file) {
  std::string line;
  while (template_file.ReadLine(line)) {
    if (line.find(kEndIfMarker) != std::string::npos) return;
  }
}

}  // namespace qv
