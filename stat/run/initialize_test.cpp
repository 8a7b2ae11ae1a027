/*
 * Checks the start of a run on a fake platform: which settings stop it, what the configuration
 * holds afterwards, which language set the log selects and which date the run gets. The settings
 * tests share one good settings file; SettingsText applies a case's edits to it, and Station
 * stores the result beside a language set and a log that match each other. Most outcomes are
 * compared as whole console texts or whole lists, so an extra message or entry fails a test as
 * surely as a missing one. The detection and date tests build their platform directly, without a
 * settings file.
 */
#include "stat/run/initialize.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ftn_address_test_support.h"
#include "common/messages.h"
#include "common/stop_error_test_support.h"
#include "platform/fake_platform.h"

namespace qv {
namespace {

// The baseline passes every check silently, so whatever a case prints comes from its own edits.
// LangSet is left out on purpose of the detection: the set has to come from the log. Some values
// are written differently from how they are read, such as the quoted names and the two characters
// of BusyGraph_UsedChar.
const std::vector<std::pair<std::string, std::string>> kGoodSettings = {
    {"Program_Version", "2.0.1 alpha 7"},
    {"Work_Time", "08:00-23:00"},
    {"Debug", "No"},
    {"ScreenShot", "No"},
    {"From_Field", "\"Statistics Center\""},
    {"To_Field", "\"All\""},
    {"Log_Path", "tmail.log"},
    {"Outbound_Path", "outbound"},
    {"LogFile_Size_Limit", "200000"},
    {"Purge_LogFile", "Yes"},
    {"ArchiveFile_Size_Limit", "100000"},
    {"Purge_ArchiveFile", "No"},
    {"PostProgram_Directory", "/usr/bin"},
    {"PostProgram_Template", "@Path\\post @ReportFileName"},
    {"Post_Statistics", "Yes"},
    {"Erase_Statistics", "No"},
    {"Network_Address", "2:5020/9999"},
    {"Sysop_Name", "Ivan Petrov"},
    {"Station_Name", "Example Station"},
    {"Report_Area", "STAT.EXAMPLE"},
    {"Template_FileName", "quorvik.tpl"},
    {"Archive_Name", "archive.log"},
    {"Min_Cost", "0.35"},
    {"Free_Minutes", "10"},
    {"BusyGraph_UsedChar", "#*"},
    {"BusyGraph_NotUsedChar", "."},
    {"Digits_Divider", "\" \""},
};

// An edit of the good settings: a new value, or the key's line dropped.
struct Edit {
  std::string key;
  std::optional<std::string> value;
};

// Builds the text of a settings file: the good settings with the edits applied, then edited keys
// the good settings lack, such as LangSet, then the tail. The tail has to come last because a
// notify section without its end marker runs to the end of the file.
std::string SettingsText(const std::vector<Edit>& edits, const std::string& tail = "") {
  std::string text = "; settings of a test station\r\n";
  // The pair is taken by copy, so an edited value stays in this one text and the shared table
  // keeps its own.
  for (auto [key, value] : kGoodSettings) {
    bool dropped = false;
    for (const Edit& edit : edits) {
      if (edit.key != key) continue;
      if (edit.value) {
        value = *edit.value;
      } else {
        dropped = true;
      }
    }
    if (!dropped) text += key + ": " + value + "\r\n";
  }
  for (const Edit& edit : edits) {
    bool known = false;
    for (const auto& setting : kGoodSettings) known = known || setting.first == edit.key;
    // An edit that drops a key the good settings never had adds nothing.
    if (!known && edit.value) text += edit.key + ": " + *edit.value + "\r\n";
  }
  return text + tail;
}

// The quotes around the using and time phrases keep their outer blanks, which belong to the text
// expected later.
const char* const kEnglishSet =
    "; English\r\n"
    "OutgoingCall_Text: Outgoing call\r\n"
    "IncomingCall_Text: Incoming call\r\n"
    "Failure_Text: Handshake failure\r\n"
    "Using_Text: \", using \"\r\n"
    "Bytes_Text: bytes\r\n"
    "Time_Text: \", time \"\r\n"
    "Cancelled_Text: Session cancelled\r\n"
    "LanguageSet_Caption: English\r\n";

// The box character \xFE before the phrase is what makes the first line count as the opening of a
// session. The call is an incoming one, so the detection finds it with its second phrase, after
// the search for the outgoing one has gone through the log in vain.
const char* const kLog =
    "22/12 09:53:39 \xFE Incoming call: CONNECT TCP/IP/10.0.1.1/IFC\r\n"
    "22/12 09:53:50 Handshake failure.\r\n";

// No line end is added here, since some expected texts have one after the hint and others go
// straight on to the error, which begins with its own.
std::string Hint(const std::string& text) { return "\xFEHint\xFE\xFA " + text; }
std::string Error(const std::string& text) { return "\nError: " + text + "\n\n"; }

// A station ready to start: the constructor only stores the files, and Init does the run. A test
// can therefore change files or the clock between the two.
struct Station {
  FakePlatform fake;
  std::vector<std::string> args;
  Config config;  // what Initialize made

