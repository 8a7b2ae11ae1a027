// The settings file and the language sets read as Initialize reads them,
// without stopping at the first problem: every one is named, for
// `quorvik --check`.
#pragma once

#include <string>
#include <vector>

#include "common/config.h"
#include "common/findings.h"
#include "platform/platform.h"

namespace qv {

struct SettingsCheck {
  Findings findings;
  Settings settings;               // the values the run reads
  bool read = false;               // the settings file could be read
  std::vector<std::string> files;  // the settings file and the language sets read
  int template_line = 0;           // where Template_FileName is set, 0 when it is not
  int posting_line = 0;            // where PostProgram_Template is set
};

// The settings, each value the run reads, the files and folders they name
// and the language sets (every "*.set" of the folder, and LangSet).
SettingsCheck CheckSettings(Platform& platform, const std::string& file);

// The posting program of PostProgram_Template, for a station whose
// templates post.
Findings CheckPostingProgram(Platform& platform, const SettingsCheck& checked);

}  // namespace qv
