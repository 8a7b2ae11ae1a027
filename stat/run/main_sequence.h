// The whole run of quorvik, from the banner to the cutting.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace qv {

inline constexpr const char* kQuorvikTitle = "Quorvik. Version 2.0.1 alpha 7";

// Runs quorvik with the given arguments (after the program name); returns
// the exit status (common/exit_status.h).
int Main(Platform& platform, const std::vector<std::string>& args);

}  // namespace qv
