// The runs that read the station's files instead of making the day's run,
// and change no file but the page they are asked to write:
//   quorvik --export=csv|json [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--sessions] [settings-file]
//   quorvik --export=csv|json [--from YYYY-MM-DD] [--to YYYY-MM-DD] --stations [settings-file]
//   quorvik --export=openmetrics [settings-file]
//   quorvik --html=FILE [settings-file]
// The command line is read with the others (stat/run/run_options.h). The
// data goes to the standard output, every message to the standard error.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "stat/export/export_writer.h"

namespace qv {

struct ExportRequest {
  std::optional<ExportFormat> format;  // --export=csv|json|openmetrics
  std::optional<std::string> page;     // --html=FILE
  DateRange range;                     // --from, --to
  bool sessions = false;               // --sessions
  bool stations = false;               // --stations
  bool Wanted() const { return format.has_value() || page.has_value(); }
};

// Makes the export or the page of `request` from the station that the
// settings file `settings` describes: the export's bytes to the console's
// device as they are, each line of the archive left out to `problem`.
// Throws StopError and IoFailure; the run shows them (stat/run/export_run.h).
void WriteExport(Platform& platform, const ExportRequest& request, const std::string& settings,
                 const std::function<void(std::string_view)>& problem);

}  // namespace qv
