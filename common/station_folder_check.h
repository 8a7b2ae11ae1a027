// Whether a station's folder (-C DIR) can be worked in, asked by both
// programs before they read anything of it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace qv {

// Throws StopError naming `folder` when it is no folder to work in (not
// there, not a folder, not to be entered). "" passes.
void CheckStationFolder(Platform& host, const std::string& folder);

}  // namespace qv
