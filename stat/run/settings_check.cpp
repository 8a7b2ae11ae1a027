/*
 * Reads the settings as a run would and turns what the run would stop at, misread or ignore into
 * findings. CheckSettings wraps the file in a KeyedFile, which ties each key to its line, and
 * fills the Settings record through a SettingsChecker, which judges the values. Both add to one
 * SettingsCheck, so findings stand in the order of the checks. That order matters: the log format
 * decides whether language sets are needed, and the notify list must be walked before leftover
 * lines are reported. CheckPostingProgram works afterwards on the finished result.
 */
#include "stat/run/settings_check.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "common/ini.h"
#include "common/messages.h"
#include "common/text.h"
#include "platform/text_reader.h"
#include "platform/wildcard.h"
#include "stat/archive/archive_format.h"
#include "stat/log/log_format.h"
#include "stat/run/initialize.h"
#include "stat/template/programs.h"

namespace qv {

namespace {

// Both markers are compared with the whole line, so a trailing blank or another case keeps a line
// from being one.
constexpr std::string_view kNotifyStart = "%Notify list";
constexpr std::string_view kNotifyEnd = "%End notify";
// The messages below spell this number out as text, so they have to change together with it.
constexpr int32_t kMinArchiveLimit = 10000;

// Blanks before the semicolon do not matter: "  ; note" is a comment, and a line of tabs alone is
// blank.
bool IsBlankOrComment(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == ';';
}

// Reads exactly two digits at `at`, refusing text that ends too early. `value` is written even
// when it is above `top`: "75" with a top of 59 sets 75 and returns false, so callers must look at
// the result first.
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
  if (text == "CM") return true;
  // In "09:00-18:00" the colons stand at 2 and 8 and the dash at 5, 11 characters in all. With the
  // length fixed here, the digit reads below stay within the text.
  if (text.size() != 11 || text[2] != ':' || text[5] != '-' || text[8] != ':') return false;
  // The two times start at 0 and 6, each with its minutes 3 further on. Their order is not tested,
  // so 22:00-06:00 has a valid form.
  for (const size_t at : {size_t{0}, size_t{6}}) {
    int hours = 0;
    int minutes = 0;
    if (!TwoDigits(text, at, 24, hours) || !TwoDigits(text, at + 3, 59, minutes)) return false;
    // 24:00 is allowed as the end of a day, but 24:30 is not, although both parts are within their
    // own range.
    if (hours == 24 && minutes != 0) return false;
  }
  return true;
}

// One settings-style file (the settings or a language set), read once, and
// the findings about it.
class KeyedFile {
 public:
  // `keys_` is only a view, so the list of keys must outlive this object. The lines are copied, so
  // the CheckedText need not.
  KeyedFile(std::string file, const CheckedText& text, std::span<const std::string_view> keys)
      : file_(std::move(file)), keys_(keys), ini_(CutLines(text.lines)) {}

  const std::string& Name() const { return file_; }
  // A missing key and an empty value both give empty text; Has tells them apart where the message
  // differs.
  std::string Value(std::string_view key) const { return ini_.Value(key, keys_); }
  // The 1-based line that sets `key`, 0 when none does.
  int LineOf(std::string_view key) const {
    const auto answer = ini_.Find(key, keys_);
    return answer ? static_cast<int>(answer->line + 1) : 0;
  }
  bool Has(std::string_view key) const { return ini_.Find(key, keys_).has_value(); }
  const std::vector<std::string>& Lines() const { return ini_.Lines(); }
  const IniFile& Ini() const { return ini_; }

