// The command tail of a started program, split into its arguments.
#include "platform/processes.h"

namespace qv {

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

}  // namespace qv
