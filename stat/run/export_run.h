// --export and --html as runs of their own: the export written on a console
// of whole diagnostic lines, its stop or file failure shown there.
#pragma once

#include <string>

#include "platform/platform.h"
#include "stat/export/export_options.h"

namespace qv {

// Makes the export or the page of `request` (WriteExport); returns the exit
// status: 0 done, 1 stopped with a message, or the status of a failed file
// operation (common/exit_status.h).
int RunExport(Platform& platform, const ExportRequest& request, const std::string& settings);

}  // namespace qv