  // The keys read only through the typo-tolerant pass, the keys set twice,
  // and the lines that name no key. `skipped` lines are the file's own
  // (the notify list); `unread_key` is a key of the file the run does not
  // read.
  Findings KeyFindings(const std::set<size_t>& skipped,
                       std::string_view unread_key = std::string_view()) const {
    Findings findings;
    // Collects the lines that are accounted for. The first loop fills it key by key; the second
    // reports each line that is in neither this set nor `skipped` and is no blank or comment.
    std::set<size_t> answering;
    for (const std::string_view key : keys_) {
      const auto answer = ini_.Find(key, keys_);
      if (!answer) continue;
      // An exact match marks the line as known without a note. A merely similar word is not
      // marked, since the run would not read it, and the second loop reports it as naming no known
      // key.
      if (key == unread_key) {
        if (answer->exact) answering.insert(answer->line);
        continue;
      }
      answering.insert(answer->line);
      // A key found through the tolerant pass gets one note and no search for repeats, because
      // that search compares the exact spelling.
      if (!answer->exact) {
        findings.push_back(Note(file_, static_cast<int>(answer->line + 1),
                                answer->word + ": read as " + std::string(key)));
        continue;
      }
      for (size_t i = answer->line + 1; i < Lines().size(); ++i) {
        if (Lines()[i].compare(0, key.size(), key) != 0) continue;
        answering.insert(i);
        findings.push_back(Note(file_, static_cast<int>(i + 1),
                                std::string(key) + " is set again; the run reads line " +
                                    IntToText(static_cast<int64_t>(answer->line + 1))));
      }
    }
    for (size_t i = 0; i < Lines().size(); ++i) {
      if (answering.count(i) || skipped.count(i) || IsBlankOrComment(Lines()[i])) continue;
      // The word can be empty when the line does not begin with one; the message then says "the
      // line" in place of an empty quotation.
      const std::string word = LeadingWord(Lines()[i]);
      findings.push_back(Note(file_, static_cast<int>(i + 1),
                              (word.empty() ? std::string("the line") : Quoted(word)) +
                                  " names no known key; the run does not read the line"));
    }
    return findings;
  }

 private:
  // Values are judged on lines cut to kMaxText. Lines that are too long are reported separately by
  // LongLines, which gets the uncut text.
  static std::vector<std::string> CutLines(const std::vector<std::string>& lines) {
    std::vector<std::string> cut;
    for (const std::string& line : lines) cut.push_back(Cut(line, kMaxText));
    return cut;
  }

  std::string file_;
  std::span<const std::string_view> keys_;
  IniFile ini_;
};

// Judges single values and returns what the run would go on with, even after reporting a problem,
// so that later checks work on the same values as the run. It holds references to the platform,
// the file and the result, which must all outlive it.
class SettingsChecker {
 public:
  SettingsChecker(Platform& platform, const KeyedFile& file, SettingsCheck& out)
      : platform_(platform), file_(file), out_(out) {}

  void Add(Finding finding) { out_.findings.push_back(std::move(finding)); }
  void Error(std::string_view key, const std::string& text) {
    Add(qv::Error(file_.Name(), file_.LineOf(key), text));
  }
  void Note(std::string_view key, const std::string& text) {
    Add(qv::Note(file_.Name(), file_.LineOf(key), text));
  }

  std::string Value(std::string_view key) const { return file_.Value(key); }

  // A flag the run takes as on only when it is exactly `on_word`.
  bool Flag(std::string_view key, bool on_unless_no) {
    const std::string value = Value(key);
    // The two kinds of flag fail in opposite directions. One that is on unless "No" stays on for
    // "no" or for a missing key, while the other is on for "Yes" alone. A missing key takes its
    // default without a finding.
    const bool on = on_unless_no ? value != "No" : value == "Yes";
    if (file_.Has(key) && value != "Yes" && value != "No") {
      Error(key, std::string(key) + " " + Quoted(value) + " is neither Yes nor No; the run reads " +
                     (on ? "Yes" : "No"));
    }
    return on;
  }

  // `then` continues the sentence with what the run does after reading 0. A missing key gives 0
  // without a finding, so a caller for which that matters must test Has itself.
  int32_t Whole(std::string_view key, const std::string& then) {
    const std::string value = Value(key);
    const std::optional<int32_t> number = ReadIntText(value);
    if (file_.Has(key) && !number) {
      Error(key, std::string(key) + " " + Quoted(value) +
                     " is not a whole number; the run reads 0" + then);
    }
    return number.value_or(0);
  }

  double Real(std::string_view key) {
    const std::string value = Value(key);
    const std::optional<double> number = ReadRealText(value);
    if (file_.Has(key) && !number) {
      Error(key, std::string(key) + " " + Quoted(value) + " is not a number; the run reads 0");
    }
    return number.value_or(0);
  }

  std::string Required(std::string_view key, const std::string& what) {
    const std::string value = Value(key);
    if (value.empty()) Error(key, std::string(key) + " is " + what + "; the run stops");
    return value;
  }