  explicit Station(const std::string& settings, const std::vector<std::string>& arguments = {})
      : args(arguments) {
    // The settings go under the name Initialize will look for: the first argument, or the default
    // name when there is none.
    fake.files.Put(args.empty() ? "Quorvik.ini" : args[0], settings);
    fake.files.Put("eng.set", kEnglishSet);
    fake.files.Put("tmail.log", kLog);
  }
  void Init() { config = Initialize(fake.platform, args); }
};

// Each case changes the good station in one respect or a few and states the full console text.
// Where two settings are wrong at once, only the first check's message is expected, because the
// run stops there: with Work_Time and From_Field both missing, just the working time is named. The
// archive limit is tried on both sides of its bound, 9999 stopping the run and 10000 passing.
TEST(Initialize, SettingsChecks) {
  const std::string old_archive_hints =
      Hint("Archive file format was changed in versions greater then 2.0 alpha 7") + "\n" +
      Hint("You're using old archive file \"archive.log\".");
  // clang-format off
  const struct {
    const char* name;
    std::vector<Edit> edits;
    std::vector<std::pair<std::string, std::optional<std::string>>> files;  // nullopt: erased
    // The first argument also has to show up in the messages in place of the default name; a
    // second one, "more", leaves no trace in them.
    std::vector<std::string> args;
    // Everything printed during the start, hints included; an empty text means that the start must
    // be silent.
    std::string console;
    bool stops;
  } cases[] = {
      {"a good file", {}, {}, {}, "", false},
      {"no version line: hint, the run goes on",
       {{"Program_Version", std::nullopt}}, {}, {},
       Hint("Quorvik.ini needs upgrading. Please run \"qv_u.exe\".") + "\n", false},
      {"an older version names the chosen file",
       {{"Program_Version", "2.0 alpha 7"}}, {}, {"station.ini", "more"},
       Hint("station.ini needs upgrading. Please run \"qv_u.exe\".") + "\n", false},
      {"Work_Time in small letters",
       {{"Work_Time", "cm"}}, {}, {},
       Hint("Invalid working time setting in Quorvik.ini.") +
           Error("Change your Work_Time setting with HH:MM-HH-MM."),
       true},
      {"Work_Time missing comes before every later check",
       {{"Work_Time", std::nullopt}, {"From_Field", std::nullopt}}, {}, {},
       Hint("Invalid working time setting in Quorvik.ini.") +
           Error("Change your Work_Time setting with HH:MM-HH-MM."),
       true},
      {"Work_Time without minutes passes the check", {{"Work_Time", "8-20"}}, {}, {}, "", false},
      {"Work_Time CM", {{"Work_Time", "CM"}}, {}, {}, "", false},
      {"From_Field empty", {{"From_Field", "\"\""}}, {}, {},
       Error("Check \"From_Field\" and/or \"To_Field\" variables."), true},
      {"To_Field missing", {{"To_Field", std::nullopt}}, {}, {},
       Error("Check \"From_Field\" and/or \"To_Field\" variables."), true},
      {"Outbound_Path as the upgrader leaves it", {{"Outbound_Path", "<none>"}}, {}, {},
       Error("Check \"Outbound_Path\" setting in Quorvik.ini."), true},
      {"Outbound_Path missing, file from the command line",
       {{"Outbound_Path", std::nullopt}}, {}, {"station.ini"},
       Error("Check \"Outbound_Path\" setting in station.ini."), true},
      {"ArchiveFile_Size_Limit 9999", {{"ArchiveFile_Size_Limit", "9999"}}, {}, {},
       Error("Increase \"ArchiveFile_Size_Limit\" variable. Min=10000 (~2 days)"), true},
      {"ArchiveFile_Size_Limit with a trailing blank reads as 0",
       {{"ArchiveFile_Size_Limit", "10000 "}}, {}, {},
       Error("Increase \"ArchiveFile_Size_Limit\" variable. Min=10000 (~2 days)"), true},
      {"ArchiveFile_Size_Limit 10000", {{"ArchiveFile_Size_Limit", "10000"}}, {}, {}, "", false},
      {"Log_Path missing is told after the archive limit",
       {{"Log_Path", std::nullopt}}, {}, {},
       Error("Check \"Log_Path\" setting in \"Quorvik.ini\"."), true},
      {"Template_FileName missing", {{"Template_FileName", std::nullopt}}, {}, {},
       Error("Missing template file name"), true},
      {"no language set found and no LangSet", {}, {{"eng.set", std::nullopt}}, {},
       Hint("Language set autodetection failed.") + Error("Check \"LangSet\" variable."), true},
      {"no language set found, LangSet used", {{"LangSet", "eng.txt"}},
       {{"eng.set", std::nullopt}, {"eng.txt", kEnglishSet}}, {},
       Hint("Language set autodetection failed."), false},
      {"LangSet names a missing file", {{"LangSet", "lost.set"}}, {{"eng.set", std::nullopt}}, {},
       Hint("Language set autodetection failed.") + Error("Cannot load \"lost.set\" file."),
       true},
      {"a detected set wins over LangSet", {{"LangSet", "other.set"}}, {}, {},
       Hint("Language set file automaticaly detected.") + "\n", false},
      {"the log cannot be read for the detection", {}, {{"tmail.log", std::nullopt}}, {},
       Error("Unable to open \"tmail.log\""), true},
      {"Archive_Name missing", {{"Archive_Name", std::nullopt}}, {}, {},
       Error("Check \"Archive_Name\" setting in \"Quorvik.ini\""), true},
      {"an archive of the old format", {}, {{"archive.log", "22/12/2026 sessions: 3\r\n"}}, {},
       old_archive_hints + Error("Old-style archive detected. Delete old archive file."), true},
      {"an archive of this version", {},
       {{"archive.log", "= Sessions archive_v3 : 21/12/2026\r\nline\r\n"}}, {}, "", false},
      {"an archive created and not yet written", {}, {{"archive.log", ""}}, {}, "", false},
      {"an empty archive ended by ^Z", {}, {{"archive.log", "\x1A"}}, {}, "", false},
      {"no settings file", {}, {{"Quorvik.ini", std::nullopt}}, {},
       Error("Cannot load \"Quorvik.ini\" file."), true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new station for every case, so that neither files nor console text carry over from the one
    // before.
    Station station(SettingsText(c.edits), c.args);
    for (const auto& [name, content] : c.files) {
      if (content) {
        station.fake.files.Put(name, *content);
      } else {
        // Erasing must succeed, or the case would run with the file still there and prove nothing.
        // A failed assertion leaves the whole test, so the cases after it are not run.
        ASSERT_TRUE(station.fake.files.Erase(name));
      }
    }
    if (c.stops) {
      EXPECT_TRUE(testing::StopShown(station.fake.console, [&] { station.Init(); }));
    } else {
      EXPECT_NO_THROW(station.Init());
    }
    // Compared for both outcomes: a run that goes on may still have printed hints, and a stopped
    // one shows its hints followed by the error.
    EXPECT_EQ(station.fake.terminal.text, c.console);
  }
}

// Reads the whole configuration back after a good start. The values differ from the written ones
// where reading changes them: quotes go, sizes become numbers, and the working time is split into
// a length and a starting hour.
TEST(Initialize, FillsTheSettingsAndTheLanguageSet) {
  Station station(SettingsText({}, "%Notify list\r\n2:5020/100\r\n%End notify\r\n"));
  station.fake.clock.Set(Date{2026, 12, 22, 2});
  station.Init();
  const Settings& s = station.config.settings;
  EXPECT_EQ(s.FileName, "Quorvik.ini");
  EXPECT_FALSE(s.Debug);
  EXPECT_FALSE(s.ScreenShot);
  EXPECT_EQ(s.From_Field, "Statistics Center");
  EXPECT_EQ(s.To_Field, "All");
  EXPECT_EQ(s.Log_Path, "tmail.log");
  EXPECT_EQ(s.Outbound_Path, "outbound");
  EXPECT_EQ(s.LogFile_Size_Limit, 200000);
  EXPECT_TRUE(s.Purge_LogFile);
  EXPECT_EQ(s.ArchiveFile_Size_Limit, 100000);
  EXPECT_FALSE(s.Purge_ArchiveFile);
  EXPECT_EQ(s.PostProgram_Directory, "/usr/bin");
  EXPECT_EQ(s.PostProgram_Template, "@Path\\post @ReportFileName");
  EXPECT_TRUE(s.Post_Statistics);
  EXPECT_FALSE(s.Erase_Statistics);
  EXPECT_EQ(s.Network_Address, "2:5020/9999");
  EXPECT_EQ(s.Sysop_Name, "Ivan Petrov");
  EXPECT_EQ(s.Station_Name, "Example Station");
  EXPECT_EQ(s.Report_Area, "STAT.EXAMPLE");
  EXPECT_EQ(s.Template_FileName, "quorvik.tpl");
  // The settings text has no LangSet line; the name was put here by the detection, which found the
  // incoming call phrase of eng.set in the log.
  EXPECT_EQ(s.LangSet, "eng.set");
  EXPECT_EQ(s.Archive_Name, "archive.log");
  // From 08:00 to 23:00 is 15 hours, so 15 * 60 = 900 minutes, starting at hour 8.
  EXPECT_EQ(s.WorkMinutes, 900);
  EXPECT_EQ(s.WorkStartHour, 8);
  EXPECT_DOUBLE_EQ(s.Min_Cost, 0.35);
  EXPECT_DOUBLE_EQ(s.Free_Minutes, 10);
  // The setting was written as "#*"; just its first character is kept.
  EXPECT_EQ(s.BusyGraph_UsedChar, "#");
  EXPECT_EQ(s.BusyGraph_NotUsedChar, ".");
  // The divider is a single blank, which could not be told from an empty value without the quotes
  // in the file.
  EXPECT_EQ(s.Digits_Divider, " ");
  // An entry without a point is listed with point 0.
  EXPECT_EQ(TextsOf(station.config.NotifyList), std::vector<std::string>{"2:5020/100.0"});

  const LanguageSet& l = station.config.language;
  EXPECT_EQ(l.OutgoingCall_Text, "Outgoing call");
  EXPECT_EQ(l.IncomingCall_Text, "Incoming call");
  EXPECT_EQ(l.Failure_Text, "Handshake failure");
  // The blanks at both ends must survive, as the quotes in the set ask for.
  EXPECT_EQ(l.Using_Text, ", using ");
  EXPECT_EQ(l.Bytes_Text, "bytes");
  EXPECT_EQ(l.Time_Text, ", time ");
  EXPECT_EQ(l.Cancelled_Text, "Session cancelled");
  EXPECT_EQ(l.LanguageSet_Caption, "English");
}

// Shows how exactly the words of the flags are matched. "yes" leaves Debug off and "Yes " with a
// trailing blank leaves Purge_LogFile off. Post_Statistics works the other way round: "No" turns
// it off, while "no" or a missing line leaves it on, and a missing Erase_Statistics counts as on.
TEST(Initialize, FlagsAndWorkingTime) {
  // clang-format off
  const struct {
    // One edit for each case; the columns it does not concern repeat the values of the good
    // settings, so a side effect on another flag would show.
    Edit edit;
    bool debug, purge_log, post, erase;
    // For 22:00-06:30 the time runs past midnight: 2 hours before it and 6.5 after make 8.5 hours,
    // or 510 minutes. "CM" stands for the full 1440 from hour 0.
    int32_t minutes;
    int16_t start_hour;
  } cases[] = {
      {{"Debug", "yes"}, false, true, true, false, 900, 8},
      {{"Purge_LogFile", "Yes "}, false, false, true, false, 900, 8},
      {{"Post_Statistics", "no"}, false, true, true, false, 900, 8},
      {{"Post_Statistics", "No"}, false, true, false, false, 900, 8},
      {{"Post_Statistics", std::nullopt}, false, true, true, false, 900, 8},
      {{"Erase_Statistics", std::nullopt}, false, true, true, true, 900, 8},
      {{"Work_Time", "CM"}, false, true, true, false, 1440, 0},
      {{"Work_Time", "22:00-06:30"}, false, true, true, false, 510, 22},
  };
  // clang-format on
  for (const auto& c : cases) {
    // A dropped key has no value to show, so the trace says "(missing)" instead.
    SCOPED_TRACE(c.edit.key + ": " + c.edit.value.value_or("(missing)"));
    Station station(SettingsText({c.edit}));
    station.Init();
    const Settings& s = station.config.settings;
    EXPECT_EQ(s.Debug, c.debug);
    EXPECT_EQ(s.Purge_LogFile, c.purge_log);
    EXPECT_EQ(s.Post_Statistics, c.post);
    EXPECT_EQ(s.Erase_Statistics, c.erase);
    EXPECT_EQ(s.WorkMinutes, c.minutes);
    EXPECT_EQ(s.WorkStartHour, c.start_hour);
  }
}

// The list is compared as normalised addresses. A line that holds no address, a blank one for
// instance, still takes a place as 0:0/0.0. So does "%End notify " with its trailing blank, which
// is not the end marker and therefore leaves the section open. Cutting to 20 characters comes
// before the address is read: "12345:12345/12345.12345" loses its last three digits and ends up
// with point 12.
TEST(Initialize, NotifyList) {
  std::string many = "%Notify list\r\n";
  std::vector<std::string> first62;
  // 70 entries are written and 62 expected, so the last eight must be left out without stopping
  // the run.
  for (int i = 1; i <= 70; ++i) {
    many += "2:5020/" + std::to_string(i) + "\r\n";
    if (i <= 62) first62.push_back("2:5020/" + std::to_string(i) + ".0");
  }
  many += "%End notify\r\n";
  // clang-format off
  const struct {
    const char* name;
    std::string tail;
    std::vector<std::string> list;
  } cases[] = {
      {"no section", "", {}},
      {"an empty section", "%Notify list\r\n%End notify\r\n", {}},
      {"entries; a blank line is an entry; lines after the end are not",
       "%Notify list\r\n2:5020/100\r\n\r\n2:463/68.1 Kiev\r\n%End notify\r\n2:1/1\r\n",
       {"2:5020/100.0", "0:0/0.0", "2:463/68.1"}},
      {"markers must stand alone with exact case",
       "%notify list\r\n2:1/1\r\n %Notify list\r\n2:1/2\r\n%Notify list\r\n2:1/3\r\n"
       "%End notify \r\n2:1/4\r\n%End notify\r\n",
       {"2:1/3.0", "0:0/0.0", "2:1/4.0"}},
      {"no end marker: the section runs to the end of the file",
       "%Notify list\r\n2:5020/100\r\n2:5020/200", {"2:5020/100.0", "2:5020/200.0"}},
      {"more lines than the list has room for", many, first62},
      {"an entry is cut to 20 characters", "%Notify list\r\n12345:12345/12345.12345\r\n",
       {"12345:12345/12345.12"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station(SettingsText({}, c.tail));
    station.Init();
    EXPECT_EQ(TextsOf(station.config.NotifyList), c.list);
  }
}

// Follows "debug.log" through a full start, a second one, a stopped one and one with Debug off.
TEST(Initialize, DebugLogStartsWithTheRunSeparator) {
  const std::string run_lines = std::string(kRunSeparator) + "\r\n" + kNoteSettingsOpen + "\r\n" +
                                kNoteSettingsClose + "\r\n";
  Station station(SettingsText({{"Debug", "Yes"}}));
  station.Init();
  EXPECT_EQ(station.fake.files.Get("debug.log"), run_lines);
  // The second start on the same files must append: the log then holds the lines of both runs.
  Initialize(station.fake.platform, {});
  EXPECT_EQ(station.fake.files.Get("debug.log"), run_lines + run_lines);

  Station stopped(SettingsText({{"Debug", "Yes"}, {"To_Field", std::nullopt}}));
  EXPECT_TRUE(testing::StopShown(stopped.fake.console, [&] { stopped.Init(); }));
  // The separator alone is there, since the missing To_Field stops the run before the notes on
  // opening and closing are written.
  EXPECT_EQ(stopped.fake.files.Get("debug.log"), std::string(kRunSeparator) + "\r\n");

  Station quiet(SettingsText({}));
  quiet.Init();
  // With Debug off the file must not even be created.
  EXPECT_FALSE(quiet.fake.files.Has("debug.log"));
}

// Each case has its own sets and log, and expects the name of the chosen set or "" for none. In
// the first case b.set matches the earlier line and is stored first, yet a.set is chosen, because
// the order of the listing decides and not the place of the phrase in the log.
TEST(DetectLanguageSet, Candidates) {
  const char* const first_phrase_late =
      "OutgoingCall_Text: Outgoing call\r\nIncomingCall_Text: Incoming call\r\n";
  // Matches the first log line of the two-set case, while the other set matches the second line.
  const char* const matches_early = "IncomingCall_Text: Handshake\r\n";
  // clang-format off
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sets;
    // For the empty phrases the log has a line with the box and nothing after it, the one place
    // where an empty text could seem to match.
    std::string log;
    std::string chosen;
  } cases[] = {
      {"two matching sets: the first by name wins, not the earlier line",
       {{"b.set", matches_early}, {"a.set", first_phrase_late}},
       "22/12 09:53:50 \xFE Handshake\r\n22/12 09:53:51 \xFE Outgoing call: CONNECT 9600\r\n",
       "a.set"},
      {"a phrase without the box does not count",
       {{"a.set", first_phrase_late}}, "22/12 09:53:51 Outgoing call: CONNECT 9600\r\n", ""},
      // Only the mailer's line that opens a session counts, never a text a
      // remote sent (its sysop's name here).
      {"the box and the phrase apart do not count",
       {{"a.set", first_phrase_late}},
       "22/12 09:53:51 \xFE some text, and then an Incoming call\r\n", ""},
      {"a session's line in a remote's text does not count",
       {{"a.set", first_phrase_late}},
       "22/12 09:53:51 SysOp: \xFE Incoming call: CONNECT 9600\r\n", ""},
      {"empty phrases never match",
       {{"a.set", "OutgoingCall_Text: \"\"\r\n"}}, "22/12 09:53:51 \xFE \r\n", ""},
      {"the name as stored, in any letter case",
       {{"RUS.SET", first_phrase_late}}, "22/12 09:53:51 \xFE Incoming call\r\n", "RUS.SET"},
      {"other extensions are no candidates",
       {{"a.sets", first_phrase_late}, {"a.set.txt", first_phrase_late}},
       "22/12 09:53:51 \xFE Incoming call\r\n", ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    for (const auto& [name, content] : c.sets) fake.files.Put(name, content);
    fake.files.Put("tmail.log", c.log);
    EXPECT_EQ(DetectLanguageSet(fake.platform, "tmail.log"), c.chosen);
  }
}

// The check names such a folder as the run meets it.
TEST(DetectLanguageSet, AFolderNamedAsASetStopsTheRunOnlyWhenReached) {
  const char* const set = "IncomingCall_Text: Incoming call\r\n";
  FakePlatform fake;
  fake.files.Put("eng.set", set);
  fake.files.MakeDirectory("x.set");
  fake.files.Put("tmail.log", "22/12 09:53:51 \xFE Incoming call\r\n");
  // The listing gives eng.set before x.set, and the match ends the loop, so the folder is never
  // loaded.
  EXPECT_EQ(DetectLanguageSet(fake.platform, "tmail.log"), "eng.set");
  // "a.set" comes ahead of eng.set, so now the folder is met first and loading it stops the run,
  // although a good set follows.
  fake.files.MakeDirectory("a.set");
  EXPECT_TRUE(
      testing::StopShown(fake.console, [&] { DetectLanguageSet(fake.platform, "tmail.log"); }));
  // Only the part that names the folder is looked for; the rest of the message is left open, and
  // the full text is printed if the search fails.
  EXPECT_NE(fake.terminal.text.find("Cannot load \"a.set\" file"), std::string::npos)
      << fake.terminal.text;
}

// With no set listed the loop never asks for the log, so a log that does not exist causes neither
// a stop nor a message.
TEST(DetectLanguageSet, NoCandidatesNeedNoLog) {
  FakePlatform fake;
  EXPECT_EQ(DetectLanguageSet(fake.platform, "missing.log"), "");
  EXPECT_EQ(fake.terminal.text, "");
}

// Stands in for a clock that cannot tell the day, so the tests reach that path without depending
// on how a date variable is parsed.
class NoDateClock : public Clock {
 public:
  std::optional<Date> Today() override { return std::nullopt; }
};

TEST(ReadToday, ABadDateVariableStopsTheRun) {
  FakePlatform fake;
  NoDateClock clock;
  // The platform is put together by hand to swap in this clock; the other parts are those of the
  // fake, so its console still collects the output.
  Platform platform{fake.files, clock, fake.console, fake.processes, fake.drives, fake.locks};
  // This clock does not look at the variable. It is set because ReadToday quotes its value in the
  // message.
  fake.processes.env[kDateVariable] = "2026-13-40";
  EXPECT_TRUE(testing::StopShown(fake.console, [&] { ReadToday(platform); }));
  EXPECT_EQ(fake.terminal.text,
            Error("Check \"QUORVIK_DATE\" variable (\"2026-13-40\"): a date of the form "
                  "YYYY-MM-DD is expected."));

  fake.clock.Set(Date{2028, 2, 29, 2});
  // The fake's own clock works, so its day comes back unchanged, a leap day included.
  const Date today = ReadToday(fake.platform);
  EXPECT_EQ(today.Year, 2028);
  EXPECT_EQ(today.Day, 29);
}

TEST(ReadToday, TheDateOfTheCommandLineWinsOverTheClock) {
  FakePlatform fake;
  NoDateClock clock;  // as with a bad QUORVIK_DATE, which is then never read
  Platform platform{fake.files, clock, fake.console, fake.processes, fake.drives, fake.locks};
  // The fixed day is returned before the clock is asked; asking this clock would stop the run. The
  // day of the week is taken as given.
  const Date today = ReadToday(platform, RunDate{Date{2026, 12, 22, 2}, 0});
  EXPECT_EQ(today.Day, 22);
  EXPECT_EQ(today.DayOfWeek, 2);
  EXPECT_EQ(fake.terminal.text, "");
}

// today, yesterday and -N count back from the clock's day, QUORVIK_DATE's
// too, so a bad variable stops them as it stops a run without --date.
TEST(ReadToday, DaysBackCountFromTheClocksDay) {
  FakePlatform fake;
  fake.clock.Set(Date{2027, 1, 1, 5});
  // An option with neither a fixed day nor days back means the clock's own day.
  EXPECT_EQ(ReadToday(fake.platform, RunDate{}), (Date{2027, 1, 1, 5}));
  // Counting back crosses into the old year, and the day of the week moves along: one day before 5
  // is 4, and ten days before it is 2.
  EXPECT_EQ(ReadToday(fake.platform, RunDate{std::nullopt, 1}), (Date{2026, 12, 31, 4}));
  EXPECT_EQ(ReadToday(fake.platform, RunDate{std::nullopt, 10}), (Date{2026, 12, 22, 2}));

  NoDateClock clock;
  Platform platform{fake.files, clock, fake.console, fake.processes, fake.drives, fake.locks};
  EXPECT_TRUE(testing::StopShown(fake.console, [&] {
    ReadToday(platform, RunDate{std::nullopt, 1});
  }));
}

// A day counted back is read once, before the run, and one before 1980, which
// the archive's dates cannot hold, is a wrong command line; the first day of
// 1980 still is a day of a run.
TEST(CountDateBack, TheDayNamedOrTheCommandLinesError) {
  const struct {
    const char* name;
    Date clock;
    std::optional<RunDate> option;
    // What the option should have become: the named day with a count of 0, or nothing when there
    // was no option or the day lies too early.
    std::optional<RunDate> counted;
    const char* error;
  } cases[] = {
      {"yesterday of the second day",
       {1980, 1, 2, 3},
       RunDate{std::nullopt, 1},
       RunDate{Date{1980, 1, 1, 2}, 0},
       ""},
      {"yesterday of the first day",
       {1980, 1, 1, 2},
       RunDate{std::nullopt, 1},
       std::nullopt,
       "Option --date: 1 day back is before 1980, the first year a run can have."},
      {"today of the first day", {1980, 1, 1, 2}, RunDate{}, RunDate{Date{1980, 1, 1, 2}, 0}, ""},
      {"the most days back, to the second day",
       {2007, 5, 19, 6},
       RunDate{std::nullopt, 9999},
       RunDate{Date{1980, 1, 2, 3}, 0},
       ""},
      {"the most days back, past the first day",
       {2007, 5, 17, 4},
       RunDate{std::nullopt, 9999},
       std::nullopt,
       "Option --date: 9999 days back is before 1980, the first year a run can have."},
      {"no --date", {2026, 12, 23, 3}, std::nullopt, std::nullopt, ""},
  };
  // The two long counts bracket the limit. From 19 May 2007, 9999 days back is 2 January 1980,
  // which is accepted; from 17 May it is 31 December 1979, which is refused. The errors also check
  // the wording, "1 day" against "9999 days".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixedClock clock(c.clock);
    const DateOption counted = CountDateBack(clock, c.option);
    EXPECT_EQ(counted.date, c.counted);
    EXPECT_EQ(counted.error, c.error);
  }
  // A fixed day needs no clock, and a clock that cannot tell leaves the
  // counting to ReadToday, which stops the run.
  NoDateClock no_date;
  const RunDate fixed{Date{2026, 12, 22, 2}, 0};
  EXPECT_EQ(CountDateBack(no_date, fixed).date, fixed);
  // The count has to come back untouched and without an error, so that ReadToday still has it to
  // work on.
  EXPECT_EQ(CountDateBack(no_date, RunDate{std::nullopt, 3}).date, (RunDate{std::nullopt, 3}));
  EXPECT_EQ(CountDateBack(no_date, RunDate{std::nullopt, 3}).error, "");
}

}  // namespace
}  // namespace qv
