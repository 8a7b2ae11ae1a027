/*
 * Loads example stations from a fake file system and checks what the settings loader says about
 * them. A test typically edits Quorvik.ini in memory, loads it with kCheck, turns each finding
 * into a line and compares the full list, so an extra, missing or reordered finding fails too. Two
 * tests also load with kRun and look for the stop message in the terminal's diagnostics; one of
 * them holds the run and the check against the same bad setting. Another compares the table's rows
 * with the list of known keys. The expected line numbers follow the layout of the example settings
 * files, so a line added to or removed from those files shifts them.
 */
#include "stat/run/settings_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>

#include "common/ini.h"
#include "common/messages.h"
#include "common/stop_error_test_support.h"
#include "common/text.h"
#include "platform/fake_platform.h"
#include "stat/log/nodelist.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

// The example station with one settings line replaced.
std::vector<std::string> FoundWith(const std::string& from, const std::string& to) {
  // A fresh platform for each call, so an edit made for one case cannot leak into the next.
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  std::string settings = fake.files.Get("Quorvik.ini");
  // The line end in the search pins `from` to the end of a line: "Debug: No" cannot match the
  // start of a longer value. The start is not pinned, so `from` may also be the tail of a line.
  const size_t at = settings.find(from + "\r\n");
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void. When the text is not
  // found the settings stay as they were, and the comparison in the caller then works on the
  // unedited station.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) settings.replace(at, from.size(), to);
  fake.files.Put("Quorvik.ini", settings);
  std::vector<std::string> found;
  // The range-for binds to a member of the temporary SettingsLoad, which keeps the whole object
  // alive for the loop. A function call put in between that returns a reference would lose that
  // before C++23.
  for (const Finding& f :
       LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kCheck).findings) {
    found.push_back(FindingLine(f));
  }
  return found;
}

