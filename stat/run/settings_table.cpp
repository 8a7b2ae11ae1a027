/*
 * Reads a settings file by going down one ordered table, kRows, whose rows name a key, its default
 * and the function that reads it into Settings. LoadSettings wraps the parsed file in a
 * SettingsLoader and hands that to each row's reader, so the same readers serve two uses: the run,
 * where a stopping problem throws StopError, and the check, where it becomes a finding and reading
 * goes on. Row order matters, since later readers use values that earlier ones stored, such as
 * Log_Format and Log_Path. After the table the run loads the phrases and the notify list, while
 * the check looks for stray lines. CheckPostingProgram works afterwards on the loaded result.
 */
#include "stat/run/settings_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <utility>

#include "common/debug_log.h"
#include "common/ftn_address.h"
#include "common/ini.h"
#include "common/messages.h"
#include "common/settings_keys.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/text_reader.h"
#include "platform/wildcard.h"
#include "stat/archive/archive_check.h"
#include "stat/archive/day_block.h"
#include "stat/log/binlog_log.h"
#include "stat/log/log_format.h"
#include "stat/log/nodelist.h"
#include "stat/run/initialize.h"
#include "stat/template/programs.h"

namespace qv {

namespace {

// Both markers are compared with the whole line, so a marker with a leading blank or trailing text
// does not count.
constexpr std::string_view kNotifyStart = "%Notify list";
constexpr std::string_view kNotifyEnd = "%End notify";
// The limit itself is accepted: 10000 passes and 9999 stops the run.
constexpr int32_t kMinArchiveLimit = 10000;

// An empty line also gives npos, so that test has to come before line[first] is read.
bool IsBlankOrComment(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == ';';
}

// Reads exactly two digits at `at`: "07" gives 7. With top 59, "60" returns false although value
// is already 60, so callers use value only after true.
bool TwoDigits(std::string_view text, size_t at, int top, int& value) {
  if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
      text[at + 1] > '9') {
    return false;
  }
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return value <= top;
}

// HH:MM-HH:MM within 00:00-24:00, or CM.
bool IsWorkTime(std::string_view text) {
  // CM has no times in it, so it has to pass before the length test.
  if (text == "CM") return true;
  // The length of 11 fixes every position: in "08:00-17:30" the separators stand at 2, 5 and 8,
  // which leaves digit pairs at 0, 3, 6 and 9.
  if (text.size() != 11 || text[2] != ':' || text[5] != '-' || text[8] != ':') return false;
  // 0 and 6 are where the two times start, and the minutes follow three characters later. The
  // times are not compared with each other, so 22:00-06:00 passes.
  for (const size_t at : {size_t{0}, size_t{6}}) {
    int hours = 0;
    int minutes = 0;
    if (!TwoDigits(text, at, 24, hours) || !TwoDigits(text, at + 3, 59, minutes)) return false;
    // An hour of 24 is good for midnight alone: 24:00 passes, 24:30 does not.
    if (hours == 24 && minutes != 0) return false;
  }
  return true;
}

// Gives one cut line for each line of the file, so an index into the result is still the file's
// line index. LongLines has to be given the uncut lines, since nothing is too long after this.
std::vector<std::string> CutLines(const std::vector<std::string>& lines) {
  std::vector<std::string> cut;
  cut.reserve(lines.size());
  for (const std::string& line : lines) cut.push_back(Cut(line, kMaxText));
  return cut;
}

// The keys of a settings-style file read only through the typo-tolerant
// pass, the keys set twice, and the lines that name no key. `skipped` lines
// are the file's own (the notify list); `unread` keys are keys of the file
// the run does not read.
Findings KeyFindings(const std::string& file, const IniFile& ini, std::span<const SettingKey> keys,
                     const std::set<size_t>& skipped, const std::set<std::string_view>& unread) {
  // Works in two passes: the first gathers in `answering` the lines that belong to a known key,
  // the second reports what is left. Indexes count from 0 and the findings from 1, hence each + 1.
  Findings findings;
  const std::vector<std::string>& lines = ini.Lines();
  std::set<size_t> answering;
  for (const SettingKey& known : keys) {
    const std::string_view key = known.name;
    // A repeating key may stand on several lines, so all of its lines are accepted and none is
    // told as set again.
    if (known.repeats) {
      for (const IniFile::Answer& each : ini.FindAll(key)) answering.insert(each.line);
      continue;
    }
    const auto answer = ini.Find(key, keys);
    if (!answer) continue;
    // A key the run does not read is accepted when spelled exactly. A near miss is left out of
    // `answering`, so the second pass can report it as naming no known key instead of claiming it
    // is read.
    if (unread.count(key)) {
      if (answer->exact) answering.insert(answer->line);
      continue;
    }
    answering.insert(answer->line);
    // A misspelled line that answers is told once, and the search for repeated lines below is left
    // out for it.
    if (!answer->exact) {
      findings.push_back(Note(file, static_cast<int>(answer->line + 1),
                              answer->word + ": read as " + std::string(key)));
      continue;
    }
    for (size_t i = answer->line + 1; i < lines.size(); ++i) {
      // compare takes no more characters than the line has, so a line shorter than the key is
      // unequal and not an error.
      if (lines[i].compare(0, key.size(), key) != 0) continue;
      // Marks the repeat as known, or the second pass would report the same line again.
      answering.insert(i);
      findings.push_back(Note(file, static_cast<int>(i + 1),
                              std::string(key) + " is set again; the run reads line " +
                                  IntToText(static_cast<int64_t>(answer->line + 1))));
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (answering.count(i) || skipped.count(i) || IsBlankOrComment(lines[i])) continue;
    // A line may have no leading word to quote, and the text then speaks of "the line".
    const std::string word = LeadingWord(lines[i]);
    findings.push_back(Note(file, static_cast<int>(i + 1),
                            (word.empty() ? std::string("the line") : Quoted(word)) +
                                " names no known key; the run does not read the line"));
  }
  return findings;
}

// Line numbers count from 1, which leaves 0 free to say that no line sets the key.
int LineOf(const IniFile& ini, std::string_view key, std::span<const SettingKey> keys) {
  const auto answer = ini.Find(key, keys);
  return answer ? static_cast<int>(answer->line + 1) : 0;
}

// A language set read for the check: its keys and its phrases. Nothing when
// it cannot be read; the error is the caller's, which knows whether the run
// stops there.
struct CheckedSet {
  // Empty exactly when error is not 0: CheckLanguageSet returns either a set or an error code.
  std::optional<IniFile> set;
  int error = 0;
};

// Appends its findings to `out` even when the set turns out unreadable, but adds the name to
// out.files only once the text has been read.
CheckedSet CheckLanguageSet(Platform& platform, const std::string& name, SettingsLoad& out) {
  const CheckedText text = ReadCheckedText(platform.files, name);
  out.findings.insert(out.findings.end(), text.findings.begin(), text.findings.end());
  if (text.error != 0) return {std::nullopt, text.error};
  out.files.push_back(name);
  // Has to see the lines before CutLines shortens them.
  const Findings long_lines = LongLines(name, text.lines);
  out.findings.insert(out.findings.end(), long_lines.begin(), long_lines.end());
  IniFile set(CutLines(text.lines));
  // A language set has no notify list and no keys that go unread, so both sets are empty.
  const Findings keys = KeyFindings(name, set, LanguageSetKeys(), {}, {});
  out.findings.insert(out.findings.end(), keys.begin(), keys.end());
  for (const SettingKey& known : LanguageSetKeys()) {
    const std::string_view key = known.name;
    // An empty value stands for two cases, a missing key and a key with nothing after it. Find
    // tells them apart below for the wording.
    if (!set.Value(key, LanguageSetKeys()).empty()) continue;
    // An empty phrase is held by no log line.
    const bool caption = key == "LanguageSet_Caption";
    const bool has = set.Find(key, LanguageSetKeys()).has_value();
    const std::string text_of =
        std::string(key) + (has ? " is empty" : " is missing") +
        (caption ? "; the console shows no caption" : "; no log line holds the phrase");
    // For a missing key this is 0, so the finding names the file without a line.
    const int line = LineOf(set, key, LanguageSetKeys());
    // A missing caption costs only the console's caption and is a note. A missing phrase can match
    // no log line and is an error.
    out.findings.push_back(caption ? Note(name, line, text_of) : Error(name, line, text_of));
  }
  return {std::move(set), 0};
}

// `then` ends the sentence. CheckDetection passes "; the run stops" for the one set the detection
// stops at and an empty text for the others.
Finding UnreadableSet(const std::string& name, int error, const std::string& then) {
  return Error(name, 0, "the language set cannot be read (" + ErrorText(error) + ")" + then);
}

// Declared ahead because the two need each other: SettingsLoader::Value looks up defaults in
// kRows, and kRows holds functions that take a SettingsLoader.
const SettingRow* RowOf(std::string_view key);

}  // namespace

// The loader's state while it goes down the table: the settings file, what
// it has read so far, and the one way each kind of problem is told.
class SettingsLoader {
 public:
  // Keeps references to the ini and the result, so both must outlive the loader. LoadSettings owns
  // them for that long.
  SettingsLoader(Platform& platform, SettingsUse use, const IniFile& ini, SettingsLoad& out)
      : platform_(platform), use_(use), ini_(ini), out_(out) {}

