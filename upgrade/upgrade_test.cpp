/*
 * Runs UpgradeMain against an in-memory FakePlatform and compares the resulting files, exit status
 * and console text with exact expectations. kOldSettings and kOldUpgraded are the before and after
 * of one full upgrade, and several tests prepend lines to them or feed them in under other paths.
 * Text is written here in UTF-8 and turned into code page 866, the form in which the console shows
 * it. Tests that seed a failure or walk through settings variants build a new platform per case,
 * so that files and captured text do not carry over. Where --check and the upgrade run on the same
 * platform, --check comes first, because it must leave the files as they were.
 */
#include "upgrade/upgrade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// Lines ended by CR LF, written in UTF-8 here and stored as code page 866.
std::string Dos(std::initializer_list<std::string> lines) {
  // The last line gets its CR LF too, so results can be joined with + into a longer file, as first
  // + kOldSettings is further down.
  std::string text;
  for (const std::string& line : lines) text += Utf8ToCp866(line) + "\r\n";
  return text;
}

// Must equal the line WriteUpgraded builds from kProgramVersion. It has no line end: Dos() or the
// caller adds it. A new release changes this constant, the version literals in the --check tests
// and the differently spelled one in the --version test.
const char* const kVersionLine = "Program_Version: \"2.0.1 alpha 7\"";

// A settings file of the oldest kind: none of the keys of the newer versions.
const std::string kOldSettings = Dos({
    "; Station settings",
    "Program_Version: \"1.9\"",
    "Work_Time: 08:00-20:00",
    "Debug: No",
    "Show_Logo: Yes",
    "LangSet: english.set",
    "FE_Directory: C:\\FE ; echo mail",
    "Log_Path: C:\\T-MAIL\\T-MAIL.LOG",
    "  ; ===== End of main settings =====",
    "%Notify list",
    "2:5020/1 Someone",
    "%End notify",
});

// Five lines of kOldSettings go: the version, Show_Logo, LangSet, FE_Directory and the "; =====
// End" one, which is matched anywhere in a line and so despite its indent. No empty line precedes
// the defaults, because the old file has none of the six keys that call for one.
// PostProgram_Directory keeps the space that stood before the ";" comment. Some Cyrillic words
// hold a Latin "p", as the upgrade's own strings do; retyping them would change the bytes and fail
// the comparison.
const std::string kOldUpgraded = Dos({
    "; Station settings",
    "Work_Time: 08:00-20:00",
    "Debug: No",
    "Log_Path: C:\\T-MAIL\\T-MAIL.LOG",
    "%Notify list",
    "2:5020/1 Someone",
    "%End notify",
    "; Стоить ли обpабатывать клудж @PostStatistics. Если пеpеменная выставлена",
    "; в \"No\", то статистика не будет отпpавляться в эху, даже, если встpечен",
    "; в шаблоне вышеупомянутый клудж.",
    "Post_Statistics: Yes",
    "; Пpи установке Erase_Statistics в \"No\" пpогpамма не будет удалять файлы",
    "; статистики, даже если в шаблоне встpетится @EraseFile.",
    "Erase_Statistics: No",
    "; Имя файла-шаблона",
    "Template_FileName: Quorvik.tpl",
    "From_Field: \"Statistics Center\"",
    "To_Field: \"All\"",
    "; Путь к Вашему Outbound-каталогу.",
    "Outbound_Path: <none>",
    "Archive_Name: archive.log",
    "PostProgram_Template: @Path\\feutil.exe post @ReportFileName @Area -From \"@From\" -To @To "
    "-Subj \"@Subject\"",
    "PostProgram_Directory: C:\\FE ",
    kVersionLine,
});

// Every key the upgrade looks for except FE_Directory.
const std::initializer_list<std::string> kCurrentLines = {
    "Program_Version: \"2.0 alpha 7\"",
    "Post_Statistics: Yes",
    "Erase_Statistics: No",
    "Template_FileName: Quorvik.tpl",
    "From_Field: \"Statistics Center\"",
    "To_Field: \"All\"",
    "Archive_Name: archive.log",
    "PostProgram_Template: @Path\\feutil.exe post @ReportFileName",
    "Outbound_Path: C:\\OUT",
};

