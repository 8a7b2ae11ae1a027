#include "stat/template/cludges.h"

#include <array>
#include <cmath>
#include <limits>

#include "common/messages.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "stat/bands/tokens.h"

namespace qv {

namespace {

constexpr size_t kMaxOperands = 10;

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

double OperandValue(const CludgeTable& table, const std::string& operand) {
  if (auto value = LookupCludge(table, operand)) return TextToReal(CleanToken(*value));
  return TextToReal(operand);
}

// Left to right, without precedence. A division by zero or a step that
// leaves the range of the real type has no sound result, so the whole
// expression is then worth 0.
double Evaluate(const CludgeTable& table, const std::string& expression) {
  std::array<std::string, kMaxOperands> operands;
  std::array<char, kMaxOperands - 1> operators{};
  size_t count = 1;
  for (const char c : expression) {
    if (IsOperator(c)) {
      if (count == kMaxOperands) break;  // the list holds ten operands
      operators[count - 1] = c;
      ++count;
    } else {
      operands[count - 1] += c;
    }
  }

  double accumulator = OperandValue(table, operands[0]);
  for (size_t i = 1; i < count; ++i) {
    const double operand = OperandValue(table, operands[i]);
    switch (operators[i - 1]) {
      case '+':
        accumulator += operand;
        break;
      case '-':
        accumulator -= operand;
        break;
      case '*':
        accumulator *= operand;
        break;
      default:
        if (operand == 0) return 0;
        accumulator /= operand;
        break;
    }
    if (!std::isfinite(accumulator)) return 0;
  }
  return accumulator;
}

// Rounded to the even neighbour; a value beyond 32 bits gives 0 rather than a
// clipped figure that would look real.
int32_t ToInteger(double value) {
  const double rounded = std::nearbyint(value);
  if (rounded > std::numeric_limits<int32_t>::max() ||
      rounded < std::numeric_limits<int32_t>::min()) {
    return 0;
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace

void SetValue(CludgeTable& table, std::string_view name, std::string_view value,
              DebugJournal& journal) {
  auto& entries = table.Entries;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (!entries[k].Name.empty()) continue;
    entries[k].Name = Cut(name, kCludgeTextWidth);
    entries[k].Value = Cut(value, kCludgeTextWidth);
    journal.Note("SetValue: Cludge \"" + std::string(name) + "\" [" + IntToText(k + 1) +
                 "] defined with value=\"" + std::string(value) + "\"");
    return;
  }
  throw StopError("No enough free buffers (contact author).");
}

std::optional<std::string> LookupCludge(const CludgeTable& table, std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const Cludge& entry : table.Entries) {
    if (entry.Name == name) return entry.Value;
  }
  return std::nullopt;
}

void DefineCludge(CludgeTable& table, const std::string& name, const std::string& expression,
                  const std::string& type, std::string_view digits_divider, DebugJournal& journal) {
  if (type == "#AsString") {
    SetValue(table, name, expression, journal);
    return;
  }
  // '*' survives the cleaning here, or a product would read as one number.
  const std::string cleaned = CleanExpression(expression);
  const double value = Evaluate(table, cleaned);
  std::string text;
  if (type == "#AsInteger") {
    text = IntToText(ToInteger(value));
  } else if (type == "#AsSeparatedInteger") {
    text = GroupDigits(IntToText(ToInteger(value)), digits_divider);
  } else {
    text = RealToText(value);
  }
  journal.Note("DefineCludge: User's cludge \"" + name + "\" defined as " + cleaned);
  SetValue(table, name, text, journal);
}

std::string FormatCludgeValue(std::string_view value, std::string_view width_arg,
                              std::string_view align_arg) {
  const int32_t width = width_arg.empty() ? 0 : TextToInt(width_arg);
  std::string field;
  // The letter names the side that gets the blanks.
  if (align_arg == "l") {
    field = PadText(value, Low16(width), 1);
  } else if (align_arg == "c") {
    field = CentreText(value, width);
  } else {
    field = PadText(value, Low16(width), 0);
  }
  return Cut(field, kMaxText);
}

}  // namespace qv
