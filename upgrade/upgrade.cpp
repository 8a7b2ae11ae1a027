#include "upgrade/upgrade.h"

#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/exit_status.h"
#include "common/ini.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/station_folder_check.h"
#include "common/station_lock.h"
#include "common/text.h"
#include "platform/memory_file.h"
#include "platform/replace_file.h"
#include "platform/station_folder.h"
#include "platform/text_charset.h"
#include "platform/text_reader.h"

namespace qv {

namespace {

// The keys whose presence decides what the upgrade adds.
enum Mark {
  kPostStatistics,
  kEraseStatistics,
  kTemplateFileName,
  kFromField,
  kToField,
  kArchiveName,
  kFeDirectory,
  kPostProgramTemplate,
  kOutboundPath,
  kMarkCount,
};

constexpr std::array<std::string_view, kMarkCount> kMarkKeys = {
    "Post_Statistics", "Erase_Statistics", "Template_FileName",    "From_Field",    "To_Field",
    "Archive_Name",    "FE_Directory",     "PostProgram_Template", "Outbound_Path",
};

using Marks = std::array<bool, kMarkCount>;

// Lines of the old version that the new one no longer reads.
bool IsDropped(std::string_view line) {
  for (const std::string_view prefix : {"Program_Version", "Show_", "LangSet", "FE_Dir"}) {
    if (line.starts_with(prefix)) return true;
  }
  return Contains(line, "; ===== End");
}

constexpr const char* kOldLog = "quorvik.log";
// The old version's files, which the upgrade erases (the old log only when
// the settings do not name it).
constexpr const char* kOldFiles[] = {kOldLog, "english.set", "russian.set"};

// Whether a settings value names "quorvik.log" of the current folder.
bool NamesOldLog(std::string_view value) {
  if (value.starts_with(".\\") || value.starts_with("./")) value.remove_prefix(2);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return EqualIgnoringCase(value, kOldLog);
}

Marks ScanSettings(const IniFile& settings) {
  Marks marks{};
  for (const std::string& line : settings.Lines()) {
    for (size_t m = 0; m < kMarkCount; ++m) {
      // In any letter case, as quorvik finds the key: a default appended
      // beside the operator's own line would take its place.
      const std::string_view key = kMarkKeys[m];
      if (line.size() >= key.size() &&
          EqualIgnoringCase(std::string_view(line).substr(0, key.size()), key)) {
        marks[m] = true;
      }
    }
  }
  return marks;
}

// The key whose value names the old version's "quorvik.log", which is then
// kept; "" when none does. It is asked of the settings as they were before
// the upgrade: an Archive_Name the upgrade adds would otherwise hide one the
// operator wrote in another letter case.
std::string OldLogKeptAs(const IniFile& settings) {
  // The old log shares its name with what a station may have set as its
  // mailer log or archive; erasing it then would lose the station's data.
  for (const char* key : {"Log_Path", "Archive_Name"}) {
    if (NamesOldLog(settings.Value(key, SettingsKeys()))) return key;
  }
  return "";
}

// Whether the upgrade keeps an old file.
bool KeepsOldFile(const char* old, const std::string& kept_as) {
  return old == std::string_view(kOldLog) && !kept_as.empty();
}

// The settings file as qv_u and qv_u --check read it: once, before anything
// is written, so that what the upgrade does and what --check says it would do
// come from the same lines. It is read as the programs read their settings
// (OpenOperatorText): a file saved in UTF-8 reads as code page 866. The lines
// are kept whole too (IniFile::Load cuts them), so that --check shows and
// tests for dropping the lines the upgrade copies or drops, however long.
struct OldSettings {
  std::vector<std::string> whole_lines;
  IniFile settings;  // the same lines, as IniFile::Load gives them
  Marks marks;
  std::string fe_directory;
  std::string old_log_kept_as;  // OldLogKeptAs
};

OldSettings ReadOldSettings(Platform& platform, const std::string& file) {
  IoResult<std::unique_ptr<InputFile>> input = OpenOperatorText(platform.files, file);
  if (!input) {
    throw StopError("Cannot load \"" + file + "\" file" + UnlessMissing(input.error()) + ".");
  }
  TextReader reader(std::move(*input));
  std::vector<std::string> whole_lines;
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadFullLine(line)) {
    lines.push_back(Cut(line, kMaxText));  // as IniFile::Load reads them
    whole_lines.push_back(std::move(line));
  }
  IniFile settings(std::move(lines));
  const Marks marks = ScanSettings(settings);
  std::string fe_directory = settings.Value("FE_Directory", SettingsKeys());
  std::string kept_as = OldLogKeptAs(settings);
  return {std::move(whole_lines), std::move(settings), marks, std::move(fe_directory),
          std::move(kept_as)};
}

// The settings the new version needs, with their explanations, for each one
// the old file lacks.
std::vector<std::string> AddedLines(const Marks& marks, const std::string& fe_directory) {
  std::vector<std::string> lines;
  if (marks[kPostStatistics] || marks[kEraseStatistics] || marks[kTemplateFileName] ||
      marks[kFromField] || marks[kToField] || marks[kArchiveName]) {
    lines.emplace_back("");
  }
  if (!marks[kPostStatistics]) {
    lines.emplace_back(
        "; \x91\xE2\xAE\xA8\xE2\xEC \xAB\xA8 \xAE\xA1p\xA0\xA1\xA0\xE2\xEB\xA2\xA0\xE2\xEC "
        "\xAA\xAB\xE3\xA4\xA6 @PostStatistics. \x85\xE1\xAB\xA8 "
        "\xAF\xA5p\xA5\xAC\xA5\xAD\xAD\xA0\xEF \xA2\xEB\xE1\xE2\xA0\xA2\xAB\xA5\xAD\xA0");
    lines.emplace_back(
        "; \xA2 \"No\", \xE2\xAE \xE1\xE2\xA0\xE2\xA8\xE1\xE2\xA8\xAA\xA0 \xAD\xA5 "
        "\xA1\xE3\xA4\xA5\xE2 \xAE\xE2\xAFp\xA0\xA2\xAB\xEF\xE2\xEC\xE1\xEF \xA2 \xED\xE5\xE3, "
        "\xA4\xA0\xA6\xA5, \xA5\xE1\xAB\xA8 \xA2\xE1\xE2p\xA5\xE7\xA5\xAD");
    lines.emplace_back(
        "; \xA2 \xE8\xA0\xA1\xAB\xAE\xAD\xA5 "
        "\xA2\xEB\xE8\xA5\xE3\xAF\xAE\xAC\xEF\xAD\xE3\xE2\xEB\xA9 \xAA\xAB\xE3\xA4\xA6.");
    lines.emplace_back("Post_Statistics: Yes");
  }
  if (!marks[kEraseStatistics]) {
    lines.emplace_back(
        "; \x8Fp\xA8 \xE3\xE1\xE2\xA0\xAD\xAE\xA2\xAA\xA5 Erase_Statistics \xA2 \"No\" "
        "\xAFp\xAE\xA3p\xA0\xAC\xAC\xA0 \xAD\xA5 \xA1\xE3\xA4\xA5\xE2 "
        "\xE3\xA4\xA0\xAB\xEF\xE2\xEC \xE4\xA0\xA9\xAB\xEB");
    lines.emplace_back(
        "; \xE1\xE2\xA0\xE2\xA8\xE1\xE2\xA8\xAA\xA8, \xA4\xA0\xA6\xA5 \xA5\xE1\xAB\xA8 \xA2 "
        "\xE8\xA0\xA1\xAB\xAE\xAD\xA5 \xA2\xE1\xE2p\xA5\xE2\xA8\xE2\xE1\xEF @EraseFile.");
    lines.emplace_back("Erase_Statistics: No");
  }
  if (!marks[kTemplateFileName]) {
    lines.emplace_back("; \x88\xAC\xEF \xE4\xA0\xA9\xAB\xA0-\xE8\xA0\xA1\xAB\xAE\xAD\xA0");
    lines.emplace_back("Template_FileName: Quorvik.tpl");
  }
  if (!marks[kFromField]) lines.emplace_back("From_Field: \"Statistics Center\"");
  if (!marks[kToField]) lines.emplace_back("To_Field: \"All\"");
  if (!marks[kOutboundPath]) {
    lines.emplace_back(
        "; \x8F\xE3\xE2\xEC \xAA \x82\xA0\xE8\xA5\xAC\xE3 "
        "Outbound-\xAA\xA0\xE2\xA0\xAB\xAE\xA3\xE3.");
    lines.emplace_back("Outbound_Path: <none>");
  }
  if (!marks[kArchiveName]) lines.emplace_back("Archive_Name: archive.log");
  if (!marks[kPostProgramTemplate]) {
    lines.emplace_back(
        "PostProgram_Template: @Path\\feutil.exe post @ReportFileName @Area -From \"@From\" "
        "-To @To -Subj \"@Subject\"");
  }
  if (marks[kFeDirectory]) lines.emplace_back("PostProgram_Directory: " + fe_directory);
  return lines;
}

// Writes the upgraded settings beside the old file and puts them in its
// place in one step, so that a failure at any point leaves the old file
// whole. The lines are those of the old file with the defaults appended,
// less the dropped ones, and the version line last.
void WriteUpgraded(Platform& platform, const std::string& file,
                   const std::vector<std::string>& added) {
  ReplaceFile(
      platform.files, file,
      [&](OutputFile& out) {
        std::string old_text = ReadWholeFile(platform.files, file).OrThrow("open", file);
        // The added lines keep the file in the charset the operator saved it in.
        const bool utf8 = ReadCharset(old_text).charset == TextCharset::kUtf8;
        TextReader reader(std::make_unique<MemoryInputFile>(std::move(old_text)));
        std::string line;
        // Lines are copied whole, however long, so nothing of them is lost.
        for (bool first = true; reader.ReadFullLine(line); first = false) {
          // A byte order mark belongs to the file, not to its first line:
          // the line is dropped as the programs read it, the mark stays.
          const size_t mark = first && line.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
          if (!IsDropped(std::string_view(line).substr(mark))) {
            out.Write(line + "\r\n");
          } else if (mark > 0) {
            out.Write(kByteOrderMark);
          }
        }
        for (const std::string& extra : added) {
          if (!IsDropped(extra)) out.Write((utf8 ? Cp866ToUtf8(extra) : extra) + "\r\n");
        }
        out.Write(std::string("Program_Version: \"") + kProgramVersion + "\"\r\n");
      },
      "quorvik.new");
}

// Erases a file of the old version when it is there.
void EraseOldFile(Platform& platform, const std::string& name) {
  if (!platform.files.OpenRead(name)) return;
  platform.files.Erase(name).OrThrow("erase", name);
}

// qv_u --check: what the upgrade would do, with nothing written. The file
// needs upgrading when its Program_Version is not this version's, as
// quorvik's own hint says.
int CheckUpgrade(Platform& platform, const std::string& file) {
  Console& console = platform.console;
  const auto say = [&](const std::string& line) {
    console.Write(line);
    console.LineEnd();
  };
  const OldSettings old = ReadOldSettings(platform, file);
  const std::string version = old.settings.Value("Program_Version", SettingsKeys());
  if (version == kProgramVersion) {
    say(file + " is up to date (Program_Version \"" + version + "\"): nothing to upgrade.");
    return kExitDone;
  }
  say(file + " needs upgrading: its Program_Version is \"" + version + "\", not \"" +
      kProgramVersion + "\". qv_u would:");
  for (size_t i = 0; i < old.whole_lines.size(); ++i) {
    const std::string& line = old.whole_lines[i];
    if (IsDropped(line)) say(file + ":" + IntToText(i + 1) + ": drop \"" + line + "\"");
  }
  for (const std::string& extra : AddedLines(old.marks, old.fe_directory)) {
    if (!extra.empty() && !IsDropped(extra)) say(file + ": add \"" + extra + "\"");
  }
  say(file + ": add \"Program_Version: \"" + std::string(kProgramVersion) +
      "\"\" as its last line");
  for (const char* old_file : kOldFiles) {
    if (!platform.files.OpenRead(old_file)) continue;
    say(std::string(old_file) +
        (KeepsOldFile(old_file, old.old_log_kept_as)
             ? ": keep the file, which the settings name as " + old.old_log_kept_as
             : ": erase the file"));
  }
  say("Nothing was written.");
  return kExitCheckFound;
}

int Upgrade(Platform& platform, const std::string& file) {
  Console& console = platform.console;
  ShowBanner(console, kUpgradeTitle);

  console.Write("Analyzing . . .");
  const OldSettings old = ReadOldSettings(platform, file);
  console.Write("done");
  console.LineEnd();

  console.Write("Making changes . . .");
  int error = 0;
  try {
    WriteUpgraded(platform, file, AddedLines(old.marks, old.fe_directory));
  } catch (const IoFailure& failure) {
    error = failure.error;
  }
  console.Write("(");
  console.Write(IntToText(error));
  console.Write(")done");
  console.LineEnd();

  const std::string& kept_as = old.old_log_kept_as;
  console.Write("Erasing  old files . . .");
  for (const char* old_file : kOldFiles) {
    if (!KeepsOldFile(old_file, kept_as)) EraseOldFile(platform, old_file);
  }
  console.Write("done");
  console.LineEnd();
  if (!kept_as.empty()) {
    ShowHint(console, "\"quorvik.log\" is kept: the settings name it as " + kept_as + ".");
    console.LineEnd();
  }

  ShowHint(
      console,
      "\x82\xA2\xA8\xA4\xE3 \xA8\xA7\xAC\xA5\xAD\xA8\xA2\xE8\xA5\xA3\xAE\xE1\xEF "
      "\xE4\xAE\xE0\xAC\xA0\xE2\xA0 \xA0\xE0\xE5\xA8\xA2\xA0 "
      "\xE0\xA5\xAA\xAE\xAC\xA5\xAD\xA4\xE3\xA5\xE2\xE1\xEF \xE3\xA2\xA5\xAB\xA8\xE7\xA8\xE2\xEC");
  console.LineEnd();
  ShowHint(console,
           "\xAC\xA0\xAA\xE1\xA8\xAC\xA0\xAB\xEC\xAD\xEB\xA9 \xE0\xA0\xA7\xAC\xA5\xE0 "
           "\xA0\xE0\xE5\xA8\xA2\xAD\xAE\xA3\xAE \xE4\xA0\xA9\xAB\xA0 "
           "\xAF\xE0\xA8\xAC\xA5\xE0\xAD\xAE \xA2 100 \xE0\xA0\xA7.");
  console.LineEnd();
  ShowHint(console,
           "(\xED\xE2\xAE \xA4\xA5\xA9\xE1\xE2\xA2\xA8\xE2\xA5\xAB\xEC\xAD\xAE, \xA5\xE1\xAB\xA8 "
           "\x82\xEB \xA8\xE1\xAF\xAE\xAB\xEC\xA7\xAE\xA2\xA0\xAB\xA8 \xA2\xA5\xE0\xE1\xA8\xEE "
           "\xAC\xAB\xA0\xA4\xE8\xA5 2.0 alpha 7)");
  console.LineEnd();
  console.LineEnd();
  ShowHint(console,
           "\x8Fp\xAE\xA2\xA5p\xEC\xE2\xA5 \xE3\xE1\xE2\xA0\xAD\xAE\xA2\xAA\xE3 Outbound_Path "
           "\xA2 \xAA\xAE\xAD\xE4\xA8\xA3\xE3p\xA0\xE6\xA8\xAE\xAD\xAD\xAE\xAC "
           "\xE4\xA0\xA9\xAB\xA5.");
  console.LineEnd();
  // A settings file that could not be upgraded is not a successful run.
  return error;
}

}  // namespace