// The bytes around "Hint" are already as the console receives them, so only the message goes
// through the conversion.
std::string Hint(const std::string& utf8) { return "\xFEHint\xFE\xFA " + Utf8ToCp866(utf8) + "\n"; }

// The extra line end after the third hint matches the second LineEnd call in Upgrade. The last
// hint is spelled with a Latin "p" and the first three with the Cyrillic letter, just as the
// program's strings are.
const std::string kClosingHints =
    Hint("Ввиду изменившегося формата архива рекомендуется увеличить") +
    Hint("максимальный размер архивного файла примерно в 100 раз.") +
    Hint("(это действительно, если Вы использовали версию младше 2.0 alpha 7)") + "\n" +
    Hint("Пpовеpьте установку Outbound_Path в конфигуpационном файле.");

// GoogleTest builds a new fixture object for each test, so fake starts without files. The name
// does not clash with the function Upgrade in upgrade.cpp, since both live in unnamed namespaces
// of their own source files.
class Upgrade : public ::testing::Test {
 protected:
  // With no arguments the program falls back to kDefaultUpgradeFile, "Quorvik.Ini". Repeated calls
  // within a test work on the same fake, files included.
  int Run(std::vector<std::string> args = {}) { return UpgradeMain(fake.platform, args); }
  // What the run showed after its banner.
  std::string Shown() const {
    const std::string& text = fake.terminal.text;
    // "Analyzing" is the first thing written after the banner. A run that ends before it yields
    // its whole text, so a mismatch still shows what was printed.
    const size_t start = text.find("Analyzing");
    return start == std::string::npos ? text : text.substr(start);
  }
  FakePlatform fake;
};

TEST(UpgradeOptions, VersionAndHelpTouchNoFile) {
  for (const char* option : {"--version", "--help"}) {
    SCOPED_TRACE(option);
    FakePlatform fake;
    fake.files.Put("Quorvik.Ini", "Debug: No\r\n");
    EXPECT_EQ(UpgradeMain(fake.platform, {option}), 0);
    EXPECT_EQ(fake.files.Get("Quorvik.Ini"), "Debug: No\r\n");
    EXPECT_EQ(fake.files.Files().size(), 1u);
  }
  FakePlatform fake;
  // The option error returns before a file is looked for, so this platform needs no settings file.
  EXPECT_EQ(UpgradeMain(fake.platform, {"--upgrade-all"}), 64);
  EXPECT_EQ(fake.terminal.diagnostics, "Unknown option --upgrade-all (try --help)\n");
}

TEST(UpgradeOptions, VersionNamesTheReleaseAndTheLicence) {
  FakePlatform fake;
  EXPECT_EQ(UpgradeMain(fake.platform, {"--version"}), 0);
  // The release is spelled "2.0.1~alpha7" here but "2.0.1 alpha 7" in the settings file; the two
  // literals have to be changed together.
  EXPECT_EQ(fake.terminal.text,
            "Quorvik 2.0.1~alpha7\n"
            "Copyright (c) 2026 The Quorvik team\n"
            "MIT licence: free to use, copy, change and share; no warranty.\n");
}

