// The four console shapes both programs use: the framed title box, status
// lines, hints and the fatal error.
#pragma once

#include <string>
#include <string_view>

#include "common/stop_error.h"
#include "platform/console.h"
#include "platform/files.h"

namespace qv {

// The version the settings' Program_Version, the banner and the reports
// carry: stations' files compare it as written.
inline constexpr const char* kProgramVersion = "2.0.1 alpha 7";
inline constexpr const char* kProgramName = "Quorvik";
// The release as --version, the Debian package and the Windows zip name it;
// the build, the packages and their checks read it from this line.
inline constexpr const char* kReleaseVersion = "2.0.1~alpha7";
inline constexpr const char* kCopyright = "Copyright (c) 2026 The Quorvik team";
inline constexpr const char* kLicence =
    "MIT licence: free to use, copy, change and share; no warranty.";

// The banner and status lines go to the output stream; hints, errors and the
// run-time error line are diagnostics. A hint that only informs (nothing for
// the operator to do: the language set found, a posting left as made) goes
// to the output stream with the status lines, so that standard error holds
// only what asks for the operator.
enum class HintKind : uint8_t { kTrouble, kInformation };
void ShowBanner(Console& console, std::string_view title);
void ShowStatus(Console& console, std::string_view text);
void ShowHint(Console& console, std::string_view text, HintKind kind = HintKind::kTrouble);
// A hint on a line of its own: a line begun before it is ended first.
void ShowHintLine(Console& console, std::string_view text, HintKind kind = HintKind::kTrouble);
// A StopError as the program's edge shows it: its hints, then "Error: "
// and the message on a line of its own (a status line or hint left open is
// closed first), then an empty line.
void ShowStopError(Console& console, const StopError& stop);
// The run-time error line of a file failure no step handled, on a line of
// its own (a line begun before it is ended first).
void ShowIoFailure(Console& console, const IoFailure& failure);

// "error <n>, <the system's text for it>".
std::string ErrorText(int error);
// What follows the name of a file that could not be opened: nothing when it
// is not there, else " (error <n>, <text>)", so that a file which is there
// but cannot be read is never taken for a missing one.
std::string UnlessMissing(int error);
// The one-line report of an unhandled file failure.
std::string DescribeIoFailure(int error, std::string_view action, std::string_view path);

}  // namespace qv