// An empty list means the value is accepted: a working day past midnight (22:00-06:30), a full day
// up to 24:00, and CM. Yes and No are matched with their case, and a miss can turn the meaning
// round: "Debug: yes" reads as No, "Erase_Statistics: no" as Yes. When a key is set twice the
// first line counts.
TEST(CheckSettings, NamesEachValueTheRunReadsOtherwiseThanWritten) {
  // The numbers in the messages are those the run would use. 08:00-24:30 gives 16 hours 30
  // minutes, 16 * 60 + 30 = 990 minutes from hour 8. In "200000 ; bytes" the comment is cut at the
  // semicolon but the blank before it stays, so the value "200000 " is no whole number and reads
  // as 0.
  const struct {
    const char* from;
    const char* to;
    std::vector<std::string> found;
  } cases[] = {
      {"Work_Time: 08:00-23:00", "Work_Time: 22:00-06:30", {}},
      {"Work_Time: 08:00-23:00", "Work_Time: 00:00-24:00", {}},
      {"Work_Time: 08:00-23:00", "Work_Time: CM", {}},
      {"Work_Time: 08:00-23:00",
       "Work_Time: 8-23",
       {"Quorvik.ini:19: error: Work_Time \"8-23\" is not of the form HH:MM-HH:MM within "
        "00:00-24:00; the run reads a working day of 1437 minutes from hour 0"}},
      {"Work_Time: 08:00-23:00",
       "Work_Time: 08:00-24:30",
       {"Quorvik.ini:19: error: Work_Time \"08:00-24:30\" is not of the form HH:MM-HH:MM within "
        "00:00-24:00; the run reads a working day of 990 minutes from hour 8"}},
      {"Work_Time: 08:00-23:00",
       "Work_Time: 8 to 23",
       {"Quorvik.ini:19: error: Work_Time \"8 to 23\" is neither HH:MM-HH:MM nor CM; the run "
        "stops"}},
      {"Debug: No",
       "Debug: yes",
       {"Quorvik.ini:22: error: Debug \"yes\" is neither Yes nor No; the run reads No"}},
      {"Erase_Statistics: No",
       "Erase_Statistics: no",
       {"Quorvik.ini:50: error: Erase_Statistics \"no\" is neither Yes nor No; the run reads "
        "Yes"}},
      {"LogFile_Size_Limit: 200000",
       "LogFile_Size_Limit: 200000 ; bytes",
       {"Quorvik.ini:36: error: LogFile_Size_Limit \"200000 \" is not a whole number; the run "
        "reads 0"}},
      {"ArchiveFile_Size_Limit: 100000",
       "ArchiveFile_Size_Limit: 9999",
       {"Quorvik.ini:40: error: ArchiveFile_Size_Limit 9999 is below 10000; the run stops"}},
      {"Free_Minutes: 5",
       "Free_Minutes: 5 min",
       {"Quorvik.ini:70: error: Free_Minutes \"5 min\" is not a number; the run reads 0"}},
      {"Template_FileName: quorvik.tpl",
       "Tempalte_FileName: quorvik.tpl",
       {"Quorvik.ini:60: note: Tempalte_FileName: read as Template_FileName"}},
      {"Sysop_Name: Ivan Petrov",
       "Sysop_Name: Ivan Petrov\r\nSysop_Name: Someone",
       {"Quorvik.ini:55: note: Sysop_Name is set again; the run reads line 54"}},
      {"Archive_Name: archive.log",
       "Archive_Name: old/archive.log",
       {"Quorvik.ini:66: error: the folder \"old/\" of Archive_Name is not there"}},
      {"Archive_Name: archive.log",
       "Archive_Name: new.log",
       {"Quorvik.ini:66: note: Archive_Name \"new.log\" is not there yet; the run makes it"}},
      {"Log_Path: tmail.log",
       "Log_Path: outbound",
       {"Quorvik.ini:31: error: Log_Path \"outbound\" is a folder; the run stops"}},
      // A folder not there holds no mail; a file in its place cannot be listed.
      {"Outbound_Path: outbound",
       "Outbound_Path: nowhere",
       {"Quorvik.ini:33: error: Outbound_Path \"nowhere\" is not a folder; the run counts no "
        "mail waiting"}},
      {"Outbound_Path: outbound",
       "Outbound_Path: tmail.log",
       {"Quorvik.ini:33: error: Outbound_Path \"tmail.log\" is not a folder; the run stops"}},
      // qv_u's key is no key of quorvik's, but no unknown one either.
      {"Digits_Divider: \" \"", "Digits_Divider: \" \"\r\nFE_Directory: C:\\FE", {}},
      {"BusyGraph_UsedChar: #",
       "BusyGraph_UsedChar: ##",
       {"Quorvik.ini:73: note: BusyGraph_UsedChar \"##\": only its first character, \"#\", is "
        "used"}},
      {"2:463/68",
       "2:463/68\r\nthe boss",
       {"Quorvik.ini:84: note: \"the boss\" is not an address; the run watches 0:0/0.0"}},
  };
  // The trace prints the replacement text, as the cases have no names of their own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(FoundWith(c.from, c.to), c.found);
  }
}

// With both sets gone there is nothing to detect the log's language from, so the loader falls back
// to the set LangSet names, which is missing as well.
TEST(CheckSettings, ALanguageSetLangSetNamesIsReadWhenNoneIsDetected) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  (void)fake.files.Erase("eng.set");
  (void)fake.files.Erase("rus.set");
  const SettingsLoad check = LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kCheck);
  std::vector<std::string> found;
  for (const Finding& f : check.findings) found.push_back(FindingLine(f));
  // The system's text for error 2 is asked for at run time, since its wording differs between
  // platforms.
  EXPECT_EQ(found, std::vector<std::string>{"eng.set: error: the language set cannot be read "
                                            "(error 2, " +
                                            SystemErrorText(2) + ")"});
  // A set that could not be read is not listed among the files read, which leaves the settings
  // file alone.
  EXPECT_EQ(check.files, std::vector<std::string>{"Quorvik.ini"});
}