  bool Checking() const { return use_ == SettingsUse::kCheck; }
  Platform& platform() { return platform_; }
  Settings& settings() { return out_.config.settings; }
  SettingsLoad& out() { return out_; }
  const IniFile& ini() const { return ini_; }
  const std::string& File() const { return out_.config.settings.FileName; }

  // The value the run reads: the line's, else the row's default.
  std::string Value(std::string_view key) const {
    // The default stands in for a missing line only. A line found with an empty value returns that
    // empty text, which is how an emptied key can still stop the run.
    if (const auto answer = ini_.Find(key, SettingsKeys())) return answer->value;
    const SettingRow* row = RowOf(key);
    return row ? std::string(row->default_value) : std::string();
  }
  // Tells a written value from a default, so that Flag, Whole and Real complain only about
  // something the file says.
  bool Has(std::string_view key) const { return ini_.Find(key, SettingsKeys()).has_value(); }
  int LineOf(std::string_view key) const { return qv::LineOf(ini_, key, SettingsKeys()); }

  // A problem that stops the run: the check names it with `check_text`, the
  // run stops with `run_message` and the hints shown before it.
  // `line` names the settings line of a key that may stand on several (0:
  // the key's first).
  void Stop(std::string_view key, const std::string& check_text, const std::string& run_message,
            std::vector<std::string> run_hints = {}, int line = 0) {
    // In the run this throws and the caller goes no further. In the check it returns, so a reader
    // has to return, or cope with the bad value, after calling it.
    if (!Checking()) throw StopError(run_message, std::move(run_hints));
    Error(key, check_text, line);
  }
  // What only the check tells: the run goes on (reading the value as the
  // text says).
  void Error(std::string_view key, const std::string& text, int line = 0) {
    // The qv:: is needed because the member of the same name hides the free function. A `line` of
    // 0 falls back to the key's own line.
    if (Checking()) out_.findings.push_back(qv::Error(File(), line ? line : LineOf(key), text));
  }
  void Note(std::string_view key, const std::string& text) {
    if (Checking()) out_.findings.push_back(qv::Note(File(), LineOf(key), text));
  }
  // What only the run tells, on the console as the run goes (a hint that
  // belongs to a stop goes with it, Stop).
  void Hint(const std::string& text, bool line_end = true, HintKind kind = HintKind::kTrouble) {
    // Silent in the check, where the same problem is told as a finding.
    if (Checking()) return;
    ShowHint(platform_.console, text, kind);
    if (line_end) platform_.console.LineEnd();
  }