int UpgradeMain(Platform& platform, const std::vector<std::string>& args) {
  static constexpr OptionForm kOptions[] = {{"--help", 0, ""},
                                            {"--version", 0, ""},
                                            {"--check", 0, ""},
                                            {"--station", 'C', "DIR"},
                                            {"--wait", 0, "SECONDS"}};
  static constexpr const char* kHelp[] = {
      "Usage: qv_u [options] [settings-file]",
      "Brings a settings file of an earlier version up to the current one.",
      "The settings file defaults to Quorvik.Ini.",
      "",
      "Options:",
      "  --check            whether the file needs upgrading and what qv_u would",
      "                     change; writes nothing",
      "  -C DIR, --station DIR",
      "                     the settings file is the station folder DIR's",
      "  --wait SECONDS     wait up to SECONDS for a run of the station (the",
      "                     settings file's folder) to end (default 0); then exit",
      "                     75, changing nothing",
      "  --help, --version",
      "",
  };
  const CommandLine line = ParseCommandLine(args, kOptions);
  Console& console = platform.console;
  if (!line.error.empty()) return ShowUsageError(console, line.error);
  if (line.Has("--help")) {
    std::vector<const char*> help(std::begin(kHelp), std::end(kHelp));
    help.insert(help.end(), std::begin(kUpgradeExitHelp), std::end(kUpgradeExitHelp));
    ShowHelp(console, help);
    return kExitDone;
  }
  if (line.Has("--version")) {
    ShowVersion(console);
    return kExitDone;
  }
  const std::string folder = line.Value("--station").value_or("");
  if (line.Has("--station") && folder.empty()) {
    return ShowUsageError(console, "Option --station names no folder.");
  }
  const std::string file = line.operands.empty() ? kDefaultUpgradeFile : line.operands[0];
  std::optional<int> wait = 0;
  if (line.Has("--wait")) {
    wait = ParseWaitSeconds(*line.Value("--wait"));
    if (!wait) {
      return ShowUsageError(console, "Option --wait: \"" + *line.Value("--wait") +
                                         "\" is not a number of seconds from 0 to 86400.");
    }
    if (line.Has("--check")) {
      return ShowUsageError(console, "Options --check and --wait do not go together.");
    }
  }
  try {
    // -C DIR: the settings file and its backup are the station folder's, read
    // against it as quorvik reads them; the process's folder stays.
    CheckStationFolder(platform, folder);
    StationPlatform station(platform, folder);
    Platform& here = station.Get();
    if (line.Has("--check")) return CheckUpgrade(here, file);
    // The settings are the station's: no run of it may read them half rewritten.
    const size_t slash = file.find_last_of("/\\");
    const std::string settings_folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    const std::unique_ptr<HeldLock> lock = LockStation(here, *wait, settings_folder);
    if (!lock) return kExitStationBusy;
    const int error = Upgrade(here, file);
    return error == 0 ? kExitDone : ExitStatusOfFileFailure(error);
  } catch (const StopError& stop) {
    ShowStopError(console, stop);
    return kExitStopped;
  } catch (const IoFailure& failure) {
    const DiagnosticLines diagnostic(console);
    console.EndLine();
    console.Write(kGrey, DescribeIoFailure(failure.error, failure.action, failure.path));
    console.LineEnd();
    return ExitStatusOfFileFailure(failure.error);
  }
}

}  // namespace qv