// The detection loads the sets in name order and stops at one it cannot
// load: a set after the one that matches the log is never loaded.
TEST(CheckSettings, AFolderNamedAsALanguageSetIsNamedAndTheCheckGoesOn) {
  // EISDIR is taken from the platform's own header, both as number and as text, so the expected
  // line holds wherever the test is built.
  const std::string folder = "the language set cannot be read (error " + IntToText(EISDIR) + ", " +
                             SystemErrorText(EISDIR) + ")";
  // The names are chosen for their place in the order: a.set comes before eng.set and rus.set,
  // x.set after both. The folder is an error in all three cases, but "the run stops" is added just
  // where the detection would reach it: a.set at once, x.set when the two real sets are gone.
  const struct {
    const char* what;
    const char* folder;
    bool keep_sets;
    std::vector<std::string> found;
  } cases[] = {
      {"after the set that matches", "x.set", true, {"x.set: error: " + folder}},
      {"before it", "a.set", true, {"a.set: error: " + folder + "; the run stops"}},
      {"reached, with LangSet's set not there",
       "x.set",
       false,
       {"x.set: error: " + folder + "; the run stops",
        "eng.set: error: the language set cannot be read (error 2, " + SystemErrorText(2) + ")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station");
    // Without the real sets nothing matches ahead of x.set, so the detection gets to the folder.
    // The check then still tries LangSet's eng.set and names it as a second error.
    if (!c.keep_sets) {
      (void)fake.files.Erase("eng.set");
      (void)fake.files.Erase("rus.set");
    }
    // A folder whose name ends in .set is picked up along with the language sets, and reading it
    // fails with EISDIR.
    fake.files.MakeDirectory(c.folder);
    const SettingsLoad check = LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kCheck);
    std::vector<std::string> found;
    for (const Finding& f : check.findings) found.push_back(FindingLine(f));
    EXPECT_EQ(found, c.found);
    // The settings were read to their end.
    EXPECT_EQ(check.config.settings.Archive_Name, "archive.log");
  }
}

// A station whose own log is binkd's gets along without language sets, so neither their absence
// nor a broken one beside it gives a finding.
TEST(CheckSettings, ABinkdStationNeedsNoLanguageSetAndTheBinkdLogBesideTMailIsRead) {
  const auto findings = [](const char* station, const std::string& from, const std::string& to,
                           bool put_a_set = false) {
    FakePlatform fake;
    testing::LoadStation(fake.files, station);
    std::string settings = fake.files.Get("Quorvik.ini");
    // An empty `from` is found at 0 and replaced by an empty `to`, which leaves the example
    // unchanged. No line end is searched for here, so the first place that holds `from` is the one
    // edited.
    const size_t at = settings.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) settings.replace(at, from.size(), to);
    fake.files.Put("Quorvik.ini", settings);
    // A language set the run never reads: its empty phrases are no problem.
    if (put_a_set) fake.files.Put("broken.set", "LanguageSet_Caption: Broken\r\n");
    const SettingsLoad check = LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kCheck);
    std::vector<std::string> found;
    for (const Finding& f : check.findings) found.push_back(FindingLine(f));
    // The number of files read goes last into the same list, so one comparison covers both. 1 is
    // the settings file alone; 3 is the settings file with eng.set and rus.set.
    found.push_back("read: " + std::to_string(check.files.size()));
    return found;
  };
  using Lines = std::vector<std::string>;
  // The binkd example as it is, and with a language set beside it.
  EXPECT_EQ(findings("examples/binkd-station", "", ""), Lines{"read: 1"});
  // The count stays at 1, which shows that broken.set was not merely tolerated but left unread.
  EXPECT_EQ(findings("examples/binkd-station", "", "", true), Lines{"read: 1"});
  // The format name is accepted in another case, unlike the Yes and No values.
  EXPECT_EQ(findings("examples/binkd-station", "Log_Format: binkd", "Log_Format: BinkD"),
            Lines{"read: 1"});
  EXPECT_EQ(findings("examples/binkd-station", "Log_Format: binkd",
                     "Log_Format: binkd\r\nBinkd_Log_Path: other.log"),
            (Lines{"Quorvik.ini:24: note: Binkd_Log_Path is left alone: Log_Path is the binkd "
                   "log of this station",
                   "read: 1"}));
  // An unknown format does not count as binkd, so the search for a language set takes place and
  // fails too. Its finding has no line number, as no single line is to blame.
  EXPECT_EQ(findings("examples/binkd-station", "Log_Format: binkd", "Log_Format: ifcico"),
            (Lines{"Quorvik.ini:23: error: Log_Format \"ifcico\" is neither T-Mail, binkd, "
                   "binlog nor qico; the run stops",
                   "Quorvik.ini: error: no *.set file holds a call phrase of the log, and "
                   "LangSet is empty; the run stops",
                   "read: 1"}));
  // A T-Mail station with binkd beside it: the binkd log must be there.
  EXPECT_EQ(findings("examples/station", "Log_Path: tmail.log",
                     "Log_Path: tmail.log\r\nBinkd_Log_Path: binkd.log"),
            (Lines{"Quorvik.ini:32: error: Binkd_Log_Path \"binkd.log\" cannot be read (error 2, " +
                       SystemErrorText(2) + "); the run stops",
                   "read: 3"}));
}

