/*
 * Splits the argument list in one pass against a program's table of OptionForm rows. A recognised
 * option is filed under its long name with its value, an argument that is no option goes to the
 * operands, and the first mistake is kept as text while the scan runs on. Parsing prints nothing,
 * so the caller must look at `error` itself. The Show functions write to the Console and flush its
 * device before they return.
 */
#include "common/options.h"

#include "common/exit_status.h"
#include "common/messages.h"

namespace qv {

namespace {

const OptionForm* FindLong(std::span<const OptionForm> forms, std::string_view name) {
  for (const OptionForm& form : forms) {
    if (form.name == name) return &form;
  }
  return nullptr;
}

const OptionForm* FindShort(std::span<const OptionForm> forms, char name) {
  for (const OptionForm& form : forms) {
    // 0 marks a form without a short name, so it must not match even a NUL character.
    if (form.short_name != 0 && form.short_name == name) return &form;
  }
  return nullptr;
}

}  // namespace

std::optional<int> ParseWaitSeconds(std::string_view text) {
  // At most five digits keep the sum below 100000, so the int cannot overflow before the range is
  // tested.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds > 86400) return std::nullopt;
  return seconds;
}

bool CommandLine::Has(std::string_view name) const { return Value(name).has_value(); }

std::optional<std::string> CommandLine::Value(std::string_view name) const {
  std::optional<std::string> value;
  for (const auto& [option, given] : options) {
    if (option == name) value = given;
  }
  return value;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             std::span<const OptionForm> forms) {
  CommandLine line;
  bool operands_only = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are operands. operands_only is tested first, so a second
    // "--" is an operand too.
    if (operands_only || arg.size() < 2 || arg[0] != '-') {
      line.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      operands_only = true;
      continue;
    }
    const OptionForm* form = nullptr;
    std::optional<std::string> value;
    std::string shown = arg;
    if (arg[1] == '-') {
      const size_t equals = arg.find('=');
      shown = arg.substr(0, equals);
      form = FindLong(forms, shown);
      // "--name=" gives an empty value, which still counts as given.
      if (equals != std::string::npos) value = arg.substr(equals + 1);
    } else {
      shown = arg.substr(0, 2);
      form = FindShort(forms, arg[1]);
      if (arg.size() > 2) value = arg.substr(2);
    }
    // A value joined to an option that takes none is reported as unknown too.
    if (form == nullptr || (form->value_name.empty() && value)) {
      if (line.error.empty()) line.error = "Unknown option " + arg + " (try --help)";
      continue;
    }
    if (!form->value_name.empty() && !value) {
      if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, even with a leading "-"; ++i keeps
        // the loop from reading it again.
        value = args[++i];
      } else {
        if (line.error.empty()) {
          line.error = "Option " + shown + " needs a value, " + std::string(form->value_name) +
                       " (try --help)";
        }
        continue;
      }
    }
    // Filed under the long name, so the short form answers to the same Value() call.
    line.options.emplace_back(std::string(form->name), value.value_or(""));
  }
  return line;
}

void ShowVersion(Console& console) {
  for (const std::string& line : {std::string(kProgramName) + " " + kReleaseVersion,
                                  std::string(kCopyright), std::string(kLicence)}) {
    console.Write(line);
    console.LineEnd();
  }
  console.Device().Flush();
}

void ShowHelp(Console& console, std::span<const char* const> lines) {
  for (const char* line : lines) {
    console.Write(line);
    console.LineEnd();
  }
  console.Device().Flush();
}

int ShowUsageError(Console& console, std::string_view message) {
  const DiagnosticLines diagnostic(console);
  console.Write(kLightRed, message);
  console.SetColour(kGrey);
  console.LineEnd();
  console.Device().Flush();
  return kExitUsage;
}

}  // namespace qv
