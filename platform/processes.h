// Started programs, the environment and pauses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Console;

// Splits a DOS command tail into arguments the way a C runtime does: blanks
// separate, a pair of double quotes groups and is removed.
std::vector<std::string> SplitCommandTail(const std::string& tail);

struct ProgramResult {
  bool started = false;
  int start_error = 0;     // the error number when the program could not be started
  int exit_status = 0;     // meaningful when started
  bool timed_out = false;  // stopped (with its process group) after the bound
};

// How long a started program may run before it is stopped, so that a hung
// posting program cannot hold up the run for ever: ten minutes, or the number
// of seconds in the environment variable QUORVIK_PROGRAM_TIMEOUT.
inline constexpr int kProgramTimeoutSeconds = 600;
inline constexpr const char* kProgramTimeoutVariable = "QUORVIK_PROGRAM_TIMEOUT";

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts `program` by its path taken literally (no search path), in the
  // current directory, with the given arguments, and waits for its end. Its
  // output reaches the console.
  virtual ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                            Console& console) = 0;
  // The same with the parameter text as one command tail. A host that hands
  // a program its command line whole (Windows) passes the tail unchanged, as
  // DOS did; the others split it with SplitCommandTail.
  virtual ProgramResult RunWithTail(const std::string& program, const std::string& tail,
                                    Console& console) {
    return Run(program, SplitCommandTail(tail), console);
  }
  // Whether `program`, a path taken literally as Run takes it, names a file
  // the host can start: 0, or the error number of why not. A host that
  // cannot tell says 0.
  virtual int CanStart(const std::string& /*program*/) { return 0; }
  virtual std::optional<std::string> GetEnv(const std::string& name) = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

}  // namespace qv
