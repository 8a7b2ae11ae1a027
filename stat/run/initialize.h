// The daily run's settings, the language-set detection, and the date of the
// run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/ini.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/files.h"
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
// list, by the settings table's loader (settings_table.h); throws StopError
// at the first setting that cannot work.
Config Initialize(Platform& platform, const std::vector<std::string>& args);
// The name of the "*.set" file whose call phrases occur in the log, or "":
// the first of the listing, each loaded in turn; one that cannot be loaded
// stops the run.
std::string DetectLanguageSet(Platform& platform, const std::string& log_path);
// Whether a listed name is one the detection reads: a listing of "*.set" may
// also give longer extensions.
bool IsLanguageSetName(std::string_view name);
// The names of the language sets of the current folder, in the order the
// detection reads them.
IoResult<std::vector<std::string>> ListLanguageSets(FileSystem& files);
// How the detection went through `count` listed sets: each loaded in turn by
// `load` (nullptr: it cannot be loaded, and the run stops there), the first
// whose call phrase `log_holds` finds in the log wins. The run and the check
// go through the sets alike; only how they load a set and read the log
// differs.
struct Detection {
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t matched = kNone;
  size_t stopped = kNone;
};
Detection DetectAmong(size_t count, const std::function<const IniFile*(size_t)>& load,
                      const std::function<bool(const IniFile&)>& log_holds);
// Whether the log holds a call phrase of the language set (OutgoingCall_Text
// or IncomingCall_Text) on a line with the box character; `log` stands at its
// start.
bool LogHoldsCallPhrase(TextReader& log, const IniFile& set);
// The date of the run, taken once: the date of the command line (--date)
// when it names one, else the clock's, less the days back the command line
// counts; a bad QUORVIK_DATE stops the run.
Date ReadToday(Platform& platform, const std::optional<RunDate>& date_option = std::nullopt);

// The command line's --date with a day counted back from the clock's
// (yesterday, -N) made the day it names, so that the clock is read for it
// once, before the run: a day before kFirstYear is a wrong command line,
// named in `error`. A fixed day, no
// --date, and a clock that cannot tell (ReadToday then stops the run) are
// left as they are.
struct DateOption {
  std::optional<RunDate> date;
  std::string error;
};
DateOption CountDateBack(Clock& clock, const std::optional<RunDate>& date_option);

}  // namespace qv