TEST(UpgradeOptions, StationFolderHoldsTheSettingsAndTheirBackup) {
  for (const char* option : {"-C", "--station"}) {
    SCOPED_TRACE(option);
    FakePlatform fake;
    fake.files.Put("Quorvik.Ini", kOldSettings);
    fake.files.Put("fido/Quorvik.Ini", kOldSettings);
    EXPECT_EQ(UpgradeMain(fake.platform, {option, "fido"}), 0);
    EXPECT_EQ(fake.files.Get("fido/Quorvik.Ini"), kOldUpgraded);
    // The current folder's file is another station's: not read, not touched.
    EXPECT_EQ(fake.files.Get("Quorvik.Ini"), kOldSettings);
    // Looks at every path left behind, so a temporary file dropped in the current folder instead
    // of fido would fail here.
    for (const auto& [path, content] : fake.files.Files()) {
      EXPECT_TRUE(path == "Quorvik.Ini" || path.starts_with("fido/")) << path;
    }
  }
  // "gone" is a well-formed option and fails only when the folder is checked, hence status 1.
  // "--station=" has an empty value and is refused as a usage error, 64, before any folder is
  // looked at.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* shown;
  } faults[] = {
      {{"-C", "gone"}, 1, "Cannot work in the station folder \"gone\""},
      {{"--station="}, 64, "Option --station names no folder."},
  };
  for (const auto& c : faults) {
    SCOPED_TRACE(c.shown);
    FakePlatform fake;
    fake.files.Put("Quorvik.Ini", kOldSettings);
    EXPECT_EQ(UpgradeMain(fake.platform, c.args), c.status);
    EXPECT_NE(fake.terminal.diagnostics.find(c.shown), std::string::npos)
        << fake.terminal.diagnostics;
    EXPECT_EQ(fake.files.Get("Quorvik.Ini"), kOldSettings);
  }
}

TEST_F(Upgrade, OldFileGetsTheNewSettingsAndTheVersionLast) {
  fake.files.Put("Quorvik.Ini", kOldSettings);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(fake.files.Get("Quorvik.Ini"), kOldUpgraded);
  EXPECT_FALSE(fake.files.Has("quorvik.new"));
  EXPECT_EQ(Shown(),
            "Analyzing . . .done\n"
            "Making changes . . .(0)done\n"
            "Erasing  old files . . .done\n" +
                kClosingHints);
  // 32 bytes are the frame character, a space and the 30 characters of kUpgradeTitle; the rest of
  // the row is not compared.
  EXPECT_EQ(fake.console.Page().RowText(1).substr(0, 32), "\xB3 Quorvik new version ini-check.");
  EXPECT_EQ(fake.console.CurrentColour(), kGrey);
}

TEST_F(Upgrade, ASettingsFileSavedInUtf8StaysUtf8) {
  // Its added comments are written in UTF-8 too, or the file would no
  // longer be UTF-8 and its own Cyrillic would read as mojibake.
  const std::string first = Dos({"; Настройки узла"});
  // kOldSettings is plain ASCII and has the same bytes in both charsets. The Cyrillic line in
  // front is what makes the file recognisable as UTF-8, so the test would prove nothing without
  // it.
  fake.files.Put("Quorvik.Ini", Cp866ToUtf8(first + kOldSettings));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(fake.files.Get("Quorvik.Ini"), Cp866ToUtf8(first + kOldUpgraded));
}

TEST_F(Upgrade, AUtf8FileIsCheckedAndUpgradedAsItsCodePage866Twin) {
  // Its dropped lines are shown in code page 866, as the console expects,
  // and a byte order mark is no part of the first line: a Program_Version
  // there is dropped like any other, the mark stays.
  const std::string twin =
      Dos({"Program_Version: \"1.9\"", "Show_Title: Статистика узла"}) + kOldSettings;
  fake.files.Put("Quorvik.Ini", twin);
  EXPECT_EQ(Run({"--check"}), 78);
  const std::string twin_said = fake.terminal.text;
  EXPECT_NE(twin_said.find("Quorvik.Ini:1: drop \"Program_Version: \"1.9\"\"\n"
                           "Quorvik.Ini:2: drop \"" +
                           Utf8ToCp866("Show_Title: Статистика узла") + "\"\n"),
            std::string::npos)
      << twin_said;
  EXPECT_EQ(Run(), 0);
  // The code page 866 result serves as the reference for the UTF-8 runs below, so they test that
  // the charsets agree rather than repeat the expected text.
  const std::string twin_upgraded = fake.files.Get("Quorvik.Ini");

  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(mark.empty() ? "UTF-8" : "UTF-8 with a byte order mark");
    FakePlatform utf8;
    utf8.files.Put("Quorvik.Ini", mark + Cp866ToUtf8(twin));
    EXPECT_EQ(UpgradeMain(utf8.platform, {"--check"}), 78);
    EXPECT_EQ(utf8.terminal.text, twin_said);
    EXPECT_EQ(UpgradeMain(utf8.platform, {}), 0);
    // With the mark, the first two lines are dropped but the mark is written by itself with no
    // line end, so it ends up directly before "; Station settings", the first line kept.
    EXPECT_EQ(utf8.files.Get("Quorvik.Ini"), mark + Cp866ToUtf8(twin_upgraded));
  }
}

