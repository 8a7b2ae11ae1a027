// The check of the settings' Archive_Name that every run which reads the
// archive makes first: the daily run and the runs that read it back.
#pragma once

#include <string>

#include "platform/platform.h"

namespace qv {

// Throws StopError, with the daily run's messages, when `archive`
// (the setting's value in `settings_file`) is empty, names a device or FIFO,
// or holds an archive of the old format. A missing archive passes: the daily
// run starts one, a reader fails when it opens it.
void CheckArchiveName(Platform& platform, const std::string& archive,
                      const std::string& settings_file);

}  // namespace qv
