// quorvik --check: the settings, the language sets, the templates with every
// include, "header.tpl" and the band sections read as a run reads them,
// with every problem named at once; nothing is written and nothing started.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace qv {

// Shows each problem as "file:line: error: ..." or "file:line: note: ...",
// then a summary; returns 0 when there are notes at most, 78 with errors.
int CheckStation(Platform& platform, const std::string& settings_file);
// The errors --check would name, for a day's run to say that there are some.
size_t CountCheckErrors(Platform& platform, const std::string& settings_file);

}  // namespace qv
