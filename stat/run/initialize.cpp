#include "stat/run/initialize.h"

#include <string>
#include <string_view>

#include "common/ini.h"
#include "common/messages.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/run/settings_table.h"

namespace qv {

namespace {

constexpr std::string_view kBox = "\xFE";

}  // namespace

Date ReadToday(Platform& platform, const std::optional<Date>& date_option) {
  if (date_option) return *date_option;
  std::optional<Date> today = platform.clock.Today();
  if (today) return *today;
  std::string message = "Check \"";
  message += kDateVariable;
  message += "\" variable";
  if (auto value = platform.processes.GetEnv(kDateVariable)) {
    message += " (\"" + Cut(*value, 40) + "\")";
  }
  message += ": a date of the form YYYY-MM-DD is expected.";
  FatalError(platform.console, message);
}

bool IsLanguageSetName(std::string_view name) {
  return name.size() >= 4 && EqualIgnoringCase(name.substr(name.size() - 4), ".set");
}

bool LogHoldsCallPhrase(TextReader& log, const IniFile& set) {
  const std::string outgoing = set.Value("OutgoingCall_Text", LanguageSetKeys());
  const std::string incoming = set.Value("IncomingCall_Text", LanguageSetKeys());
  // Which line holds a phrase does not matter, only that one does: each
  // phrase is looked for in the whole log at once.
  const auto boxed = [](std::string_view line) { return Contains(line, kBox); };
  if (log.SkipToLineWith(outgoing, boxed)) return true;
  log.Seek(0);
  return log.SkipToLineWith(incoming, boxed);
}

std::string DetectLanguageSet(Platform& platform, const std::string& log_path) {
  for (const DirEntry& entry : platform.files.List("", "*.set").OrThrow("list", ".")) {
    if (!IsLanguageSetName(entry.name)) continue;
    const IniFile set = IniFile::Load(platform, entry.name);
    auto file = platform.files.OpenRead(log_path);
    if (!file) {
      FatalError(platform.console,
                 "Unable to open \"" + log_path + "\"" + UnlessMissing(file.error()));
    }
    TextReader log(std::move(*file));
    if (LogHoldsCallPhrase(log, set)) return entry.name;
  }
  return "";
}

Config Initialize(Platform& platform, const std::vector<std::string>& args) {
  const std::string file = args.empty() ? std::string(kDefaultSettingsFile) : args[0];
  return LoadSettings(platform, file, SettingsUse::kRun).config;
}

}  // namespace qv
