// Loading and checking the settings, finding the language set, and the date
// of the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace qv {

// Its notes in the debug log.
inline constexpr const char* kNoteSettingsOpen = "Initialize: Opening f for read ...";
inline constexpr const char* kNoteSettingsClose = "Initialize: Closing f ...";

// The first note of every run in the debug log.
inline constexpr const char* kRunSeparator = "=---====----====----====";

// The settings file (the first argument, else Quorvik.ini) read once and
// checked into the run's configuration, with the language set and the notify
// list; stops through FatalError at the first setting that cannot work.
Config Initialize(Platform& platform, const std::vector<std::string>& args);
// The name of the "*.set" file whose call phrases occur in the log, or "".
std::string DetectLanguageSet(Platform& platform, const std::string& log_path);
// The date of the run, taken once: the date of the command line (--date)
// when there is one, else the clock's; a bad QUORVIK_DATE stops the run.
Date ReadToday(Platform& platform, const std::optional<Date>& date_option = std::nullopt);

}  // namespace qv