// A nodelist is optional to the run: a wrong CRC is a note and the list is used, an unreadable
// path is an error but does not stop the run.
TEST(CheckSettings, ANodelistThatCannotBeReadOrDoesNotAddUpIsNamed) {
  const std::string from = "Nodelist_Path: nodelist";
  const auto with = [&](const std::string& path, const std::string& list) {
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station");
    std::string settings = fake.files.Get("Quorvik.ini");
    // Here the search is not checked first: if the example no longer held this line, replace would
    // throw std::out_of_range and the test would fail by that exception.
    settings.replace(settings.find(from), from.size(), "Nodelist_Path: " + path);
    fake.files.Put("Quorvik.ini", settings);
    // An empty `list` puts no file at all, which is how the case with the missing path is made.
    if (!list.empty()) fake.files.Put("lists/NODELIST.001", list);
    std::vector<std::string> found;
    for (const Finding& f :
         LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kCheck).findings) {
      found.push_back(FindingLine(f));
    }
    return found;
  };
  using Lines = std::vector<std::string>;
  const std::string body = ",1,One,Moscow,Sysop,0,300,\r\n";
  // The CRC covers what follows the first line, so it is computed from `body` alone and written in
  // decimal into the header. A change to `body` carries over to the header by itself.
  const std::string header = ";A Day number 001 : " + std::to_string(NodelistCrc(body)) + "\r\n";
  EXPECT_EQ(with("lists", header + body), Lines{});
  // The path may name the list itself as well as the folder that holds it.
  EXPECT_EQ(with("lists/NODELIST.001", header + body), Lines{});
  // The path given is the folder, yet the note names the file that was chosen in it.
  EXPECT_EQ(with("lists", ";A Day number 001 : 1\r\n" + body),
            Lines{"Quorvik.ini:89: note: The nodelist lists/NODELIST.001 does not add up to the "
                  "CRC its first line names; it is used all the same."});
  EXPECT_EQ(with("missing", ""),
            Lines{"Quorvik.ini:89: error: Nodelist_Path \"missing\" cannot be read (error 2, " +
                  SystemErrorText(2) + "); the run names no systems"});
}

