// Cutting the log and the archive back below their size limits.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

struct Run;

void PurgeAFile(Run& run, const std::string& name, int32_t limit);

}  // namespace qv