  // Log_Format, and the binkd log beside a T-Mail log.
  void LogFormat(Settings& s) {
    const std::string format = Value("Log_Format");
    // For an unknown format s.Log_Format keeps its initial value, and the later checks go on with
    // the row of that format.
    if (const LogFormatRow* row = FindLogFormat(format)) {
      s.Log_Format = row->format;
    } else {
      Error("Log_Format", "Log_Format " + Quoted(format) + " is neither " +
                              LogFormatChoices("nor") + "; the run stops");
    }
    s.Binkd_Log_Path = Value("Binkd_Log_Path");
    if (s.Binkd_Log_Path.empty()) return;
    if (!FormatRow(s.Log_Format).takes_binkd_log_beside) {
      Note("Binkd_Log_Path",
           "Binkd_Log_Path is left alone: Log_Path is the binkd log of this station");
      // Emptying the path also keeps CheckSettings from testing a file that the run will not open.
      s.Binkd_Log_Path.clear();
    }
  }

  void WorkTime(Settings& s) {
    const std::string work = Value("Work_Time");
    // Without a dash, and not CM, the run stops here, so the work time fields keep their initial
    // values.
    if (!Contains(work, "-") && work != "CM") {
      Error("Work_Time",
            "Work_Time " + Quoted(work) + " is neither HH:MM-HH:MM nor CM; the run stops");
      return;
    }
    // A malformed value that has a dash is still parsed, so that the message below can state the
    // working day the run makes of it.
    s.WorkMinutes = ParseWorkTime(work);
    // The first two characters are the starting hour: "09:00-18:00" gives 9. CM has no hour to cut
    // out and starts at 0.
    s.WorkStartHour = work == "CM" ? int16_t{0} : Low16(TextToInt(Cut(work, 2)));
    if (!IsWorkTime(work)) {
      Error("Work_Time", "Work_Time " + Quoted(work) +
                             " is not of the form HH:MM-HH:MM within 00:00-24:00; the run reads " +
                             "a working day of " + IntToText(s.WorkMinutes) +
                             " minutes from hour " + IntToText(s.WorkStartHour));
    }
  }

  // A file the run reads whole.
  void ReadableFile(std::string_view key, const std::string& path, const std::string& then) {
    // Folders are asked about first to get a message of their own rather than the error of an
    // open.
    if (platform_.files.IsDirectory(path)) {
      Error(key, std::string(key) + " " + Quoted(path) + " is a folder" + then);
      return;
    }
    // Opening is the whole test; nothing is read, and the file closes at the end of the statement.
    if (const auto opened = platform_.files.OpenRead(path); !opened) {
      Error(key, std::string(key) + " " + Quoted(path) + " cannot be read (" +
                     ErrorText(opened.error()) + ")" + then);
    }
  }

  void Archive(const std::string& name) {
    const std::string folder = FolderOf(name);
    // Each step returns at its first finding, so a missing folder is not followed by a second
    // complaint about the file in it. A name without a folder part skips this test.
    if (!folder.empty() && !platform_.files.IsDirectory(folder)) {
      Error("Archive_Name", "the folder " + Quoted(folder) + " of Archive_Name is not there");
      return;
    }
    if (platform_.files.IsDirectory(name)) {
      Error("Archive_Name", "Archive_Name " + Quoted(name) + " is a folder");
      return;
    }
    auto file = platform_.files.OpenRead(name);
    if (!file) {
      // An archive that does not exist is normal before the first run and earns a note; other
      // failures to open it are errors.
      if (IsNotFound(file.error())) {
        Note("Archive_Name",
             "Archive_Name " + Quoted(name) + " is not there yet; the run makes it");
      } else {
        Error("Archive_Name",
              "Archive_Name " + Quoted(name) + " cannot be read (" + ErrorText(file.error()) + ")");
      }
      return;
    }
    TextReader reader(std::move(*file));
    // An empty archive passes, as it has no format yet. One with content needs a line with the
    // date lead somewhere, and without it counts as the old format.
    if (!reader.AtEnd() && !reader.SkipToLineWith(kArchiveDateLead)) {
      Error("Archive_Name", "Archive_Name " + Quoted(name) +
                                " is an archive of the old format; the run stops until it is "
                                "deleted");
    }
  }

