#include "stat/run/initialize.h"

#include <string>
#include <string_view>

#include "common/ini.h"
#include "common/messages.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/run/debug_log.h"
#include "stat/run/run.h"

namespace qv {

namespace {

constexpr const char* kRunSeparator = "=---====----====----====";
constexpr std::string_view kBox = "\xFE";
constexpr std::string_view kArchiveMark = "Sessions archive_v3 : ";
constexpr std::string_view kNotifyStart = "%Notify list";
constexpr std::string_view kNotifyEnd = "%End notify";
constexpr size_t kNotifyWidth = 20;

std::string Setting(Run& run, std::string_view key) {
  return GetIniValue(run.platform, run.settings.FileName, key, SettingsKeys());
}

std::string Phrase(Run& run, std::string_view key) {
  return GetIniValue(run.platform, run.settings.LangSet, key, LanguageSetKeys());
}

// Flags compare the whole value with exact case.
bool IsYes(const std::string& value) { return value == "Yes"; }
bool IsNo(const std::string& value) { return value == "No"; }

bool EndsWithSetIgnoringCase(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == ".set";
}

// An archive written by this version holds a day block header; one that
// holds lines but no such header is of the old format. An empty file (an
// archive created but not yet written) holds no old data and passes.
bool IsOldFormatArchive(Run& run, const std::string& name) {
  auto file = run.platform.files.OpenRead(name);
  if (!file) return false;
  TextReader reader(std::move(*file));
  if (reader.AtEnd()) return false;  // not a line in it
  return !reader.SkipToLineWith(kArchiveMark);
}

// The "%Notify list" section of the settings file. Without the section the
// list is empty; without "%End notify" the section runs to the end of the
// file. Lines beyond the list's room are read past and dropped.
void ReadNotifyList(Run& run) {
  Settings& s = run.settings;
  s.NotifyList.clear();
  auto file = run.platform.files.OpenRead(s.FileName);
  DebugLog(run, "Initialize: Opening f for read ...");
  if (!file) ThrowIoFailure(file.error(), "open", s.FileName);
  TextReader reader(std::move(*file));
  std::string line;
  bool in_section = false;
  while (reader.ReadLine(line)) {
    if (!in_section) {
      in_section = line == kNotifyStart;
      continue;
    }
    if (line == kNotifyEnd) break;
    if (s.NotifyList.size() < kMaxNotifyEntries) {
      s.NotifyList.push_back(Cut(NormalizeAddress(line), kNotifyWidth));
    }
  }
  DebugLog(run, "Initialize: Closing f ...");
}

}  // namespace

Date ReadToday(Run& run) {
  std::optional<Date> today = run.platform.clock.Today();
  if (today) return *today;
  std::string message = "Check \"";
  message += kDateVariable;
  message += "\" variable";
  if (auto value = run.platform.processes.GetEnv(kDateVariable)) {
    message += " (\"" + Cut(*value, 40) + "\")";
  }
  message += ": a date of the form YYYY-MM-DD is expected.";
  FatalError(run.platform.console, message);
}

std::string DetectLanguageSet(Run& run, const std::string& log_path) {
  for (const DirEntry& entry : run.platform.files.List("", "*.set")) {
    if (!EndsWithSetIgnoringCase(entry.name)) continue;
    const std::string outgoing =
        GetIniValue(run.platform, entry.name, "OutgoingCall_Text", LanguageSetKeys());
    const std::string incoming =
        GetIniValue(run.platform, entry.name, "IncomingCall_Text", LanguageSetKeys());
    auto file = run.platform.files.OpenRead(log_path);
    if (!file) FatalError(run.platform.console, "Unable to open \"" + log_path + "\"");
    TextReader log(std::move(*file));
    // Which line holds a phrase does not matter, only that one does: each
    // phrase is looked for in the whole log at once.
    const auto boxed = [](std::string_view line) { return Contains(line, kBox); };
    if (log.SkipToLineWith(outgoing, boxed)) return entry.name;
    log.Seek(0);
    if (log.SkipToLineWith(incoming, boxed)) return entry.name;
  }
  return "";
}

void Initialize(Run& run) {
  Console& console = run.platform.console;
  Settings& s = run.settings;
  s = Settings{};
  s.FileName = run.args.empty() ? std::string(kDefaultSettingsFile) : run.args[0];
  const std::string& file = s.FileName;

  if (Setting(run, "Program_Version") != kProgramVersion) {
    ShowHint(console, file + " needs upgrading. Please run \"qv_u.exe\".");
    console.LineEnd();
  }

  const std::string work_time = Setting(run, "Work_Time");
  if (!Contains(work_time, "-") && work_time != "CM") {
    ShowHint(console, "Invalid working time setting in " + file + ".");
    FatalError(console, "Change your Work_Time setting with HH:MM-HH-MM.");
  }

  s.Debug = IsYes(Setting(run, "Debug"));
  s.ScreenShot = IsYes(Setting(run, "ScreenShot"));
  DebugLog(run, kRunSeparator);

  s.From_Field = Setting(run, "From_Field");
  s.To_Field = Setting(run, "To_Field");
  if (s.From_Field.empty() || s.To_Field.empty()) {
    FatalError(console, "Check \"From_Field\" and/or \"To_Field\" variables.");
  }

  s.Log_Path = Setting(run, "Log_Path");

  s.Outbound_Path = Setting(run, "Outbound_Path");
  if (s.Outbound_Path.empty() || s.Outbound_Path == "<none>") {
    FatalError(console, "Check \"Outbound_Path\" setting in " + file + ".");
  }

  s.LogFile_Size_Limit = TextToInt(Setting(run, "LogFile_Size_Limit"));
  s.Purge_LogFile = IsYes(Setting(run, "Purge_LogFile"));

  s.ArchiveFile_Size_Limit = TextToInt(Setting(run, "ArchiveFile_Size_Limit"));
  if (s.ArchiveFile_Size_Limit < 10000) {
    FatalError(console, "Increase \"ArchiveFile_Size_Limit\" variable. Min=10000 (~2 days)");
  }
  s.Purge_ArchiveFile = IsYes(Setting(run, "Purge_ArchiveFile"));

  if (s.Log_Path.empty()) {
    FatalError(console, "Check \"Log_Path\" setting in \"" + file + "\".");
  }

  s.PostProgram_Directory = Setting(run, "PostProgram_Directory");
  s.PostProgram_Template = Setting(run, "PostProgram_Template");
  s.Post_Statistics = !IsNo(Setting(run, "Post_Statistics"));
  s.Erase_Statistics = !IsNo(Setting(run, "Erase_Statistics"));
  s.Network_Address = Setting(run, "Network_Address");
  s.Sysop_Name = Setting(run, "Sysop_Name");
  s.Station_Name = Setting(run, "Station_Name");
  s.Report_Area = Setting(run, "Report_Area");

  s.Template_FileName = Setting(run, "Template_FileName");
  if (s.Template_FileName.empty()) FatalError(console, "Missing template file name");

  const std::string detected = DetectLanguageSet(run, s.Log_Path);
  if (!detected.empty()) {
    s.LangSet = detected;
    if (!Setting(run, "LangSet").empty()) {
      ShowHint(console, "Language set file automaticaly detected.");
      console.LineEnd();
    }
  } else {
    ShowHint(console, "Language set autodetection failed.");
    s.LangSet = Setting(run, "LangSet");
    if (s.LangSet.empty()) FatalError(console, "Check \"LangSet\" variable.");
  }

  s.Archive_Name = Setting(run, "Archive_Name");
  if (s.Archive_Name.empty()) {
    FatalError(console, "Check \"Archive_Name\" setting in \"" + file + "\"");
  }
  if (IsOldFormatArchive(run, s.Archive_Name)) {
    ShowHint(console, "Archive file format was changed in versions greater then 2.0 alpha 7");
    console.LineEnd();
    ShowHint(console, "You're using old archive file \"" + s.Archive_Name + "\".");
    FatalError(console, "Old-style archive detected. Delete old archive file.");
  }

  const std::string work = Setting(run, "Work_Time");
  s.WorkMinutes = ParseWorkTime(work);
  s.WorkStartHour = work == "CM" ? int16_t{0} : Low16(TextToInt(Cut(work, 2)));

  s.Min_Cost = TextToReal(Setting(run, "Min_Cost"));
  s.Free_Minutes = TextToReal(Setting(run, "Free_Minutes"));
  s.BusyGraph_UsedChar = Cut(Setting(run, "BusyGraph_UsedChar"), 1);
  s.BusyGraph_NotUsedChar = Cut(Setting(run, "BusyGraph_NotUsedChar"), 1);
  s.Digits_Divider = Setting(run, "Digits_Divider");

  LanguageSet& l = run.language;
  l.OutgoingCall_Text = Phrase(run, "OutgoingCall_Text");
  l.IncomingCall_Text = Phrase(run, "IncomingCall_Text");
  l.Failure_Text = Phrase(run, "Failure_Text");
  l.Using_Text = Phrase(run, "Using_Text");
  l.Bytes_Text = Phrase(run, "Bytes_Text");
  l.Time_Text = Phrase(run, "Time_Text");
  l.Cancelled_Text = Phrase(run, "Cancelled_Text");
  l.LanguageSet_Caption = Phrase(run, "LanguageSet_Caption");

  run.today = ReadToday(run);

  run.sessions.FailedCalls = 0;
  run.sessions.IncomingSessions = 0;
  run.sessions.OutgoingSessions = 0;
  run.sessions.AbortedSessions = 0;

  ReadNotifyList(run);
}

}  // namespace qv