TEST_F(Upgrade, CheckTellsWhatTheUpgradeWouldDoAndWritesNothing) {
  fake.files.Put("Quorvik.Ini", kOldSettings);
  fake.files.Put("english.set", "x");
  fake.files.Put("quorvik.log", "old log");
  const auto before = fake.files.Files();
  EXPECT_EQ(Run({"--check"}), 78);
  EXPECT_EQ(fake.files.Files(), before);
  std::string expected =
      "Quorvik.Ini needs upgrading: its Program_Version is \"1.9\", not \"2.0.1 alpha 7\". "
      "qv_u would:\n"
      "Quorvik.Ini:2: drop \"Program_Version: \"1.9\"\"\n"
      "Quorvik.Ini:5: drop \"Show_Logo: Yes\"\n"
      "Quorvik.Ini:6: drop \"LangSet: english.set\"\n"
      "Quorvik.Ini:7: drop \"FE_Directory: C:\\FE ; echo mail\"\n"
      "Quorvik.Ini:9: drop \"  ; ===== End of main settings =====\"\n";
  // The lines it adds, as the upgrade writes them.
  const std::string upgraded = kOldUpgraded;
  // 13 is the length of "%End notify" (11) plus CR LF (2), so at starts on the first added line.
  size_t at = upgraded.find("%End notify\r\n") + 13;
  while (at < upgraded.size()) {
    // Relies on kOldUpgraded ending in CR LF. Without it find would return npos, end + 2 would
    // wrap round to 1 and the loop would start over without end.
    const size_t end = upgraded.find("\r\n", at);
    const std::string line = upgraded.substr(at, end - at);
    // The version line is skipped because --check reports it separately, with the words "as its
    // last line".
    if (line.rfind("Program_Version", 0) != 0) expected += "Quorvik.Ini: add \"" + line + "\"\n";
    at = end + 2;
  }
  // The old files come in the order of kOldFiles, not in the order they were put. russian.set is
  // absent from the fake and so is not mentioned.
  expected +=
      "Quorvik.Ini: add \"Program_Version: \"2.0.1 alpha 7\"\" as its last line\n"
      "quorvik.log: erase the file\n"
      "english.set: erase the file\n"
      "Nothing was written.\n";
  EXPECT_EQ(fake.terminal.text, expected);

  // The version alone decides. This file lacks the newer keys and names quorvik.log, yet --check
  // stops at the matching version and speaks of neither.
  FakePlatform current;
  current.files.Put("Quorvik.Ini", Dos({kVersionLine, "Log_Path: quorvik.log"}));
  current.files.Put("quorvik.log", "the mailer's log");
  EXPECT_EQ(UpgradeMain(current.platform, {"--check"}), 0);
  EXPECT_EQ(current.terminal.text,
            "Quorvik.Ini is up to date (Program_Version \"2.0.1 alpha 7\"): nothing to "
            "upgrade.\n");
}

TEST_F(Upgrade, AKeyWrittenInAnotherLetterCaseIsNotAddedAgain) {
  // quorvik reads these lines as the keys; a default appended beside them
  // would win over the operator's values (the station's archive would
  // become archive.log, its reports would be posted again).
  fake.files.Put("Quorvik.Ini", Dos({"archive_name: quorvik.log", "post_statistics: No",
                                     "OUTBOUND_PATH: C:\\OUT"}));
  ASSERT_EQ(Run(), 0);
  const std::string upgraded = fake.files.Get("Quorvik.Ini");
  for (const char* added : {"Archive_Name:", "Post_Statistics:", "Outbound_Path:"}) {
    // find is case-sensitive, so it can only hit the spelling the upgrade itself would append, not
    // the operator's own line.
    EXPECT_EQ(upgraded.find(added), std::string::npos) << added << " added to\n" << upgraded;
  }
  // Keys are judged one by one: three present ones do not stop the absent Erase_Statistics from
  // being added.
  EXPECT_NE(upgraded.find("Erase_Statistics: No\r\n"), std::string::npos) << upgraded;
}