  // Walks the notify list and records its lines, both markers included, so that KeyFindings does
  // not take station addresses for unknown keys. Without an end marker the list runs to the end of
  // the file.
  void NotifyList() {
    const auto& lines = file_.Lines();
    size_t count = 0;
    bool in_section = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!in_section) {
        in_section = lines[i] == kNotifyStart;
        if (in_section) out_notify_.insert(i);
        continue;
      }
      out_notify_.insert(i);
      if (lines[i] == kNotifyEnd) break;
      // Equality makes this one note, at the first line past the limit. The loop still goes on,
      // because the remaining lines have to be recorded as part of the list.
      if (++count == kMaxNotifyEntries + 1) {
        Add(qv::Note(file_.Name(), static_cast<int>(i + 1),
                     "the notify list watches only its first " + IntToText(kMaxNotifyEntries) +
                         " stations; this line and the ones after it are not read"));
      }
      // 0:0/0.0 is what NormalizeAddress gives for text it cannot read as an address. Lines past
      // the limit are not judged, as the run does not watch them.
      if (count <= kMaxNotifyEntries && NormalizeAddress(lines[i]) == "0:0/0.0") {
        Add(qv::Note(file_.Name(), static_cast<int>(i + 1),
                     Quoted(lines[i]) + " is not an address; the run watches 0:0/0.0"));
      }
    }
  }

  // Empty until NotifyList has run.
  const std::set<size_t>& NotifyLines() const { return out_notify_; }

 private:
  Platform& platform_;
  const KeyedFile& file_;
  SettingsCheck& out_;
  std::set<size_t> out_notify_;
};

// A language set: its keys and its phrases. Nothing when it cannot be read;
// the error is the caller's, which knows whether the run stops there.
struct CheckedSet {
  // Empty exactly when `error` is not 0.
  std::optional<KeyedFile> set;
  int error = 0;
};
CheckedSet CheckLanguageSet(Platform& platform, const std::string& name, SettingsCheck& out) {
  const CheckedText text = ReadCheckedText(platform.files, name);
  // Findings made while reading are kept even when the read failed; the failure itself goes back
  // to the caller in `error`.
  out.findings.insert(out.findings.end(), text.findings.begin(), text.findings.end());
  if (text.error != 0) return {std::nullopt, text.error};
  // A set is listed among the files only after it has been read.
  out.files.push_back(name);
  const Findings long_lines = LongLines(name, text.lines);
  out.findings.insert(out.findings.end(), long_lines.begin(), long_lines.end());
  KeyedFile set(name, text, LanguageSetKeys());
  const Findings keys = set.KeyFindings({});
  out.findings.insert(out.findings.end(), keys.begin(), keys.end());
  for (const std::string_view key : LanguageSetKeys()) {
    if (!set.Value(key).empty()) continue;
    // An empty phrase is held by no log line.
    const bool caption = key == "LanguageSet_Caption";
    const std::string text_of =
        std::string(key) + (set.Has(key) ? " is empty" : " is missing") +
        (caption ? "; the console shows no caption" : "; no log line holds the phrase");
    out.findings.push_back(caption ? Note(name, set.LineOf(key), text_of)
                                   : Error(name, set.LineOf(key), text_of));
  }
  return {std::move(set), 0};
}

// `then` is empty when the run gets by without this set, or says that the run stops.
Finding UnreadableSet(const std::string& name, int error, const std::string& then) {
  return Error(name, 0, "the language set cannot be read (" + ErrorText(error) + ")" + then);
}

}  // namespace

