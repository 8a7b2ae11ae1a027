// Loading and checking the settings, finding the language set, and the date
// of the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/ini.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/text_reader.h"

namespace qv {

// Its notes in the debug log.
inline constexpr const char* kNoteSettingsOpen = "Initialize: Opening f for read ...";
inline constexpr const char* kNoteSettingsClose = "Initialize: Closing f ...";

// The first note of every run in the debug log.
inline constexpr const char* kRunSeparator = "=---====----====----====";

// The settings file (the first argument, else Quorvik.ini) read once and
// checked into the run's configuration, with the language set and the notify
// list; throws StopError at the first setting that cannot work.
Config Initialize(Platform& platform, const std::vector<std::string>& args);
// The name of the "*.set" file whose call phrases occur in the log, or "":
// the first of the listing, each loaded in turn; one that cannot be loaded
// stops the run.
std::string DetectLanguageSet(Platform& platform, const std::string& log_path);
// Whether a listed name is one the detection reads: a listing of "*.set" may
// also give longer extensions.
bool IsLanguageSetName(std::string_view name);
// Whether the log holds a call phrase of the language set (OutgoingCall_Text
// or IncomingCall_Text) on a line with the box character; `log` stands at its
// start.
bool LogHoldsCallPhrase(TextReader& log, const IniFile& set);
// The date of the run, taken once: the date of the command line (--date)
// when there is one, else the clock's; a bad QUORVIK_DATE stops the run.
Date ReadToday(Platform& platform, const std::optional<Date>& date_option = std::nullopt);

}  // namespace qv
