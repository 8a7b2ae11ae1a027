// Command-line options shared by both programs: each program names the
// options it takes in a table; the command line is split once into options
// and operands (the settings file), and the program decides from that value.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace qv {

struct OptionForm {
  std::string_view name;        // the long form, "--date"
  char short_name = 0;          // 'C' for "-C", or 0
  std::string_view value_name;  // shown in messages; empty when the option takes no value
};

// The command line split into options and operands. An argument that begins
// with "-" is an option ("--name value", "--name=value", "-C DIR", "-CDIR"),
// anything else an operand; "--" makes every later argument an operand.
struct CommandLine {
  std::vector<std::pair<std::string, std::string>> options;  // long name and value, in order
  std::vector<std::string> operands;
  std::string error;  // the first thing wrong with the command line; empty when none

  bool Has(std::string_view name) const;
  // The value given last for `name`; nullopt when the option is not given.
  std::optional<std::string> Value(std::string_view name) const;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             std::span<const OptionForm> forms);

// The value of --wait: whole seconds from 0 to 86400 (a day).
std::optional<int> ParseWaitSeconds(std::string_view text);

// "--version": the program's name and release, the copyright and the licence.
void ShowVersion(Console& console);
void ShowHelp(Console& console, std::span<const char* const> lines);
// A wrong command line: the message on standard error; returns the usage status.
int ShowUsageError(Console& console, std::string_view message);

}  // namespace qv
