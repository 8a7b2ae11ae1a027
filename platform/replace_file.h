// The atomic replace of a state file: a reader, or a run killed at any
// point, sees the old file or the new one, never a part of either.
#pragma once

#include <functional>
#include <string>

#include "platform/files.h"

namespace qv {

// Replaces `path` atomically: `write` fills a temporary file in the same
// folder (named `temp_name`, or "<name>.$$$" when empty), which is synced,
// renamed over the target and the folder synced; `renamed`, when given, is
// called between the rename and the folder sync. A path that is a link is
// replaced at its final target, in that one's folder. A target that is not
// a regular file (a device, a FIFO) is never renamed over: that fails with
// NotARegularFile(). Throws IoFailure; on any failure the old file is
// untouched and the temporary file removed.
void ReplaceFile(FileSystem& fs, const std::string& path,
                 const std::function<void(OutputFile&)>& write, const std::string& temp_name = "",
                 const std::function<void()>& renamed = nullptr);

}  // namespace qv