// Goes on after an error, so that one pass names as many problems as it can; unreadable settings
// are the one early return. `s` and `check` refer into `out`, which therefore has to stay in place
// until the end.
SettingsCheck CheckSettings(Platform& platform, const std::string& file) {
  SettingsCheck out;
  Settings& s = out.settings;
  s.FileName = file;
  const CheckedText text = ReadCheckedText(platform.files, file);
  out.findings = text.findings;
  if (text.error != 0) {
    out.findings.push_back(Error(
        file, 0, "the settings cannot be read (" + ErrorText(text.error) + "); the run stops"));
    return out;
  }
  out.read = true;
  out.files.push_back(file);
  const Findings long_lines = LongLines(file, text.lines);
  out.findings.insert(out.findings.end(), long_lines.begin(), long_lines.end());
  const KeyedFile settings(file, text, SettingsKeys());
  SettingsChecker check(platform, settings, out);

  // In the order Initialize reads them.
  const std::string version = check.Value("Program_Version");
  if (version != kProgramVersion) {
    check.Note("Program_Version", "Program_Version " + Quoted(version) + " is not " +
                                      Quoted(kProgramVersion) +
                                      "; the settings need upgrading (qv_u)");
  }
  check.WorkTime(s);
  s.Debug = check.Flag("Debug", false);
  s.ScreenShot = check.Flag("ScreenShot", false);
  s.From_Field = check.Required("From_Field", "empty");
  s.To_Field = check.Required("To_Field", "empty");
  s.Log_Path = check.Required("Log_Path", "empty");
  check.LogFormat(s);
  s.Outbound_Path = check.Value("Outbound_Path");
  if (s.Outbound_Path.empty() || s.Outbound_Path == "<none>") {
    check.Error("Outbound_Path", "Outbound_Path names no folder; the run stops");
  } else if (!platform.files.IsDirectory(s.Outbound_Path)) {
    check.Error("Outbound_Path", "Outbound_Path " + Quoted(s.Outbound_Path) +
                                     " is not a folder; the run counts no mail waiting");
  }
  s.LogFile_Size_Limit = check.Whole("LogFile_Size_Limit", "");
  s.Purge_LogFile = check.Flag("Purge_LogFile", false);
  // The limit matters for the log only when cutting is switched on, so a limit of 0 with
  // Purge_LogFile off gets no note.
  if (s.Purge_LogFile && s.LogFile_Size_Limit <= 0) {
    check.Note("LogFile_Size_Limit", "LogFile_Size_Limit is 0 or less; the log is not cut");
  }
  s.ArchiveFile_Size_Limit =
      check.Whole("ArchiveFile_Size_Limit", " and stops (the limit is at least 10000)");
  // Three faults share out the messages: a missing key is reported here, text that is no number
  // has been reported by Whole, and a number such as 9999 falls to the second branch. Reading the
  // text again there avoids a second finding for the 0 that stands in for bad text.
  if (!settings.Has("ArchiveFile_Size_Limit")) {
    check.Error("ArchiveFile_Size_Limit", "ArchiveFile_Size_Limit is missing; the run stops");
  } else if (ReadIntText(check.Value("ArchiveFile_Size_Limit")) &&
             s.ArchiveFile_Size_Limit < kMinArchiveLimit) {
    check.Error("ArchiveFile_Size_Limit", "ArchiveFile_Size_Limit " +
                                              IntToText(s.ArchiveFile_Size_Limit) +
                                              " is below 10000; the run stops");
  }
  s.Purge_ArchiveFile = check.Flag("Purge_ArchiveFile", false);
  if (!s.Log_Path.empty()) check.ReadableFile("Log_Path", s.Log_Path, "; the run stops");
  // LogFormat has already emptied this path if the format takes no binkd log beside it.
  if (!s.Binkd_Log_Path.empty()) {
    check.ReadableFile("Binkd_Log_Path", s.Binkd_Log_Path, "; the run stops");
  }
  s.PostProgram_Directory = check.Value("PostProgram_Directory");
  s.PostProgram_Template = check.Value("PostProgram_Template");
  // Kept because CheckPostingProgram gets no KeyedFile and still has to name the line.
  out.posting_line = settings.LineOf("PostProgram_Template");
  s.Post_Statistics = check.Flag("Post_Statistics", true);
  s.Erase_Statistics = check.Flag("Erase_Statistics", true);
  s.Network_Address = check.Value("Network_Address");
  s.Sysop_Name = check.Value("Sysop_Name");
  s.Station_Name = check.Value("Station_Name");
  s.Report_Area = check.Value("Report_Area");
  s.Template_FileName = check.Required("Template_FileName", "empty");
  out.template_line = settings.LineOf("Template_FileName");

  // The language sets: every one the detection reads, and LangSet. A log
  // read in its mailer's own words needs none: the run reads no language set.
  const bool own_words = !FormatRow(s.Log_Format).needs_language_set;
  // The order of the listing is kept because the detection takes the first set that fits. Nothing
  // may be added once the detection below has started, as `stops_at` points into an element.
  std::vector<std::pair<std::string, CheckedSet>> sets;  // in the detection's order
  bool listed_all = true;
  if (!own_words) {
    // The empty folder name stands for the folder the run works in.
    const IoResult<std::vector<DirEntry>> listed = platform.files.List("", "*.set");
    if (!listed) {
      // Remembered so that a failed listing is not followed by the claim that no set fits the log.
      listed_all = false;
      out.findings.push_back(Error(
          ".", 0,
          "the folder cannot be listed for its language sets (" + ErrorText(listed.error()) + ")"));
    }
    for (const DirEntry& entry : listed ? *listed : std::vector<DirEntry>()) {
      if (IsLanguageSetName(entry.name)) {
        sets.emplace_back(entry.name, CheckLanguageSet(platform, entry.name, out));
      }
    }
  }
  s.LangSet = own_words ? std::string() : check.Value("LangSet");
  // The detection as the run goes through it: the first set whose phrases
  // the log holds, unless a set before it cannot be loaded (the run stops).
  std::string detected;
  const std::string* stops_at = nullptr;
  if (!own_words && listed_all && !s.Log_Path.empty() && !platform.files.IsDirectory(s.Log_Path)) {
    if (auto opened = platform.files.OpenRead(s.Log_Path)) {
      TextReader log(std::move(*opened));
      for (const auto& [name, checked] : sets) {
        // A set that cannot be loaded ends the detection only if it comes before the first match.
        // With the sets a, b and c, a match in a hides a broken b, while a broken a stops the run
        // even if b would fit.
        if (!checked.set) {
          stops_at = &name;
          break;
        }
        // The search for the previous set has moved the reader, so each set starts again from the
        // top of the log.
        log.Seek(0);
        if (LogHoldsCallPhrase(log, checked.set->Ini())) {
          detected = name;
          break;
        }
      }
      if (stops_at == nullptr && detected.empty() && s.LangSet.empty()) {
        check.Error("LangSet",
                    "no *.set file holds a call phrase of the log, and LangSet is empty; the run "
                    "stops");
      }
    }
  }
  // Reported after the detection, since only now is it known at which set the run stops. The
  // addresses are compared because `name` refers to the element in `sets` itself.
  for (const auto& [name, checked] : sets) {
    if (checked.set) continue;
    out.findings.push_back(
        UnreadableSet(name, checked.error, stops_at == &name ? "; the run stops" : ""));
  }
  // A detected set wins over LangSet. Otherwise the named set is checked here unless the listing
  // already held it, which would repeat its findings. For a log in the mailer's own words LangSet
  // is empty and neither branch runs.
  if (!detected.empty()) {
    s.LangSet = detected;
  } else if (!s.LangSet.empty() && std::none_of(sets.begin(), sets.end(), [&](const auto& set) {
               return set.first == s.LangSet;
             })) {
    if (const CheckedSet named = CheckLanguageSet(platform, s.LangSet, out); !named.set) {
      out.findings.push_back(UnreadableSet(s.LangSet, named.error, ""));
    }
  }

  s.Archive_Name = check.Required("Archive_Name", "empty");
  if (!s.Archive_Name.empty()) check.Archive(s.Archive_Name);
  s.Min_Cost = check.Real("Min_Cost");
  s.Free_Minutes = check.Real("Free_Minutes");
  for (const char* key : {"BusyGraph_UsedChar", "BusyGraph_NotUsedChar"}) {
    const std::string value = check.Value(key);
    // An empty value passes without a note; of "##" the run uses "#", and the note says so.
    if (value.size() > 1) {
      check.Note(key, std::string(key) + " " + Quoted(value) + ": only its first character, " +
                          Quoted(value.substr(0, 1)) + ", is used");
    }
  }
  s.BusyGraph_UsedChar = Cut(check.Value("BusyGraph_UsedChar"), 1);
  s.BusyGraph_NotUsedChar = Cut(check.Value("BusyGraph_NotUsedChar"), 1);
  s.Digits_Divider = check.Value("Digits_Divider");
  // Has to come before KeyFindings, which skips the lines recorded here.
  check.NotifyList();
  // FE_Directory is qv_u's: it carries it into PostProgram_Directory.
  const Findings keys = settings.KeyFindings(check.NotifyLines(), "FE_Directory");
  out.findings.insert(out.findings.end(), keys.begin(), keys.end());
  return out;
}

// Tests whether the posting program could be started, without starting it. It needs the settings
// and the posting line that CheckSettings filled in; that line is 0 when the template key is
// missing.
Findings CheckPostingProgram(Platform& platform, const SettingsCheck& checked) {
  const Settings& s = checked.settings;
  Findings findings;
  const int line = checked.posting_line;
  // The command is built as for a real posting, with a sample report name and subject; only its
  // program part is used.
  const ProgramCommand command = SplitProgramCommand(
      BuildPostCommand(s, platform.processes, "report.txt", s.Report_Area, "subject"));
  const std::string program = platform.processes.HostPath(command.program);
  // An empty path gets its own message and is not passed on to CanStart, whose result of 0 means
  // that the program can start.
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
