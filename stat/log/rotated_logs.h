// The rotated predecessors of a log, as logrotate leaves them beside it:
// NAME.1, NAME.1.gz, NAME.2.gz, ... or, dated, NAME-YYYYMMDD[.gz].
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace qv {

// The names among `entries` (a listing of the log's folder) that are
// rotated predecessors of the log named `name`, the newest first: the
// numbered ones by their number (a plain file before its .gz of the same
// number), then the dated ones from the latest date back. Other names,
// folders among them, are no predecessors.
std::vector<std::string> RotatedPredecessors(const std::string& name,
                                             const std::vector<DirEntry>& entries);

}  // namespace qv
