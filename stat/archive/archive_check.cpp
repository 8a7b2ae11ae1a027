/*
 * Runs the tests on the archive name in a fixed order and leaves by exception at the first that
 * fails, so a plain return means the name passed.
 */
#include "stat/archive/archive_check.h"

#include "common/ini.h"
#include "common/messages.h"
#include "common/stop_error.h"
#include "platform/files.h"
#include "stat/archive/day_block.h"

namespace qv {

void CheckArchiveName(Platform& platform, const std::string& archive,
                      const std::string& settings_file) {
  if (archive.empty()) {
    throw StopError("Check \"Archive_Name\" setting in \"" + settings_file + "\"");
  }
  // Comes before the format test, which looks into the file: reading a FIFO or device could block.
  RefuseDevice(platform, "Archive_Name", archive, settings_file);
  if (IsOldFormatArchive(platform.files, archive)) {
    throw StopError("Old-style archive detected. Delete old archive file.",
                    {"Archive file format was changed in versions greater then 2.0 alpha 7",
                     "You're using old archive file \"" + archive + "\"."});
  }
}

}  // namespace qv
