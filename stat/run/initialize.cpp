#include "stat/run/initialize.h"

#include <string>
#include <string_view>

#include "common/debug_log.h"
#include "common/ini.h"
#include "common/messages.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/archive/archive_check.h"
#include "stat/log/log_format.h"
#include "stat/log/log_passes.h"

namespace qv {

namespace {

// Flags compare the whole value with exact case.
bool IsYes(const std::string& value) { return value == "Yes"; }
bool IsNo(const std::string& value) { return value == "No"; }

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
  throw StopError(message);
}

bool IsLanguageSetName(std::string_view name) {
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
  log.Seek(0);
  return log.SkipToLineWith(incoming, opens(incoming));
}

std::string DetectLanguageSet(Platform& platform, const std::string& log_path) {
  for (const DirEntry& entry : platform.files.List("", "*.set").OrThrow("list", ".")) {
    if (!IsLanguageSetName(entry.name)) continue;
    const IniFile set = IniFile::Load(platform, entry.name);
    auto file = platform.files.OpenRead(log_path);
    if (!file) {
      throw StopError("Unable to open \"" + log_path + "\"" + UnlessMissing(file.error()));
    }
    TextReader log(std::move(*file));
    if (LogHoldsCallPhrase(log, set)) return entry.name;
  }
  return "";
}

Config Initialize(Platform& platform, const std::vector<std::string>& args) {
  Console& console = platform.console;
  Config config;
  Settings& s = config.settings;
  s.FileName = args.empty() ? std::string(kDefaultSettingsFile) : args[0];
  const std::string& file = s.FileName;
  const IniFile settings_file = IniFile::Load(platform, file);
  const auto setting = [&](std::string_view key) {
    return settings_file.Value(key, SettingsKeys());
  };

  if (setting("Program_Version") != kProgramVersion) {
    ShowHint(console, file + " needs upgrading. Please run \"qv_u.exe\".");
    console.LineEnd();
  }

  const std::string work_time = setting("Work_Time");
  if (!Contains(work_time, "-") && work_time != "CM") {
    ShowHint(console, "Invalid working time setting in " + file + ".");
    throw StopError("Change your Work_Time setting with HH:MM-HH-MM.");
  }

  s.Debug = IsYes(setting("Debug"));
  s.ScreenShot = IsYes(setting("ScreenShot"));
  DebugLog journal(platform.files, s);
  journal.Note(kRunSeparator);

  s.From_Field = setting("From_Field");
  s.To_Field = setting("To_Field");
  if (s.From_Field.empty() || s.To_Field.empty()) {
    throw StopError("Check \"From_Field\" and/or \"To_Field\" variables.");
  }

  s.Log_Path = setting("Log_Path");
  const LogFormatRow* format = FindLogFormat(setting("Log_Format"));
  if (!format) {
    throw StopError("Check \"Log_Format\" setting in \"" + file + "\": " + LogFormatChoices() +
                    ".");
  }
  s.Log_Format = format->format;
  s.Binkd_Log_Path = setting("Binkd_Log_Path");

  s.Outbound_Path = setting("Outbound_Path");
  if (s.Outbound_Path.empty() || s.Outbound_Path == "<none>") {
    throw StopError("Check \"Outbound_Path\" setting in " + file + ".");
  }

  s.LogFile_Size_Limit = TextToInt(setting("LogFile_Size_Limit"));
  s.Purge_LogFile = IsYes(setting("Purge_LogFile"));

  s.ArchiveFile_Size_Limit = TextToInt(setting("ArchiveFile_Size_Limit"));
  if (s.ArchiveFile_Size_Limit < 10000) {
    throw StopError("Increase \"ArchiveFile_Size_Limit\" variable. Min=10000 (~2 days)");
  }
  s.Purge_ArchiveFile = IsYes(setting("Purge_ArchiveFile"));

  if (s.Log_Path.empty()) {
    throw StopError("Check \"Log_Path\" setting in \"" + file + "\".");
  }
  RefuseDevice(platform, "Log_Path", s.Log_Path, file);

  s.PostProgram_Directory = setting("PostProgram_Directory");
  s.PostProgram_Template = setting("PostProgram_Template");
  s.Post_Statistics = !IsNo(setting("Post_Statistics"));
  s.Erase_Statistics = !IsNo(setting("Erase_Statistics"));
  s.Network_Address = setting("Network_Address");
  s.Sysop_Name = setting("Sysop_Name");
  s.Station_Name = setting("Station_Name");
  s.Report_Area = setting("Report_Area");

  s.Template_FileName = setting("Template_FileName");
  if (s.Template_FileName.empty()) throw StopError("Missing template file name");

  // A log read in its mailer's own words needs no language set.
  const bool own_words = !format->needs_language_set;
  if (!format->takes_binkd_log_beside && !s.Binkd_Log_Path.empty()) {
    ShowHint(console, "Binkd_Log_Path is left alone: Log_Path is the binkd log of this station.");
    console.LineEnd();
    s.Binkd_Log_Path.clear();
  }
  const std::string detected = own_words ? std::string() : DetectLanguageSet(platform, s.Log_Path);
  if (own_words) {
    // Nothing to detect.
  } else if (!detected.empty()) {
    s.LangSet = detected;
    if (!setting("LangSet").empty()) {
      ShowHint(console, "Language set file automaticaly detected.");
      console.LineEnd();
    }
  } else {
    ShowHint(console, "Language set autodetection failed.");
    s.LangSet = setting("LangSet");
    if (s.LangSet.empty()) throw StopError("Check \"LangSet\" variable.");
  }

  s.Archive_Name = setting("Archive_Name");
  CheckArchiveName(platform, s.Archive_Name, file);

  const std::string work = setting("Work_Time");
  s.WorkMinutes = ParseWorkTime(work);
  s.WorkStartHour = work == "CM" ? int16_t{0} : Low16(TextToInt(Cut(work, 2)));

  s.Min_Cost = TextToReal(setting("Min_Cost"));
  s.Free_Minutes = TextToReal(setting("Free_Minutes"));
  s.BusyGraph_UsedChar = Cut(setting("BusyGraph_UsedChar"), 1);
  s.BusyGraph_NotUsedChar = Cut(setting("BusyGraph_NotUsedChar"), 1);
  s.Digits_Divider = setting("Digits_Divider");

  const IniFile language_file = own_words ? IniFile({}) : IniFile::Load(platform, s.LangSet);
  const auto phrase = [&](std::string_view key) {
    return language_file.Value(key, LanguageSetKeys());
  };
  LanguageSet& l = config.language;
  l.OutgoingCall_Text = phrase("OutgoingCall_Text");
  l.IncomingCall_Text = phrase("IncomingCall_Text");
  l.Failure_Text = phrase("Failure_Text");
  l.Using_Text = phrase("Using_Text");
  l.Bytes_Text = phrase("Bytes_Text");
  l.Time_Text = phrase("Time_Text");
  l.Cancelled_Text = phrase("Cancelled_Text");
  l.LanguageSet_Caption = phrase("LanguageSet_Caption");

  // The notify list is the settings file's own section, read with it.
  journal.Note(kNoteSettingsOpen);
  config.NotifyList = ReadNotifyList(settings_file);
  journal.Note(kNoteSettingsClose);
  return config;
}

}  // namespace qv