  // A flag the run takes as on only when it is exactly Yes, or (for
  // `on_unless_no`) as off only when it is exactly No.
  bool Flag(std::string_view key, bool on_unless_no) {
    // With "yes" in small letters, a flag such as Debug reads as off and one such as
    // Post_Statistics as on. Both give a finding in the check that names the outcome.
    const std::string value = Value(key);
    const bool on = on_unless_no ? value != "No" : value == "Yes";
    if (Has(key) && value != "Yes" && value != "No") {
      Error(key, std::string(key) + " " + Quoted(value) + " is neither Yes nor No; the run reads " +
                     (on ? "Yes" : "No"));
    }
    return on;
  }

  // A missing key reads the row's default, and text that is no number reads as 0. The finding is
  // kept for a key that is in the file.
  int32_t Whole(std::string_view key) {
    const std::string value = Value(key);
    const std::optional<int32_t> number = ReadIntText(value);
    if (Has(key) && !number) {
      Error(key,
            std::string(key) + " " + Quoted(value) + " is not a whole number; the run reads 0");
    }
    return number.value_or(0);
  }

  // Follows the same rules as Whole, for a number with a fraction.
  double Real(std::string_view key) {
    const std::string value = Value(key);
    const std::optional<double> number = ReadRealText(value);
    if (Has(key) && !number) {
      Error(key, std::string(key) + " " + Quoted(value) + " is not a number; the run reads 0");
    }
    return number.value_or(0);
  }

  // A path of a file the run reads whole and may cut: a device or FIFO stops
  // the run, in the run, the check and the dry run alike. True when refused.
  bool RefuseDevice(std::string_view key, const std::string& path, int line = 0) {
    // The check asks for the target itself, since it also wants the error when the path cannot be
    // looked up. That case returns true as well, so callers skip ReadableFile and the path is not
    // reported twice.
    if (Checking()) {
      const IoResult<FileTarget> target = platform_.files.Target(path);
      if (!target) {
        Error(key,
              std::string(key) + " " + Quoted(path) + " cannot be read (" +
                  ErrorText(target.error()) + "); the run stops",
              line);
        return true;
      }
      // A missing file is not refused here. It passes on to the caller's next test, such as
      // ReadableFile.
      if (target->kind != FileKind::kOther) return false;
    } else if (!IsDevice(platform_.files, path)) {
      return false;
    }
    Stop(key,
         std::string(key) + " " + Quoted(path) + " is a device or FIFO, not a file; the run stops",
         DeviceRefusal(key, path, File()), {}, line);
    // Reached by the check alone, since Stop throws in the run.
    return true;
  }

  // A file the run reads whole, for the check.
  void ReadableFile(std::string_view key, const std::string& path, const std::string& then,
                    int line = 0) {
    // Does nothing in the run. The check tests for a folder first, to name that case plainly, and
    // then opens the file just to learn whether it can be read.
    if (!Checking()) return;
    if (platform_.files.IsDirectory(path)) {
      Error(key, std::string(key) + " " + Quoted(path) + " is a folder" + then, line);
      return;
    }
    if (const auto opened = platform_.files.OpenRead(path); !opened) {
      Error(key,
            std::string(key) + " " + Quoted(path) + " cannot be read (" +
                ErrorText(opened.error()) + ")" + then,
            line);
    }
  }

  // The debug log of the run, from when its two flags are read.
  void StartJournal() {
    // DebugLog is built from the settings, so Debug and ScreenShot must be stored before this.
    // ReadScreenShot, whose row follows Debug's, makes the call.
    if (Checking()) return;
    journal_.emplace(platform_.files, settings());
    journal_->Note(kRunSeparator);
  }
  // Null in the check, and in the run until StartJournal has been called.
  DebugLog* Journal() { return journal_ ? &*journal_ : nullptr; }

