// The options that read the station's files instead of making the day's
// run, and change no file but the page they are asked to write:
//   quorvik --export=csv|json [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--sessions] [settings-file]
//   quorvik --html=FILE [settings-file]
// The data goes to the standard output, every message to the standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qv {

// The exit status when one of these options was given (0 done, 1 stopped
// with a message, 2 a bad option, or the error number of a failed file
// operation); nullopt when none was, and the day's run goes on.
std::optional<int> RunExportOptions(Platform& platform, const std::vector<std::string>& args);

}  // namespace qv
