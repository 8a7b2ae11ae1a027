// The runs that read the station's files instead of making the day's run,
// and change no file but the page they are asked to write:
//   quorvik --export=csv|json [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--sessions] [settings-file]
//   quorvik --html=FILE [settings-file]
// The command line is read with the others (stat/run/run_options.h). The
// data goes to the standard output, every message to the standard error.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "stat/export/export_writer.h"

namespace qv {

struct ExportRequest {
  std::optional<ExportFormat> format;  // --export=csv|json
  std::optional<std::string> page;     // --html=FILE
  DateRange range;                     // --from, --to
  bool sessions = false;               // --sessions
  bool Wanted() const { return format.has_value() || page.has_value(); }
};

// Makes the export or the page of `request` from the station that the
// settings file `settings` describes; returns the exit status: 0 done, 1
// stopped with a message, or the status of a failed file operation
// (common/exit_status.h).
int RunExport(Platform& platform, const ExportRequest& request, const std::string& settings);

}  // namespace qv
