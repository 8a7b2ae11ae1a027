/*
 * Settles the date, the configuration and the language set of a run. The detection lists the sets,
 * loads them one by one and searches the log for the call phrases of each; DetectAmong holds just
 * the loop and gets loading and searching as callbacks. CountDateBack can turn a number of days
 * into a fixed day, which ReadToday then returns without asking the clock.
 */
#include "stat/run/initialize.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/ini.h"
#include "common/messages.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/log/log_passes.h"
#include "stat/run/settings_table.h"

namespace qv {

Date ReadToday(Platform& platform, const std::optional<RunDate>& date_option) {
  if (date_option && date_option->fixed) return *date_option->fixed;
  std::optional<Date> today = platform.clock.Today();
  if (today) return DaysBefore(*today, date_option ? date_option->days_back : 0);
  std::string message = "Check \"";
  message += kDateVariable;
  message += "\" variable";
  if (auto value = platform.processes.GetEnv(kDateVariable)) {
    message += " (\"" + Cut(*value, 40) + "\")";
  }
  message += ": a date of the form YYYY-MM-DD is expected.";
  throw StopError(message);
}

DateOption CountDateBack(Clock& clock, const std::optional<RunDate>& date_option) {
  if (!date_option || date_option->fixed) return {date_option, ""};
  const std::optional<Date> today = clock.Today();
  if (!today) return {date_option, ""};
  const Date day = DaysBefore(*today, date_option->days_back);
  if (day.Year < kFirstYear) {
    const int back = date_option->days_back;
    return {std::nullopt, "Option --date: " + IntToText(back) + (back == 1 ? " day" : " days") +
                              " back is before " + IntToText(kFirstYear) +
                              ", the first year a run can have."};
  }
  // The count is zero in the result because the day is already worked out: with the clock at 2
  // January and one day back, the run gets 1 January as a fixed day.
  return {RunDate{day, 0}, ""};
}

bool IsLanguageSetName(std::string_view name) {
  // The length is tested first because a shorter name would make the subtraction wrap and substr
  // throw. "a.sets" ends in "sets" and is turned down.
  return name.size() >= 4 && EqualIgnoringCase(name.substr(name.size() - 4), ".set");
}

bool LogHoldsCallPhrase(TextReader& log, const IniFile& set) {
  const std::string outgoing = set.Value("OutgoingCall_Text", LanguageSetKeys());
  const std::string incoming = set.Value("IncomingCall_Text", LanguageSetKeys());
  // Which line holds a phrase does not matter, only that one does: each
  // phrase is looked for in the whole log at once.
  const auto opens = [](const std::string& phrase) {
    return [&phrase](std::string_view line) { return TMailLineOpensSession(line, phrase); };
  };
  if (log.SkipToLineWith(outgoing, opens(outgoing))) return true;
  // The failed search has read through the log, so the second phrase needs it from the start
  // again.
  log.Seek(0);
  return log.SkipToLineWith(incoming, opens(incoming));
}

IoResult<std::vector<std::string>> ListLanguageSets(FileSystem& files) {
  const IoResult<std::vector<DirEntry>> listed = files.List("", "*.set");
  if (!listed) return IoError(listed.error());
  std::vector<std::string> names;
  for (const DirEntry& entry : *listed) {
    if (IsLanguageSetName(entry.name)) names.push_back(entry.name);
  }
  return names;
}

Detection DetectAmong(size_t count, const std::function<const IniFile*(size_t)>& load,
                      const std::function<bool(const IniFile&)>& log_holds) {
  Detection detection;
  for (size_t i = 0; i < count; ++i) {
    const IniFile* set = load(i);
    if (set == nullptr) {
      detection.stopped = i;
      break;
    }
    if (log_holds(*set)) {
      detection.matched = i;
      break;
    }
  }
  return detection;
}

std::string DetectLanguageSet(Platform& platform, const std::string& log_path) {
  const std::vector<std::string> names = ListLanguageSets(platform.files).OrThrow("list", ".");
  std::optional<IniFile> loaded;
  // One set is held at a time: the pointer handed to DetectAmong stays good until the next load
  // replaces it, and the loop is done with it by then.
  const Detection detection = DetectAmong(
      names.size(),
      [&](size_t i) {
        // One that cannot be loaded stops the run here.
        loaded.emplace(IniFile::Load(platform, names[i]));
        return &*loaded;
      },
      [&](const IniFile& set) {
        // The log is opened anew for each set, so each search begins at its first line.
        auto file = platform.files.OpenRead(log_path);
        if (!file) {
          throw StopError("Unable to open \"" + log_path + "\"" + UnlessMissing(file.error()));
        }
        TextReader log(std::move(*file));
        return LogHoldsCallPhrase(log, set);
      });
  // kNone is the largest size_t, so "nothing matched" fails this comparison and gives the empty
  // name.
  return detection.matched < names.size() ? names[detection.matched] : std::string();
}

Config Initialize(Platform& platform, const std::vector<std::string>& args) {
  const std::string file = args.empty() ? std::string(kDefaultSettingsFile) : args[0];
  return LoadSettings(platform, file, SettingsUse::kRun).config;
}

}  // namespace qv