TEST_F(Upgrade, CurrentFileGetsOneEmptyLineMorePerRun) {
  std::string expected;
  for (const std::string& line : kCurrentLines) {
    if (!line.starts_with("Program_Version")) expected += line + "\r\n";
  }
  fake.files.Put("Quorvik.Ini", Dos(kCurrentLines));
  EXPECT_EQ(Run(), 0);
  // No key is missing, so the added lines are just the empty one. The second run drops the old
  // version line, copies that empty line and adds another, leaving two before the version.
  expected += "\r\n";
  EXPECT_EQ(fake.files.Get("Quorvik.Ini"), expected + kVersionLine + "\r\n");
  EXPECT_EQ(Run(), 0);
  expected += "\r\n";
  EXPECT_EQ(fake.files.Get("Quorvik.Ini"), expected + kVersionLine + "\r\n");
}

TEST_F(Upgrade, LinesAreCopiedWholeAndAnUnendedLastLineIsEnded) {
  // 312 characters in all. The analysis works on cut lines, while the rewriting reads the file
  // again and must return this line in full.
  const std::string long_line = "Sysop_Name: " + std::string(300, 'x');
  std::string current = Dos(kCurrentLines);
  current += long_line + "\r\n" + "Station_Name: Last";  // no line end
  fake.files.Put("Quorvik.Ini", current);
  EXPECT_EQ(Run(), 0);
  const std::string result = fake.files.Get("Quorvik.Ini");
  // The unended "Station_Name: Last" gets its own CR LF before the empty line; otherwise the lines
  // added after it would run on from "Last".
  EXPECT_NE(
      result.find("\r\n" + long_line + "\r\nStation_Name: Last\r\n\r\n" + kVersionLine + "\r\n"),
      std::string::npos)
      << result;
}

TEST_F(Upgrade, MissingFileStopsWithItsMessageAndWritesNothing) {
  const struct {
    std::vector<std::string> args;
    const char* name;
  } cases[] = {{{}, "Quorvik.Ini"}, {{"C:\\QV\\MY.INI"}, "C:\\QV\\MY.INI"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), 1);
    EXPECT_EQ(Shown(),
              std::string("Analyzing . . .\nError: Cannot load \"") + c.name + "\" file.\n\n");
    // The analysis comes before any writing, so a missing file must not leave even a temporary one
    // behind.
    EXPECT_TRUE(fake.files.Files().empty());
  }
}

// The settings are the station's: a run of it holds the lock in their folder,
// and qv_u leaves them alone then; --check only reads and locks nothing.
TEST_F(Upgrade, ARunOfTheStationKeepsTheSettingsAsTheyAre) {
  fake.files.Put("C:\\QV\\MY.INI", kOldSettings);
  // The lock is looked for in the folder part of the settings path, "C:\QV\", not in the current
  // folder. An entry in others stands for another process that holds it.
  fake.locks.others["C:\\QV\\Quorvik.lck"] = {LockHolder{"4711", "07:15:00"}};
  EXPECT_EQ(Run({"--wait", "1", "C:\\QV\\MY.INI"}), 75);
  EXPECT_EQ(fake.terminal.text,
            "Another run of this station is under way (process 4711, since 07:15:00).\n");
  EXPECT_EQ(fake.terminal.diagnostics, fake.terminal.text);
  // One second of waiting is ten sleeps of 100 ms. The parentheses matter: they make ten elements
  // of 100, where braces would make the two elements 10 and 100.
  EXPECT_EQ(fake.processes.slept, std::vector<uint32_t>(10, 100));
  EXPECT_EQ(fake.files.Get("C:\\QV\\MY.INI"), kOldSettings);
  EXPECT_EQ(fake.files.Files().size(), 1u);

  const size_t tried = fake.locks.tries.size();
  EXPECT_EQ(Run({"--check", "C:\\QV\\MY.INI"}), 78);
  EXPECT_EQ(fake.locks.tries.size(), tried);

  fake.locks.others.clear();
  EXPECT_EQ(Run({"C:\\QV\\MY.INI"}), 0);
  EXPECT_NE(fake.files.Get("C:\\QV\\MY.INI"), kOldSettings);
  // UpgradeMain holds the lock in a local unique_ptr, so it is released on return and a later run
  // can take it.
  EXPECT_TRUE(fake.locks.held.empty());
}

