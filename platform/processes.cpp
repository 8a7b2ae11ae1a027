// Command lines of DOS form: the tail split into arguments and joined back,
// and started the way the host's programs take them.
#include "platform/processes.h"

#include <algorithm>

namespace qv {

namespace {

bool StartsWithSwitchC(const std::string& text) {
  return text.size() >= 2 && text[0] == '/' && (text[1] == 'C' || text[1] == 'c');
}

}  // namespace

std::vector<std::string> SplitCommandTail(const std::string& tail) {
  // The C runtime's rules: blanks and tabs separate outside quotes; a double
  // quote opens or closes a group and is removed; backslashes are literal
  // except in front of a double quote, where each pair gives one backslash
  // and an odd one makes the quote literal.
  std::vector<std::string> args;
  std::string current;
  bool in_arg = false;
  bool quoted = false;
  size_t i = 0;
  while (i < tail.size()) {
    const char c = tail[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (in_arg) args.push_back(current);
      current.clear();
      in_arg = false;
      ++i;
      continue;
    }
    in_arg = true;
    if (c == '\\') {
      size_t run = 0;
      while (i < tail.size() && tail[i] == '\\') {
        ++run;
        ++i;
      }
      if (i < tail.size() && tail[i] == '"') {
        current.append(run / 2, '\\');
        if (run % 2 == 1) {
          current.push_back('"');
          ++i;
        }
        // an even run leaves the quote to the next round, as a group mark
      } else {
        current.append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    current.push_back(c);
    ++i;
  }
  if (in_arg) args.push_back(current);
  return args;
}

std::string JoinCommandTail(const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& arg : args) {
    if (!tail.empty()) tail.push_back(' ');
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
      tail += arg;
      continue;
    }
    // Backslashes count only in front of a double quote, the closing one
    // included: there they are doubled, and a quote of the text gets one more.
    tail.push_back('"');
    size_t backslashes = 0;
    for (const char c : arg) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      if (c == '"') {
        tail.append(backslashes * 2 + 1, '\\');
      } else {
        tail.append(backslashes, '\\');
      }
      backslashes = 0;
      tail.push_back(c);
    }
    tail.append(backslashes * 2, '\\');
    tail.push_back('"');
  }
  return tail;
}

std::string Processes::HostPath(const std::string& written) const {
  if (Style() == CommandLineStyle::kDos) return written;
  std::string host = written;
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

ProgramResult Processes::RunCommandLine(const std::string& program, const std::string& parameters,
                                        Console& console) {
  if (Style() == CommandLineStyle::kDos) return RunWithTail(program, parameters, console);
  std::vector<std::string> args = SplitCommandTail(parameters);
  for (std::string& arg : args) arg = HostPath(arg);
  return Run(program, args, console);
}

std::string Processes::Interpreter() {
  const std::string interpreter = GetEnv("COMSPEC").value_or("");
  if (!interpreter.empty()) return interpreter;
  return Style() == CommandLineStyle::kDos ? "cmd.exe" : "/bin/sh";
}

ProgramResult Processes::RunInterpreter(const std::string& parameters, Console& console) {
  const bool dos = Style() == CommandLineStyle::kDos;
  const std::string interpreter = Interpreter();
  if (!dos && StartsWithSwitchC(parameters)) {
    const size_t begin = parameters.find_first_not_of(' ', 2);
    return Run(interpreter, {"-c", begin == std::string::npos ? "" : parameters.substr(begin)},
               console);
  }
  return RunCommandLine(interpreter, parameters, console);
}

}  // namespace qv
