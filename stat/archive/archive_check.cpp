#include "stat/archive/archive_check.h"

#include "common/ini.h"
#include "common/messages.h"
#include "common/stop_error.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/archive/archive_format.h"

namespace qv {

namespace {

// An archive written by this version holds a day block header; one that
// holds lines but no such header is of the old format. An empty file (an
// archive created but not yet written) holds no old data and passes.
bool IsOldFormatArchive(FileSystem& files, const std::string& name) {
  auto file = files.OpenRead(name);
  if (!file && IsNotFound(file.error())) return false;
  if (!file) ThrowIoFailure(file.error(), "open", name);
  TextReader reader(std::move(*file));
  if (reader.AtEnd()) return false;  // not a line in it
  return !reader.SkipToLineWith(kArchiveDateLead);
}

}  // namespace

void CheckArchiveName(Platform& platform, const std::string& archive,
                      const std::string& settings_file) {
  if (archive.empty()) {
    throw StopError("Check \"Archive_Name\" setting in \"" + settings_file + "\"");
  }
  RefuseDevice(platform, "Archive_Name", archive, settings_file);
  if (IsOldFormatArchive(platform.files, archive)) {
    throw StopError("Old-style archive detected. Delete old archive file.",
                    {"Archive file format was changed in versions greater then 2.0 alpha 7",
                     "You're using old archive file \"" + archive + "\"."});
  }
}

}  // namespace qv