 private:
  Platform& platform_;
  SettingsUse use_;
  const IniFile& ini_;
  SettingsLoad& out_;
  std::optional<DebugLog> journal_;
};

namespace {

// ------------------------------------------------------------ the rows' readers

void ReadVersion(SettingsLoader& l) {
  // A mismatch does not stop the run. A missing key has the default "" and counts as a mismatch
  // too.
  const std::string version = l.Value("Program_Version");
  if (version == kProgramVersion) return;
  l.Note("Program_Version", "Program_Version " + Quoted(version) + " is not " +
                                Quoted(kProgramVersion) + "; the settings need upgrading (qv_u)");
  l.Hint(l.File() + " needs upgrading. Please run \"qv_u.exe\".");
}

void ReadWorkTime(SettingsLoader& l) {
  Settings& s = l.settings();
  const std::string work = l.Value("Work_Time");
  // A dash or CM is all the run insists on. "8-17" gets past this test and is parsed, and the
  // stricter IsWorkTime below then makes it an error in the check.
  if (!Contains(work, "-") && work != "CM") {
    l.Stop("Work_Time",
           "Work_Time " + Quoted(work) + " is neither HH:MM-HH:MM nor CM; the run stops",
           "Change your Work_Time setting with HH:MM-HH-MM.",
           {"Invalid working time setting in " + l.File() + "."});
    // Matters in the check, where Stop has returned and there is no usable value to parse.
    return;
  }
  // Stored before the form is tested, because the finding quotes the minutes and the hour the run
  // would work with.
  s.WorkMinutes = ParseWorkTime(work);
  s.WorkStartHour = WorkStartHour(work);
  if (!IsWorkTime(work)) {
    l.Error("Work_Time", "Work_Time " + Quoted(work) +
                             " is not of the form HH:MM-HH:MM within 00:00-24:00; the run reads " +
                             "a working day of " + IntToText(s.WorkMinutes) +
                             " minutes from hour " + IntToText(s.WorkStartHour));
  }
}

void ReadDebug(SettingsLoader& l) { l.settings().Debug = l.Flag("Debug", false); }

void ReadScreenShot(SettingsLoader& l) {
  l.settings().ScreenShot = l.Flag("ScreenShot", false);
  // Both flags the debug log needs are stored at this point, so it can start here and not earlier.
  l.StartJournal();
}

// A value without which the run stops.
std::string Required(SettingsLoader& l, std::string_view key, const std::string& run_message) {
  // In the check an empty value is still returned after the finding, so callers must be ready for
  // one.
  std::string value = l.Value(key);
  if (value.empty()) l.Stop(key, std::string(key) + " is empty; the run stops", run_message);
  return value;
}

constexpr const char* kFieldsMessage = "Check \"From_Field\" and/or \"To_Field\" variables.";
void ReadFromField(SettingsLoader& l) {
  l.settings().From_Field = Required(l, "From_Field", kFieldsMessage);
}
void ReadToField(SettingsLoader& l) {
  l.settings().To_Field = Required(l, "To_Field", kFieldsMessage);
}

// The formats are the rows of the log format table.
void ReadLogFormat(SettingsLoader& l) {
  const std::string value = l.Value("Log_Format");
  // When no row matches, the check goes on with Log_Format as Settings set it up, and the later
  // readers that call FormatRow go by that.
  if (const LogFormatRow* row = FindLogFormat(value)) {
    l.settings().Log_Format = row->format;
    return;
  }
  l.Stop(
      "Log_Format",
      "Log_Format " + Quoted(value) + " is neither " + LogFormatChoices("nor") + "; the run stops",
      "Check \"Log_Format\" setting in \"" + l.File() + "\": " + LogFormatChoices() + ".");
}

// The writers are those the binary session log's reader knows.
void ReadBinlogWriter(SettingsLoader& l) {
  const std::string value = l.Value("Binlog_Writer");
  if (const std::optional<BinlogWriter> writer = FindBinlogWriter(value)) {
    l.settings().Binlog_Writer = *writer;
    return;
  }
  l.Stop("Binlog_Writer",
         "Binlog_Writer " + Quoted(value) + " is neither " + BinlogWriterChoices("nor") +
             "; the run stops",
         "Check \"Binlog_Writer\" setting in \"" + l.File() + "\": " + BinlogWriterChoices() + ".");
}

// Asked by both ReadLanguageSet and ReadPhrases, so a set is loaded under the same condition that
// chose it.
bool NeedsLanguageSet(const Settings& s) { return FormatRow(s.Log_Format).needs_language_set; }

void ReadOutbound(SettingsLoader& l) {
  Settings& s = l.settings();
  s.Outbound_Path = l.Value("Outbound_Path");
  if (s.Outbound_Path.empty() || s.Outbound_Path == "<none>") {
    l.Stop("Outbound_Path", "Outbound_Path names no folder; the run stops",
           "Check \"Outbound_Path\" setting in " + l.File() + ".");
  } else if (l.Checking() && !l.platform().files.IsDirectory(s.Outbound_Path)) {
    // A folder that is not there holds no mail; anything else in its place
    // cannot be listed, and the run stops there.
    const IoResult<FileTarget> target = l.platform().files.Target(s.Outbound_Path);
    // When the target cannot be looked up, missing is false, and the finding says that the run
    // stops.
    const bool missing = target && target->kind == FileKind::kMissing;
    l.Error("Outbound_Path", "Outbound_Path " + Quoted(s.Outbound_Path) + " is not a folder; " +
                                 (missing ? "the run counts no mail waiting" : "the run stops"));
  }
}

void ReadLogLimit(SettingsLoader& l) {
  // Its row must come before Purge_LogFile, whose reader compares the stored limit.
  l.settings().LogFile_Size_Limit = l.Whole("LogFile_Size_Limit");
}

void ReadPurgeLog(SettingsLoader& l) {
  Settings& s = l.settings();
  s.Purge_LogFile = l.Flag("Purge_LogFile", false);
  // The limit's default is 0, so Purge_LogFile Yes with no limit in the file gives this note.
  if (s.Purge_LogFile && s.LogFile_Size_Limit <= 0) {
    l.Note("LogFile_Size_Limit", "LogFile_Size_Limit is 0 or less; the log is not cut");
  }
}

void ReadArchiveLimit(SettingsLoader& l) {
  constexpr std::string_view key = "ArchiveFile_Size_Limit";
  // Three failures share one run message but have their own check text: no key, no whole number,
  // and a number below the minimum.
  const std::string value = l.Value(key);
  const std::optional<int32_t> number = ReadIntText(value);
  l.settings().ArchiveFile_Size_Limit = number.value_or(0);
  const std::string least = IntToText(kMinArchiveLimit);
  const std::string message =
      "Increase \"ArchiveFile_Size_Limit\" variable. Min=" + least + " (~2 days)";
  // Has is asked first because a missing key yields the default "", which is no number either and
  // would otherwise be told as a bad value.
  if (!l.Has(key)) {
    l.Stop(key, "ArchiveFile_Size_Limit is missing; the run stops", message);
  } else if (!number) {
    l.Stop(key,
           "ArchiveFile_Size_Limit " + Quoted(value) +
               " is not a whole number; the run reads 0 and stops (the limit is at least " + least +
               ")",
           message);
  } else if (*number < kMinArchiveLimit) {
    l.Stop(
        key,
        "ArchiveFile_Size_Limit " + IntToText(*number) + " is below " + least + "; the run stops",
        message);
  }
}

void ReadPurgeArchive(SettingsLoader& l) {
  l.settings().Purge_ArchiveFile = l.Flag("Purge_ArchiveFile", false);
}

void ReadLogPath(SettingsLoader& l) {
  Settings& s = l.settings();
  s.Log_Path = l.Value("Log_Path");
  if (s.Log_Path.empty()) {
    l.Stop("Log_Path", "Log_Path is empty; the run stops",
           "Check \"Log_Path\" setting in \"" + l.File() + "\".");
    return;
  }
  // The device test comes first because ReadableFile opens the path, and opening a FIFO for
  // reading can wait until something writes to it.
  if (!l.RefuseDevice("Log_Path", s.Log_Path)) {
    l.ReadableFile("Log_Path", s.Log_Path, "; the run stops");
  }
}

void ReadPostDirectory(SettingsLoader& l) {
  l.settings().PostProgram_Directory = l.Value("PostProgram_Directory");
}
void ReadPostTemplate(SettingsLoader& l) {
  l.settings().PostProgram_Template = l.Value("PostProgram_Template");
  // Kept for CheckPostingProgram, which runs after loading and has no ini to ask. It is 0 when the
  // key is not set.
  l.out().posting_line = l.LineOf("PostProgram_Template");
}
// Passing true turns the rule round: anything but an exact No leaves posting on. Erase_Statistics
// below follows the same rule.
void ReadPost(SettingsLoader& l) { l.settings().Post_Statistics = l.Flag("Post_Statistics", true); }
void ReadErase(SettingsLoader& l) {
  l.settings().Erase_Statistics = l.Flag("Erase_Statistics", true);
}
// This value and the next three are free text, taken as they stand with no finding when empty.
void ReadAddress(SettingsLoader& l) { l.settings().Network_Address = l.Value("Network_Address"); }
void ReadSysop(SettingsLoader& l) { l.settings().Sysop_Name = l.Value("Sysop_Name"); }
void ReadStation(SettingsLoader& l) { l.settings().Station_Name = l.Value("Station_Name"); }
void ReadArea(SettingsLoader& l) { l.settings().Report_Area = l.Value("Report_Area"); }

void ReadTemplate(SettingsLoader& l) {
  Settings& s = l.settings();
  s.Template_FileName = Required(l, "Template_FileName", "Missing template file name");
  l.out().template_line = l.LineOf("Template_FileName");
  // Required returns an empty name in the check, and there is then no path to test.
  if (!s.Template_FileName.empty()) {
    // Records the refusal in the result, so that a later step can tell that the template must not
    // be opened.
    l.out().template_refused = l.RefuseDevice("Template_FileName", s.Template_FileName);
  }
}

// The binkd log beside the station's own log, where its format takes one.
void ReadBinkdLog(SettingsLoader& l) {
  Settings& s = l.settings();
  s.Binkd_Log_Path = l.Value("Binkd_Log_Path");
  if (s.Binkd_Log_Path.empty()) return;
  // Depends on Log_Format, whose row stands earlier in kRows.
  const LogFormatRow& row = FormatRow(s.Log_Format);
  if (!row.takes_binkd_log_beside) {
    const std::string text = "Binkd_Log_Path is left alone: Log_Path is the " +
                             std::string(row.name) + " log of this station";
    // Note speaks in the check and Hint in the run, so just one of the two lines has an effect.
    l.Note("Binkd_Log_Path", text);
    l.Hint(text + ".", true, HintKind::kInformation);
    // Clearing the path is what makes the setting ignored: code that reads Settings later sees no
    // binkd log.
    s.Binkd_Log_Path.clear();
    return;
  }
  if (!l.RefuseDevice("Binkd_Log_Path", s.Binkd_Log_Path)) {
    l.ReadableFile("Binkd_Log_Path", s.Binkd_Log_Path, "; the run stops");
  }
}

// Blanks inside the text stay. For "  a b " the first character is at 2 and the last at 4, so 4 +
// 1 - 2 = 3 characters are kept: "a b".
std::string TrimBlanks(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return "";
  return std::string(text.substr(begin, text.find_last_not_of(" \t") + 1 - begin));
}

// The further logs beside the station's, each "FORMAT PATH" on a Side_Log
// line of its own, in a format that can be read beside another.
void ReadSideLogs(SettingsLoader& l) {
  Settings& s = l.settings();
  // Goes over every Side_Log line. With none in the file the loop does nothing and the list stays
  // empty.
  for (const IniFile::Answer& answer : l.ini().FindAll("Side_Log")) {
    const int line = static_cast<int>(answer.line + 1);
    const std::string value = TrimBlanks(answer.value);
    // Splits at the first blank only, so a path may hold blanks itself. Without a blank the whole
    // value is the format name and the path is empty.
    const size_t blank = value.find_first_of(" \t");
    const std::string name = value.substr(0, blank);
    const std::string path = blank == std::string::npos ? "" : TrimBlanks(value.substr(blank + 1));
    const LogFormatRow* row = FindLogFormat(name);
    const std::string choices = LogFormatChoices("or", LogFormats::kReadBeside);
    // A known format is still refused when its row has no read_beside, since it then cannot be
    // read next to another log.
    if (name.empty() || row == nullptr || row->read_beside == nullptr) {
      l.Stop("Side_Log",
             "Side_Log " + Quoted(value) + " names no format of " + choices + "; the run stops",
             "Check \"Side_Log\" setting in \"" + l.File() + "\": " + choices + " and a path.", {},
             line);
      // Lets the check go on to the next Side_Log line, so that one bad line does not hide
      // another.
      continue;
    }
    if (path.empty()) {
      l.Stop("Side_Log", "Side_Log " + Quoted(value) + " names no file; the run stops",
             "Check \"Side_Log\" setting in \"" + l.File() + "\": " + choices + " and a path.", {},
             line);
      continue;
    }
    if (!l.RefuseDevice("Side_Log", path, line)) {
      l.ReadableFile("Side_Log", path, "; the run stops", line);
    }
    // The check adds the log even after a finding about its path. In the run a refused device has
    // thrown before this.
    s.Side_Logs.push_back({row->format, path});
  }
}

// The detection as the check goes through it: every set the run may read is
// read for its own findings, then the log is searched as the run searches
// it: the first set whose phrases the log holds, unless a set before it
// cannot be loaded (the run stops). `detected` is "" when none matched;
// the result is whether the detection went to its end.
bool CheckDetection(SettingsLoader& l, std::string& detected) {
  Platform& platform = l.platform();
  SettingsLoad& out = l.out();
  const Settings& s = l.settings();
  std::vector<std::pair<std::string, CheckedSet>> sets;  // in the detection's order
  const IoResult<std::vector<std::string>> listed = ListLanguageSets(platform.files);
  if (!listed) {
    out.findings.push_back(Error(
        ".", 0,
        "the folder cannot be listed for its language sets (" + ErrorText(listed.error()) + ")"));
  }
  // When the folder could not be listed this goes over an empty list, and the check still looks at
  // LangSet below.
  for (const std::string& name : listed ? *listed : std::vector<std::string>()) {
    sets.emplace_back(name, CheckLanguageSet(platform, name, out));
  }
  // Points at a name inside `sets`, which must not grow from here on, or the pointer would be left
  // dangling.
  const std::string* stops_at = nullptr;
  bool searched = false;
  // A log that is a folder, a device or a FIFO is named at Log_Path.
  const IoResult<FileTarget> log_target =
      s.Log_Path.empty() ? IoResult<FileTarget>(FileTarget{}) : platform.files.Target(s.Log_Path);
  // An empty Log_Path has its own finding already. A missing log passes these tests and then fails
  // to open, which leaves `searched` false.
  if (listed && !s.Log_Path.empty() && log_target && log_target->kind != FileKind::kOther &&
      !platform.files.IsDirectory(s.Log_Path)) {
    if (auto file = platform.files.OpenRead(s.Log_Path)) {
      TextReader log(std::move(*file));
      searched = true;
      // The first function hands out a set by index, or null for one that could not be read. The
      // second asks whether the log holds a call phrase of that set.
      const Detection detection = DetectAmong(
          sets.size(),
          [&](size_t i) { return sets[i].second.set ? &*sets[i].second.set : nullptr; },
          [&](const IniFile& set) {
            // The set tried before has moved the reading position, so each search has to start
            // again at the top of the log.
            log.Seek(0);
            return LogHoldsCallPhrase(log, set);
          });
      // Both results are indexes into `sets`, and a value not below the size means that nothing
      // stopped or nothing matched.
      if (detection.stopped < sets.size()) stops_at = &sets[detection.stopped].first;
      if (detection.matched < sets.size()) detected = sets[detection.matched].first;
    }
  }
  // Bound by reference on purpose: the test below compares the address of `name` with stops_at,
  // and a copy would never be equal.
  for (const auto& [name, checked] : sets) {
    if (checked.set) continue;
    out.findings.push_back(
        UnreadableSet(name, checked.error, stops_at == &name ? "; the run stops" : ""));
  }
  // LangSet's own set, when the detection found none and it is not one of
  // those read.
  const std::string named = l.Value("LangSet");
  // A set from the folder has been checked above. Reading it again under LangSet would repeat all
  // of its findings.
  if (detected.empty() && !named.empty() &&
      std::none_of(sets.begin(), sets.end(), [&](const auto& set) { return set.first == named; })) {
    if (l.RefuseDevice("LangSet", named)) {
      // Named at LangSet, and not read.
    } else if (const CheckedSet set = CheckLanguageSet(platform, named, out); !set.set) {
      out.findings.push_back(UnreadableSet(named, set.error, ""));
    }
  }
  // False also when the log was not opened, so the caller does not claim that no set fits a log
  // that was not searched.
  return searched && stops_at == nullptr;
}

// The language set: the one whose call phrases the log holds, else LangSet.
void ReadLanguageSet(SettingsLoader& l) {
  Settings& s = l.settings();
  // Formats that need no set leave LangSet unread, and ReadPhrases then uses an empty file.
  if (!NeedsLanguageSet(s)) return;
  std::string detected;
  // Stays true in the run, where reaching the code below means that DetectLanguageSet returned.
  bool ended = true;
  if (l.Checking()) {
    ended = CheckDetection(l, detected);
  } else {
    detected = DetectLanguageSet(l.platform(), s.Log_Path);
  }
  // A detected set wins over LangSet. The hint appears only when LangSet is filled in, as that is
  // when a setting is passed over.
  if (!detected.empty()) {
    s.LangSet = detected;
    if (!l.Value("LangSet").empty()) {
      l.Hint("Language set file automaticaly detected.", true, HintKind::kInformation);
    }
    return;
  }
  l.Hint("Language set autodetection failed.", false);
  s.LangSet = l.Value("LangSet");
  // LangSet counts only after detection found nothing. Without the `ended` test the check would
  // say that no set matches although the search was cut short.
  if (!s.LangSet.empty()) {
    // The check refused it with the set it reads.
    if (!l.Checking()) l.RefuseDevice("LangSet", s.LangSet);
  } else if (ended) {
    l.Stop("LangSet",
           "no *.set file holds a call phrase of the log, and LangSet is empty; the run stops",
           "Check \"LangSet\" variable.");
  }
}

void ReadArchive(SettingsLoader& l) {
  Settings& s = l.settings();
  s.Archive_Name = l.Value("Archive_Name");
  if (s.Archive_Name.empty()) {
    l.Stop("Archive_Name", "Archive_Name is empty; the run stops",
           "Check \"Archive_Name\" setting in \"" + l.File() + "\"");
    return;
  }
  // The run leaves the tests to CheckArchiveName. The rest of this function is for the check.
  if (!l.Checking()) {
    // The device refusal and the old format, with the run's hints.
    CheckArchiveName(l.platform(), s.Archive_Name, l.File());
    return;
  }
  FileSystem& files = l.platform().files;
  const std::string& name = s.Archive_Name;
  const std::string folder = FolderOf(name);
  // From here each problem returns at once, so the archive gets one finding, the first that
  // applies. An empty folder part is not tested.
  if (!folder.empty() && !files.IsDirectory(folder)) {
    l.Error("Archive_Name", "the folder " + Quoted(folder) + " of Archive_Name is not there");
    return;
  }
  if (files.IsDirectory(name)) {
    l.Error("Archive_Name", "Archive_Name " + Quoted(name) + " is a folder");
    return;
  }
  // Comes before OpenRead, for a FIFO could hold the check up.
  if (l.RefuseDevice("Archive_Name", name)) return;
  auto file = files.OpenRead(name);
  if (!file) {
    // A missing archive is a note, since the run creates it. Other open errors are real ones.
    if (IsNotFound(file.error())) {
      l.Note("Archive_Name",
             "Archive_Name " + Quoted(name) + " is not there yet; the run makes it");
    } else {
      l.Error("Archive_Name",
              "Archive_Name " + Quoted(name) + " cannot be read (" + ErrorText(file.error()) + ")");
    }
    return;
  }
  // Lets go of the opened file before IsOldFormatArchive is given the same path.
  file->reset();
  if (IsOldFormatArchive(files, name)) {
    l.Error("Archive_Name", "Archive_Name " + Quoted(name) +
                                " is an archive of the old format; the run stops until it is "
                                "deleted");
  }
}

void ReadMinCost(SettingsLoader& l) { l.settings().Min_Cost = l.Real("Min_Cost"); }
void ReadFreeMinutes(SettingsLoader& l) { l.settings().Free_Minutes = l.Real("Free_Minutes"); }

// A character of the busy graph: only the first of the value is used.
std::string GraphCharacter(SettingsLoader& l, std::string_view key) {
  // An empty value stays empty and gives no note. "#=" gives the note and "#" is used.
  const std::string value = l.Value(key);
  if (value.size() > 1) {
    l.Note(key, std::string(key) + " " + Quoted(value) + ": only its first character, " +
                    Quoted(value.substr(0, 1)) + ", is used");
  }
  return Cut(value, 1);
}
void ReadUsedChar(SettingsLoader& l) {
  l.settings().BusyGraph_UsedChar = GraphCharacter(l, "BusyGraph_UsedChar");
}
void ReadNotUsedChar(SettingsLoader& l) {
  l.settings().BusyGraph_NotUsedChar = GraphCharacter(l, "BusyGraph_NotUsedChar");
}
// The nodelist only names systems: the run goes on without names when it
// cannot be read, so the check tells what the run would read.
void ReadNodelistPath(SettingsLoader& l) {
  Settings& s = l.settings();
  s.Nodelist_Path = l.Value("Nodelist_Path");
  // The run just stores the path. Reading the nodelist here is for the findings alone.
  if (s.Nodelist_Path.empty() || !l.Checking()) return;
  const auto target = l.platform().files.Target(s.Nodelist_Path);
  // A target that cannot be looked up falls through to ReadStationNodelist, whose error is then
  // told.
  if (target && target->kind == FileKind::kOther) {
    l.Error("Nodelist_Path", "Nodelist_Path " + Quoted(s.Nodelist_Path) +
                                 " is a device or FIFO; the run names no systems");
    return;
  }
  const auto read = ReadStationNodelist(l.platform().files, s.Nodelist_Path);
  if (!read) {
    l.Error("Nodelist_Path", "Nodelist_Path " + Quoted(s.Nodelist_Path) + " cannot be read (" +
                                 ErrorText(read.error()) + "); the run names no systems");
    return;
  }
  // Hints that came with a successful read are passed on as notes at the key's line.
  for (const std::string& hint : read->hints) l.Note("Nodelist_Path", hint);
}

void ReadDivider(SettingsLoader& l) { l.settings().Digits_Divider = l.Value("Digits_Divider"); }

namespace k = settings_key;

// In the order the run stops at their problems.
constexpr std::array<SettingRow, 34> kRows = {{
    {k::kProgramVersion, "", ReadVersion},
    {k::kWorkTime, "", ReadWorkTime},
    {k::kDebug, "No", ReadDebug},
    {k::kScreenShot, "No", ReadScreenShot},
    {k::kFromField, "", ReadFromField},
    {k::kToField, "", ReadToField},
    {k::kLogFormat, "T-Mail", ReadLogFormat},
    {k::kBinlogWriter, "binkd", ReadBinlogWriter},
    {k::kOutboundPath, "", ReadOutbound},
    {k::kLogFileSizeLimit, "0", ReadLogLimit},
    {k::kPurgeLogFile, "No", ReadPurgeLog},
    {k::kArchiveFileSizeLimit, "", ReadArchiveLimit},
    {k::kPurgeArchiveFile, "No", ReadPurgeArchive},
    {k::kLogPath, "", ReadLogPath},
    {k::kPostProgramDirectory, "", ReadPostDirectory},
    {k::kPostProgramTemplate, "", ReadPostTemplate},
    {k::kPostStatistics, "Yes", ReadPost},
    {k::kEraseStatistics, "Yes", ReadErase},
    {k::kNetworkAddress, "", ReadAddress},
    {k::kSysopName, "", ReadSysop},
    {k::kStationName, "", ReadStation},
    {k::kReportArea, "", ReadArea},
    {k::kTemplateFileName, "", ReadTemplate},
    {k::kBinkdLogPath, "", ReadBinkdLog},
    {k::kSideLog, "", ReadSideLogs},
    {k::kLangSet, "", ReadLanguageSet},
    {k::kArchiveName, "", ReadArchive},
    {k::kMinCost, "0", ReadMinCost},
    {k::kFreeMinutes, "0", ReadFreeMinutes},
    {k::kBusyGraphUsedChar, "", ReadUsedChar},
    {k::kBusyGraphNotUsedChar, "", ReadNotUsedChar},
    {k::kDigitsDivider, "", ReadDivider},
    {k::kFEDirectory, "", nullptr},
    {k::kNodelistPath, "", ReadNodelistPath},
}};

// Returns null for a key without a row, and Value then uses an empty default. The pointer leads
// into the constant table and stays valid.
const SettingRow* RowOf(std::string_view key) {
  const auto row = std::find_if(kRows.begin(), kRows.end(),
                                [&](const SettingRow& r) { return r.key.name == key; });
  return row == kRows.end() ? nullptr : &*row;
}

// The notify list's lines, and the notes on its entries, for the check.
std::set<size_t> CheckNotifyList(const IniFile& ini, const std::string& file, Findings& findings) {
  // Returns the indexes of the list's lines, markers included, for KeyFindings to skip. Otherwise
  // each address would be told as an unknown key.
  const auto& lines = ini.Lines();
  std::set<size_t> own;
  size_t count = 0;
  bool in_section = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!in_section) {
      in_section = lines[i] == kNotifyStart;
      if (in_section) own.insert(i);
      continue;
    }
    // Added before the end test so that the end marker belongs to the list too. Without an end
    // marker, all lines to the end of the file count as the list's.
    own.insert(i);
    // Looks at the first list only. Lines after its end are judged as ordinary settings lines.
    if (lines[i] == kNotifyEnd) break;
    // Equality, not greater-than, gives the note once, at the first line past the limit, however
    // many follow.
    if (++count == kMaxNotifyEntries + 1) {
      findings.push_back(Note(file, static_cast<int>(i + 1),
                              "the notify list watches only its first " +
                                  IntToText(kMaxNotifyEntries) +
                                  " stations; this line and the ones after it are not read"));
    }
    // Entries past the limit are covered by the note above and are not tested. Text that reads as
    // the default address gets the note, an entry of 0:0/0.0 included.
    if (count <= kMaxNotifyEntries && FtnAddress::Read(lines[i]) == FtnAddress()) {
      findings.push_back(Note(file, static_cast<int>(i + 1),
                              Quoted(lines[i]) + " is not an address; the run watches 0:0/0.0"));
    }
  }
  return own;
}

