#include "stat/archive/archive_check.h"

#include "common/ini.h"
#include "common/messages.h"
#include "platform/files.h"
#include "stat/archive/day_block.h"

namespace qv {

void CheckArchiveName(Platform& platform, const std::string& archive,
                      const std::string& settings_file) {
  Console& console = platform.console;
  if (archive.empty()) {
    FatalError(console, "Check \"Archive_Name\" setting in \"" + settings_file + "\"");
  }
  RefuseDevice(platform, "Archive_Name", archive, settings_file);
  if (IsOldFormatArchive(platform.files, archive)) {
    ShowHint(console, "Archive file format was changed in versions greater then 2.0 alpha 7");
    console.LineEnd();
    ShowHint(console, "You're using old archive file \"" + archive + "\".");
    FatalError(console, "Old-style archive detected. Delete old archive file.");
  }
}

}  // namespace qv
