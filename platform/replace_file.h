// The atomic replace of a state file: a reader, or a run killed at any
// point, sees the old file or the new one, never a part of either.
#pragma once

#include <functional>
#include <string>

#include "platform/files.h"

namespace qv {

// Replaces `path` atomically: `write` fills a temporary file in the same
// folder (named `temp_name`, or "<name>.$$$" when empty), which is synced,
// renamed over the target and the folder synced. Throws IoFailure; on any
// failure the old file is untouched and the temporary file removed.
void ReplaceFile(FileSystem& fs, const std::string& path,
                 const std::function<void(OutputFile&)>& write, const std::string& temp_name = "");

}  // namespace qv