TEST_F(Upgrade, SettingsInAnotherFolderAreUpgradedThere) {
  fake.files.MakeDirectory("C:\\QV");
  fake.files.Put("C:\\QV\\MY.INI", kOldSettings);
  fake.files.Put("Quorvik.Ini", "Debug: Yes\r\n");
  EXPECT_EQ(Run({"C:\\QV\\MY.INI"}), 0);
  EXPECT_EQ(fake.files.Get("C:\\QV\\MY.INI"), kOldUpgraded);
  EXPECT_EQ(fake.files.Get("Quorvik.Ini"), "Debug: Yes\r\n");
  EXPECT_FALSE(fake.files.Has("quorvik.new"));
  // The temporary name is checked in both folders, since the settings path and the current folder
  // differ here.
  EXPECT_FALSE(fake.files.Has("C:\\QV\\quorvik.new"));
}

TEST_F(Upgrade, FailedFileOperationNeverLeavesHalfSettingsAndShowsTheError) {
  // Each row makes the nth call of one operation fail with the given error number. Failures up to
  // the rename must leave the old text; syncdir comes after the rename, so the upgraded text is
  // already in place although the run still reports the error.
  const struct {
    const char* operation;
    int nth;
    int error;
    bool upgraded;  // the failure came after the new file took its place
  } cases[] = {
      {"create", 1, 13, false}, {"write", 1, 28, false}, {"write", 3, 5, false},
      {"sync", 1, 5, false},    {"close", 1, 5, false},  {"rename", 1, 18, false},
      {"syncdir", 1, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " #" + std::to_string(c.nth));
    FakePlatform fresh;
    fresh.files.Put("Quorvik.Ini", kOldSettings);
    fresh.files.FailOn(c.operation, c.nth, c.error);
    EXPECT_EQ(UpgradeMain(fresh.platform, {}), c.error);
    EXPECT_EQ(fresh.files.Get("Quorvik.Ini"), c.upgraded ? kOldUpgraded : kOldSettings);
    EXPECT_FALSE(fresh.files.Has("quorvik.new"));
    const std::string& text = fresh.terminal.text;
    // Upgrade catches a write failure itself, shows its number in the brackets and goes on to the
    // later steps. The number is then returned as the exit status.
    EXPECT_NE(text.find("Making changes . . .(" + std::to_string(c.error) +
                        ")done\n"
                        "Erasing  old files . . .done\n" +
                        kClosingHints),
              std::string::npos)
        << text;
  }
}

