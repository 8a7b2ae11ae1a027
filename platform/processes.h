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
// The command tail that SplitCommandTail splits back into `args`: an
// argument without blanks, tabs or double quotes as it is, any other quoted
// by the C runtime's rules.
std::string JoinCommandTail(const std::vector<std::string>& args);

struct ProgramResult {
  bool started = false;
  int start_error = 0;     // the error number when the program could not be started
  int exit_status = 0;     // meaningful when started
  bool timed_out = false;  // stopped (with its process group) after the bound
  bool operator==(const ProgramResult&) const = default;
};

// How long a started program may run before it is stopped, so that a hung
// posting program cannot hold up the run for ever: ten minutes, or the number
// of seconds in the environment variable QUORVIK_PROGRAM_TIMEOUT.
inline constexpr int kProgramTimeoutSeconds = 600;
inline constexpr const char* kProgramTimeoutVariable = "QUORVIK_PROGRAM_TIMEOUT";

// How the programs of a host take the DOS command lines of settings and
// templates.
enum class CommandLineStyle {
  kDos,    // whole and as written, as DOS handed them over (Windows); cmd.exe interprets
  kPosix,  // split into arguments, a backslash turned into '/'; /bin/sh interprets
};

// The style of this host's programs (posix_processes.cpp, win32_processes.cpp).
CommandLineStyle HostCommandLineStyle();

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts `program` by its path taken literally (no search path), with the
  // given arguments, and waits for its end. The program works in `folder`
  // ("" is this program's own current folder), and a relative `program` is
  // read against that folder. Its output reaches the console.
  virtual ProgramResult RunIn(const std::string& folder, const std::string& program,
                              const std::vector<std::string>& args, Console& console) = 0;
  // The same with the parameter text as one command tail. A host that hands
  // a program its command line whole (Windows) passes the tail unchanged, as
  // DOS did; the others split it with SplitCommandTail.
  virtual ProgramResult RunWithTailIn(const std::string& folder, const std::string& program,
                                      const std::string& tail, Console& console) {
    return RunIn(folder, program, SplitCommandTail(tail), console);
  }
  // Whether `program`, a path taken literally as RunIn takes it in `folder`,
  // names a file the host can start: 0, or the error number of why not. A
  // host that cannot tell says 0.
  virtual int CanStartIn(const std::string& /*folder*/, const std::string& /*program*/) {
    return 0;
  }
  // The three above in the folder "": the current one, or the station's
  // folder for the processes of a station (platform/station_folder.h).
  ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                    Console& console) {
    return RunIn("", program, args, console);
  }
  ProgramResult RunWithTail(const std::string& program, const std::string& tail, Console& console) {
    return RunWithTailIn("", program, tail, console);
  }
  int CanStart(const std::string& program) { return CanStartIn("", program); }
  virtual std::optional<std::string> GetEnv(const std::string& name) = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
  virtual CommandLineStyle Style() const = 0;

  // The command lines of settings and templates, started this host's way.

  // A path as written there, where a backslash separates folders, in the
  // form the host's programs take.
  std::string HostPath(const std::string& written) const;
  // Starts `program` (a host path) with a parameter text. A DOS-style host
  // hands the text over as the command tail exactly as written; the others
  // split it into arguments and then turn the backslashes of each, as a DOS
  // command line knows no escapes (after the split, so that the runtime's
  // quoting rules still hold).
  ProgramResult RunCommandLine(const std::string& program, const std::string& parameters,
                               Console& console);
  // The command interpreter: the one COMSPEC names, or the host's own when
  // it is unset or empty.
  std::string Interpreter();
  // Starts the command interpreter (Interpreter) with a parameter text. The DOS interpreter's
  // "/C command" runs one command line; a POSIX shell is given it whole
  // after "-c".
  ProgramResult RunInterpreter(const std::string& parameters, Console& console);
};

}  // namespace qv
