// The four console shapes both programs use: the framed title box, status
// lines, hints and the fatal error.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace qv {

// Thrown by FatalError; the program's entry point catches it and exits 1.
struct FatalStop {
  std::string message;
};

// The version the settings' Program_Version, the banner and the reports carry,
// as the DOS program spelled it.
inline constexpr const char* kProgramVersion = "2.0.1 alpha 7";
inline constexpr const char* kProgramName = "Quorvik";
// The release as --version, the Debian package and the Windows zip name it;
// the build, the packages and their checks read it from this line.
inline constexpr const char* kReleaseVersion = "2.0.1~alpha7";
inline constexpr const char* kCopyright = "Copyright (c) 2026 The Quorvik team";
inline constexpr const char* kLicence =
    "MIT licence: free to use, copy, change and share; no warranty.";

void ShowBanner(Console& console, std::string_view title);
void ShowStatus(Console& console, std::string_view text);
void ShowHint(Console& console, std::string_view text);
[[noreturn]] void FatalError(Console& console, std::string_view message);

// The one-line report of an unhandled file failure.
std::string DescribeIoFailure(int error, std::string_view action, std::string_view path);

}  // namespace qv
