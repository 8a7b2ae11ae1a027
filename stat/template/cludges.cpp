// The cludge table, @Define and digit grouping.
#include <array>
#include <cmath>
#include <limits>

#include "common/messages.h"
#include "common/text.h"
#include "stat/run/debug_log.h"
#include "stat/run/run.h"
#include "stat/template/engine.h"

namespace qv {

namespace {

constexpr size_t kMaxOperands = 10;

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

double OperandValue(const Run& run, const std::string& operand) {
  if (auto value = LookupCludge(run, operand)) return TextToReal(CleanToken(*value));
  return TextToReal(operand);
}

// Left to right, without precedence. A division by zero or a step that
// leaves the range of the real type has no sound result, so the whole
// expression is then worth 0.
double Evaluate(const Run& run, const std::string& expression) {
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

  double accumulator = OperandValue(run, operands[0]);
  for (size_t i = 1; i < count; ++i) {
    const double operand = OperandValue(run, operands[i]);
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

void ClearCludgeTable(Run& run) {
  for (Cludge& entry : run.engine.Cludges.Entries) {
    entry.Name.clear();
    entry.Value.clear();
  }
}

void SetValue(Run& run, std::string_view name, std::string_view value) {
  auto& entries = run.engine.Cludges.Entries;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (!entries[k].Name.empty()) continue;
    entries[k].Name = Cut(name, kCludgeTextWidth);
    entries[k].Value = Cut(value, kCludgeTextWidth);
    DebugLog(run, "SetValue: Cludge \"" + std::string(name) + "\" [" + IntToText(k + 1) +
                      "] defined with value=\"" + std::string(value) + "\"");
    return;
  }
  FatalError(run.platform.console, "No enough free buffers (contact author).");
}

std::optional<std::string> LookupCludge(const Run& run, std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const Cludge& entry : run.engine.Cludges.Entries) {
    if (entry.Name == name) return entry.Value;
  }
  return std::nullopt;
}

void DefineCludge(Run& run, const std::string& name, const std::string& expression,
                  const std::string& type) {
  if (type == "#AsString") {
    SetValue(run, name, expression);
    return;
  }
  // '*' survives the cleaning here, or a product would read as one number.
  const std::string cleaned = CleanExpression(expression);
  const double value = Evaluate(run, cleaned);
  std::string text;
  if (type == "#AsInteger") {
    text = IntToText(ToInteger(value));
  } else if (type == "#AsSeparatedInteger") {
    text = GroupDigits(run, IntToText(ToInteger(value)));
  } else {
    text = RealToText(value);
  }
  DebugLog(run, "DefineCludge: User's cludge \"" + name + "\" defined as " + cleaned);
  SetValue(run, name, text);
}

std::string GroupDigits(const Run& run, std::string_view text) {
  const std::string& divider = run.settings.Digits_Divider;
  if (divider.empty()) return std::string(text);
  std::string result;
  const size_t length = text.size();
  for (size_t i = 0; i < length; ++i) {
    const size_t from_right = length - i;
    const bool after_sign = i == 1 && text[0] == '-';
    if (i > 0 && !after_sign && from_right % 3 == 0) result += divider;
    result += text[i];
  }
  return Cut(result, kMaxText);
}

}  // namespace qv
