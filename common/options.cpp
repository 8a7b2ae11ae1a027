#include "common/options.h"

#include "common/exit_status.h"
#include "common/messages.h"

namespace qv {

namespace {

const OptionSpec* FindLong(std::span<const OptionSpec> specs, std::string_view name) {
  for (const OptionSpec& spec : specs) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

const OptionSpec* FindShort(std::span<const OptionSpec> specs, char name) {
  for (const OptionSpec& spec : specs) {
    if (spec.short_name != 0 && spec.short_name == name) return &spec;
  }
  return nullptr;
}

}  // namespace

bool CommandLine::Has(std::string_view name) const { return Value(name).has_value(); }

std::optional<std::string> CommandLine::Value(std::string_view name) const {
  std::optional<std::string> value;
  for (const auto& [option, given] : options) {
    if (option == name) value = given;
  }
  return value;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             std::span<const OptionSpec> specs) {
  CommandLine line;
  bool operands_only = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (operands_only || arg.size() < 2 || arg[0] != '-') {
      line.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      operands_only = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    std::optional<std::string> value;
    std::string shown = arg;
    if (arg[1] == '-') {
      const size_t equals = arg.find('=');
      shown = arg.substr(0, equals);
      spec = FindLong(specs, shown);
      if (equals != std::string::npos) value = arg.substr(equals + 1);
    } else {
      shown = arg.substr(0, 2);
      spec = FindShort(specs, arg[1]);
      if (arg.size() > 2) value = arg.substr(2);
    }
    if (spec == nullptr || (spec->value_name.empty() && value)) {
      if (line.error.empty()) line.error = "Unknown option " + arg + " (try --help)";
      continue;
    }
    if (!spec->value_name.empty() && !value) {
      if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        if (line.error.empty()) {
          line.error = "Option " + shown + " needs a value, " + std::string(spec->value_name) +
                       " (try --help)";
        }
        continue;
      }
    }
    line.options.emplace_back(std::string(spec->name), value.value_or(""));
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
