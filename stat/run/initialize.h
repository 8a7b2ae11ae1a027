// Loading and checking the settings, finding the language set.
#pragma once

#include <string>

#include "platform/clock.h"

namespace qv {

struct Run;

inline constexpr const char* kDefaultSettingsFile = "Quorvik.ini";

// Fills run.settings, run.language and run.today; stops through FatalError
// at the first setting that cannot work.
void Initialize(Run& run);
// The name of the "*.set" file whose call phrases occur in the log, or "".
std::string DetectLanguageSet(Run& run, const std::string& log_path);
// Today from the platform clock; a bad QUORVIK_DATE stops the run.
Date ReadToday(Run& run);

}  // namespace qv
