// The exit statuses of both programs, kept in one place so that --help, the
// README and the manual pages name the same numbers. The programs' own
// statuses lie in the sysexits range (64 and up), apart from 1, which scripts
// have always seen for a run that stopped; an error number of a failed file
// operation is the status when it cannot be mistaken for one of them.
#pragma once

namespace qv {

inline constexpr int kExitDone = 0;
// The run stopped with an "Error: ..." line.
inline constexpr int kExitStopped = 1;
// The command line is wrong: an unknown option, a missing or bad value.
inline constexpr int kExitUsage = 64;  // EX_USAGE
// The run went to its end, but a report could not be written or posted, a
// started program failed or ran past its bound, or "notify.log" could not be
// kept. The day stays open: a run made again once the trouble is mended
// counts the day's money once and posts only what was not posted, so a
// script may take it as "try again later".
inline constexpr int kExitFinishedWithFailures = 75;  // EX_TEMPFAIL
// Another run of the station holds its lock: this one changed nothing and
// may simply be made again later, as after 75 above.
inline constexpr int kExitStationBusy = 75;  // EX_TEMPFAIL
// A failed file operation whose error number does not fit 2-63.
inline constexpr int kExitFileFailure = 74;  // EX_IOERR
// --check found something to mend: errors in the station's files, or
// settings that need upgrading.
inline constexpr int kExitCheckFound = 78;  // EX_CONFIG

// The exit status of a file operation that failed with `error` and that no
// step handled: the error number itself from 2 to 63; 74 for 1, which is the
// status of a stopped run, and for numbers from 64 up, which are the
// programs' own or do not fit an exit status (the console names the number).
int ExitStatusOfFileFailure(int error);

// The table of exit statuses as the --help text of each program shows it.
inline constexpr const char* kQuorvikExitHelp[] = {
    "Exit status:",
    "   0    the run is done",
    "   1    the run stopped; the \"Error:\" line says why",
    "   2-63 a file operation failed: its error number, which the last line names",
    "  64    the command line is wrong",
    "  74    a file operation failed with an error number outside 2-63",
    "  75    the run is done, but a report could not be written or posted, a started",
    "        program failed or ran past its time bound, or notify.log was not kept",
    "        (the hints say which); a run made again finishes the day; or another",
    "        run of the station is under way and this one changed nothing",
    "  78    --check found errors",
};
inline constexpr const char* kUpgradeExitHelp[] = {
    "Exit status:",
    "   0    done (with --check: the file is up to date)",
    "   1    the settings file cannot be read",
    "   2-63 a file operation failed: its error number, which the last line names",
    "  64    the command line is wrong",
    "  74    a file operation failed with an error number outside 2-63",
    "  75    another run of the station is under way; nothing was changed",
    "  78    --check: the file needs upgrading",
};

}  // namespace qv