// Side_Log may be set on several lines, each one a log of its own, so a repeated key gives no "set
// again" note as Sysop_Name does.
TEST(CheckSettings, SideLogs) {
  const auto findings = [](const std::string& lines) {
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station");
    std::string settings = fake.files.Get("Quorvik.ini");
    const std::string from = "Log_Path: tmail.log\r\n";
    settings.replace(settings.find(from), from.size(), from + lines);
    fake.files.Put("Quorvik.ini", settings);
    // Empty logs are enough: the check asks whether the file can be read and does not complain
    // that it holds nothing.
    fake.files.Put("qico.log", "");
    fake.files.Put("binkd.log", "");
    // A device exists and yet is refused, with a message of its own, unlike gone.log, which fails
    // with error 2.
    fake.files.MakeDevice("fifo");
    std::vector<std::string> found;
    for (const Finding& f :
         LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kCheck).findings) {
      found.push_back(FindingLine(f));
    }
    return found;
  };
  using Lines = std::vector<std::string>;
  // Two side logs of different formats beside the station's T-Mail log give no finding.
  EXPECT_EQ(findings("Side_Log: qico qico.log\r\nSide_Log: binkd binkd.log\r\n"), Lines{});
  // Each finding names its own line.
  EXPECT_EQ(findings("Side_Log: qico qico.log\r\nSide_Log: ifcico qico.log\r\n"
                     "Side_Log: T-Mail tmail.log\r\nSide_Log: qico\r\nSide_Log: qico gone.log\r\n"
                     "Side_Log: binkd fifo\r\n"),
            (Lines{"Quorvik.ini:33: error: Side_Log \"ifcico qico.log\" names no format of binkd, "
                   "binlog or qico; the run stops",
                   "Quorvik.ini:34: error: Side_Log \"T-Mail tmail.log\" names no format of binkd, "
                   "binlog or qico; the run stops",
                   "Quorvik.ini:35: error: Side_Log \"qico\" names no file; the run stops",
                   "Quorvik.ini:36: error: Side_Log \"gone.log\" cannot be read (error 2, " +
                       SystemErrorText(2) + "); the run stops",
                   "Quorvik.ini:37: error: Side_Log \"fifo\" is a device or FIFO, not a file; the "
                   "run stops"}));
}

// The run's side of the same check: kRun throws instead of collecting, and tells the user on the
// console what the setting should hold.
TEST(LoadSettings, ASideLogInAnUnknownFormatStopsTheRun) {
  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station");
  std::string settings = fake.files.Get("Quorvik.ini");
  // Appended at the end of the file, so the key takes effect wherever it stands. This relies on
  // the example ending with a line end; otherwise the text would join the last line.
  settings += "Side_Log: Argus argus.log\r\n";
  fake.files.Put("Quorvik.ini", settings);
  EXPECT_TRUE(testing::StopShown(
      fake.console, [&] { (void)LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kRun); }));
  // The match includes the "Error: " in front and the line end behind, so a message that was cut
  // short or continued would not pass.
  EXPECT_NE(fake.terminal.diagnostics.find("Error: Check \"Side_Log\" setting in \"Quorvik.ini\": "
                                           "binkd, binlog or qico and a path.\n"),
            std::string::npos)
      << fake.terminal.diagnostics;
}

// Multisets keep duplicates, so a key with two rows fails just as a key without a row or a row
// without a key does. They also sort, so the table's order, which decides where the run stops
// first, is not tested here.
TEST(SettingRows, EachKeyOfTheSettingsFileHasOneRow) {
  std::multiset<std::string_view> rows;
  for (const SettingRow& row : SettingRows()) rows.insert(row.key.name);
  std::multiset<std::string_view> keys;
  for (const SettingKey& key : SettingsKeys()) keys.insert(key.name);
  EXPECT_EQ(rows, keys);
}

