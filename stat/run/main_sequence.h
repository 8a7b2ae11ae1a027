// The whole run of quorvik, from the banner to the cutting.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace qv {

inline constexpr const char* kQuorvikTitle = "Quorvik. Version 2.0.1 alpha 7";

// The exit status of a run that went to its end but could not write or post
// every report its templates asked for, or could not keep "notify.log".
inline constexpr int kExitFinishedWithFailures = 75;

// Runs quorvik with the given arguments (after the program name); returns
// the exit status: 0 for a normal run, 1 after FatalError,
// kExitFinishedWithFailures, the error number after an unhandled file
// failure.
int Main(Platform& platform, const std::vector<std::string>& args);

}  // namespace qv