// Has to follow the table, since ReadLanguageSet decides s.LangSet. With an empty IniFile each
// phrase comes out empty.
void ReadPhrases(Platform& platform, const Settings& s, LanguageSet& l) {
  const IniFile language_file =
      NeedsLanguageSet(s) ? IniFile::Load(platform, s.LangSet) : IniFile({});
  const auto phrase = [&](std::string_view key) {
    return language_file.Value(key, LanguageSetKeys());
  };
  l.OutgoingCall_Text = phrase("OutgoingCall_Text");
  l.IncomingCall_Text = phrase("IncomingCall_Text");
  l.Failure_Text = phrase("Failure_Text");
  l.Using_Text = phrase("Using_Text");
  l.Bytes_Text = phrase("Bytes_Text");
  l.Time_Text = phrase("Time_Text");
  l.Cancelled_Text = phrase("Cancelled_Text");
  l.LanguageSet_Caption = phrase("LanguageSet_Caption");
}

}  // namespace

// The span looks into the constant table, so callers may keep it.
std::span<const SettingRow> SettingRows() { return kRows; }

// Fills one result in both uses, but not equally far: the check leaves the phrases and the notify
// list of the config unfilled, and the run adds no findings of its own here.
SettingsLoad LoadSettings(Platform& platform, const std::string& file, SettingsUse use) {
  SettingsLoad out;
  // Set before any reader runs, because File() takes the name from here for messages and findings.
  out.config.settings.FileName = file;
  const bool checking = use == SettingsUse::kCheck;
  std::optional<IniFile> ini;
  if (checking) {
    const CheckedText text = ReadCheckedText(platform.files, file);
    out.findings = text.findings;
    if (text.error != 0) {
      out.findings.push_back(Error(
          file, 0, "the settings cannot be read (" + ErrorText(text.error) + "); the run stops"));
      // Returns with `read` still false and no file listed, which tells the caller that the
      // settings hold nothing from the file.
      return out;
    }
    const Findings long_lines = LongLines(file, text.lines);
    out.findings.insert(out.findings.end(), long_lines.begin(), long_lines.end());
    // The check cuts the lines itself, having first reported the long ones from the full text.
    ini.emplace(CutLines(text.lines));
  } else {
    ini.emplace(IniFile::Load(platform, file));
  }
  out.read = true;
  out.files.push_back(file);

  // The loader refers to *ini and out from here on, so neither may be replaced while it is in use.
  SettingsLoader loader(platform, use, *ini, out);
  for (const SettingRow& row : kRows) {
    // FEDirectory has no reader. Its row is there so that the key is known and the check does not
    // call it a stray line.
    if (row.read != nullptr) row.read(loader);
  }

  if (checking) {
    // The list's lines are needed first, as KeyFindings below has to leave them out.
    const std::set<size_t> notify = CheckNotifyList(*ini, file, out.findings);
    std::set<std::string_view> unread;
    for (const SettingRow& row : kRows) {
      // Rows without a reader are the unread keys, so giving such a row a reader is enough to
      // change how the check treats it.
      if (row.read == nullptr) unread.insert(row.key.name);
    }
    const Findings keys = KeyFindings(file, *ini, SettingsKeys(), notify, unread);
    out.findings.insert(out.findings.end(), keys.begin(), keys.end());
    return out;
  }
  ReadPhrases(platform, out.config.settings, out.config.language);
  // The notify list is the settings file's own section, read with it.
  DebugLog* journal = loader.Journal();
  journal->Note(kNoteSettingsOpen);
  out.config.NotifyList = ReadNotifyList(*ini);
  journal->Note(kNoteSettingsClose);
  return out;
}

// Expects settings from LoadSettings and reports at the line remembered in posting_line. At most
// one finding comes back.
Findings CheckPostingProgram(Platform& platform, const SettingsLoad& loaded) {
  const Settings& s = loaded.config.settings;
  Findings findings;
  const int line = loaded.posting_line;
  // The command is built with sample arguments, because only the program at its front is looked
  // at. Nothing is started.
  const ProgramCommand command = SplitProgramCommand(
      BuildPostCommand(s, platform.processes, "report.txt", s.Report_Area, "subject"));
  const std::string program = platform.processes.HostPath(command.program);
  // Tested before CanStart, so that an empty program is told as a missing name and not as a failed
  // start.
  if (program.empty()) {
    findings.push_back(Error(s.FileName, line,
                             "PostProgram_Template names no program; @PostStatistics starts "
                             "nothing"));
  } else if (const int error = platform.processes.CanStart(program)) {
    findings.push_back(Error(s.FileName, line,
                             "the posting program " + Quoted(program) + " cannot be started (" +
                                 ErrorText(error) + ")"));
  }
  return findings;
}

}  // namespace qv