// One loader: each setting that stops the run, with the run's message, is an
// error of the check that says the run stops, and the check goes on to name
// the settings after it.
TEST(LoadSettings, WhatStopsTheRunIsAnErrorOfTheCheck) {
  // `run_message` is what the console shows after "Error: "; `check_text` is the finding's text
  // without file, line and kind. One run message can stand for two findings: a limit of 9999 and a
  // limit not set at all, made by putting a comment in its place, stop the run with the same words
  // but are told apart by the check.
  const struct {
    const char* from;
    const char* to;
    const char* run_message;
    const char* check_text;
  } cases[] = {
      {"Work_Time: 08:00-23:00", "Work_Time: 8 to 23",
       "Change your Work_Time setting with HH:MM-HH-MM.",
       "Work_Time \"8 to 23\" is neither HH:MM-HH:MM nor CM; the run stops"},
      {"From_Field: \"Statistics Center\"", "From_Field: \"\"",
       "Check \"From_Field\" and/or \"To_Field\" variables.", "From_Field is empty; the run stops"},
      {"Log_Path: tmail.log", "Log_Path: tmail.log\r\nLog_Format: ifcico",
       "Check \"Log_Format\" setting in \"Quorvik.ini\": T-Mail, binkd, binlog or qico.",
       "Log_Format \"ifcico\" is neither T-Mail, binkd, binlog nor qico; the run stops"},
      {"Log_Path: tmail.log", "Log_Path: tmail.log\r\nBinlog_Writer: radius",
       "Check \"Binlog_Writer\" setting in \"Quorvik.ini\": binkd or argus.",
       "Binlog_Writer \"radius\" is neither binkd nor argus; the run stops"},
      {"Outbound_Path: outbound", "Outbound_Path: <none>",
       "Check \"Outbound_Path\" setting in Quorvik.ini.",
       "Outbound_Path names no folder; the run stops"},
      {"ArchiveFile_Size_Limit: 100000", "ArchiveFile_Size_Limit: 9999",
       "Increase \"ArchiveFile_Size_Limit\" variable. Min=10000 (~2 days)",
       "ArchiveFile_Size_Limit 9999 is below 10000; the run stops"},
      {"ArchiveFile_Size_Limit: 100000", "; no limit",
       "Increase \"ArchiveFile_Size_Limit\" variable. Min=10000 (~2 days)",
       "ArchiveFile_Size_Limit is missing; the run stops"},
      {"Log_Path: tmail.log", "Log_Path: \"\"", "Check \"Log_Path\" setting in \"Quorvik.ini\".",
       "Log_Path is empty; the run stops"},
      {"Template_FileName: quorvik.tpl", "Template_FileName:", "Missing template file name",
       "Template_FileName is empty; the run stops"},
      {"Archive_Name: archive.log", "Archive_Name: \"\"",
       "Check \"Archive_Name\" setting in \"Quorvik.ini\"", "Archive_Name is empty; the run stops"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    FakePlatform fake;
    testing::LoadStation(fake.files, "examples/station");
    std::string settings = fake.files.Get("Quorvik.ini");
    const size_t at = settings.find(std::string(c.from) + "\r\n");
    // ASSERT ends the whole test and not just this case, since replace below needs a valid
    // position.
    ASSERT_NE(at, std::string::npos);
    settings.replace(at, std::string(c.from).size(), c.to);
    fake.files.Put("Quorvik.ini", settings);

    // The run comes first and ends in a stop; the check then loads the same edited files from the
    // same platform, so both judge one and the same setting.
    EXPECT_TRUE(testing::StopShown(fake.console, [&] {
      (void)LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kRun);
    }));
    EXPECT_NE(fake.terminal.diagnostics.find("Error: " + std::string(c.run_message) + "\n"),
              std::string::npos)
        << fake.terminal.diagnostics;

    const SettingsLoad check = LoadSettings(fake.platform, "Quorvik.ini", SettingsUse::kCheck);
    // The finding is searched for by its text instead of comparing the full list, because one bad
    // setting can bring further findings with it, and the line numbers do not matter here.
    const auto found = std::find_if(check.findings.begin(), check.findings.end(),
                                    [&](const Finding& f) { return f.text == c.check_text; });
    // ASSERT, because `found` is dereferenced next and must not be the end.
    ASSERT_NE(found, check.findings.end());
    EXPECT_EQ(found->kind, Finding::Kind::kError);
    // Read to the end all the same.
    EXPECT_EQ(check.config.settings.Digits_Divider, " ");
  }
}

}  // namespace
}  // namespace qv
