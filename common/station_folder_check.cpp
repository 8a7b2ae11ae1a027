/*
 * Asks the platform's file layer about the folder and turns a failed check into a StopError that
 * carries the folder and the error's text.
 */
#include "common/station_folder_check.h"

#include "common/messages.h"
#include "common/stop_error.h"

namespace qv {

void CheckStationFolder(Platform& host, const std::string& folder) {
  if (folder.empty()) return;
  if (const IoResult<void> usable = host.files.CheckFolder(folder); !usable) {
    throw StopError("Cannot work in the station folder \"" + folder + "\" (" +
                    ErrorText(usable.error()) + ").");
  }
}

}  // namespace qv