TEST_F(Upgrade, OldFilesAreErasedUnlessTheSettingsUseTheOldLog) {
  // Only a leading ".\" or "./" is stripped before the whole value is compared, ignoring letter
  // case. So "C:\quorvik.log" and "quorvik.log.bak" do not count as the old log. The key is
  // reported as the program spells it, whatever the case in the file.
  const struct {
    const char* line;
    bool kept;
    const char* key;
  } cases[] = {
      {"Log_Path: C:\\T-MAIL\\T-MAIL.LOG", false, ""},
      {"Log_Path: quorvik.log", true, "Log_Path"},
      {"Log_Path: .\\QUORVIK.LOG", true, "Log_Path"},
      {"Log_Path: ./Quorvik.Log", true, "Log_Path"},
      {"Log_Path: C:\\quorvik.log", false, ""},
      {"Log_Path: quorvik.log.bak", false, ""},
      {"Archive_Name: Quorvik.log", true, "Archive_Name"},
      // The key in another letter case names the archive all the same.
      {"archive_name: quorvik.log", true, "Archive_Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FakePlatform fresh;
    fresh.files.Put("Quorvik.Ini", Dos({c.line}));
    for (const char* name : {"quorvik.log", "english.set", "russian.set", "mine.set"}) {
      fresh.files.Put(name, "x\r\n");
    }
    // --check says what the upgrade then does.
    const auto before = fresh.files.Files();
    EXPECT_EQ(UpgradeMain(fresh.platform, {"--check"}), 78);
    EXPECT_EQ(fresh.files.Files(), before);
    const std::string said = c.kept ? "\nquorvik.log: keep the file, which the settings name as " +
                                          std::string(c.key) + "\n"
                                    : std::string("\nquorvik.log: erase the file\n");
    EXPECT_NE(fresh.terminal.text.find(said), std::string::npos) << fresh.terminal.text;
    // Drops the --check output, so that the search below sees only what the upgrade printed.
    fresh.terminal.text.clear();
    EXPECT_EQ(UpgradeMain(fresh.platform, {}), 0);
    EXPECT_EQ(fresh.files.Has("quorvik.log"), c.kept);
    EXPECT_FALSE(fresh.files.Has("english.set"));
    EXPECT_FALSE(fresh.files.Has("russian.set"));
    // Erasing goes by the fixed list of names, not by the .set extension.
    EXPECT_TRUE(fresh.files.Has("mine.set"));
    const std::string hint =
        "Erasing  old files . . .done\n\xFEHint\xFE\xFA \"quorvik.log\" is kept: "
        "the settings name it as " +
        std::string(c.key) + ".\n" + kClosingHints;
    // The closing hints follow the erasing line directly, so a match also proves that no "is kept"
    // hint came between them.
    const std::string plain = "Erasing  old files . . .done\n" + kClosingHints;
    EXPECT_NE(fresh.terminal.text.find(c.kept ? hint : plain), std::string::npos)
        << fresh.terminal.text;
  }
}

TEST_F(Upgrade, UnhandledFileFailureEndsWithItsReportAndErrorNumber) {
  fake.files.Put("Quorvik.Ini", kOldSettings);
  fake.files.Put("english.set", "x\r\n");
  // quorvik.log and russian.set do not exist and are skipped before any erase call, so the first
  // erase is that of english.set.
  fake.files.FailOn("erase", 1, 13);
  EXPECT_EQ(Run(), 13);
  // Erasing starts only after the new settings are in place, so its failure cannot undo them. It
  // is not caught inside Upgrade, which is why the closing hints are missing from the output.
  EXPECT_EQ(fake.files.Get("Quorvik.Ini"), kOldUpgraded);
  EXPECT_EQ(Shown(),
            "Analyzing . . .done\n"
            "Making changes . . .(0)done\n"
            "Erasing  old files . . .\n"
            "Runtime error 13 (" +
                SystemErrorText(13) + ") at erase of \"english.set\".\n");
}

TEST_F(Upgrade, ReadFailureWhileAnalyzingLeavesTheSettingsAlone) {
  fake.files.Put("Quorvik.Ini", kOldSettings);
  // The first read belongs to the analysis, outside the try block in Upgrade, so UpgradeMain
  // reports it as a runtime error and "Making changes" is never reached.
  fake.files.FailOn("read", 1, 5);
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(fake.files.Get("Quorvik.Ini"), kOldSettings);
  EXPECT_EQ(fake.files.Files().size(), 1u);
  EXPECT_EQ(Shown(),
            "Analyzing . . .\n"
            "Runtime error 5 (" +
                SystemErrorText(5) + ") at read of \"Quorvik.Ini\".\n");
}

}  // namespace
}  // namespace qv
