#include "common/ini.h"

#include <gtest/gtest.h>

#include <string>

#include "common/messages.h"
#include "platform/fake_platform.h"

namespace qv {
namespace {

class Ini : public ::testing::Test {
 protected:
  // The file holds the given lines, each ended by CR LF.
  void File(const std::string& name, std::initializer_list<std::string> lines) {
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    fake.files.Put(name, content);
  }
  std::string Settings(std::string_view key) {
    return IniFile::Load(fake.platform, "Quorvik.ini").Value(key, SettingsKeys());
  }
  FakePlatform fake;
};

TEST_F(Ini, OneLineFilesAndTheirValues) {
  const struct {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"Debug: Yes", "Debug", "Yes"},
      {"Debug:Yes", "Debug", "es"},  // two separator characters are always skipped
      {"Debug : Yes", "Debug", " Yes"},
      {"Debug: Yes  ", "Debug", "Yes  "},
      {"Debug:", "Debug", ""},
      {"Debug: ", "Debug", ""},
      {"Debug", "Debug", ""},
      {"Debug_Level: 3", "Debug", "evel: 3"},  // only the beginning of a line counts
      {"Post_Statistics: No ; comment", "Post_Statistics", "No "},
      {"Erase_Statistics: No;Yes;Yes", "Erase_Statistics", "No"},
      {"From_Field: \"Statistics Center\"", "From_Field", "Statistics Center"},
      {"To_Field: \"All\" ; to everybody", "To_Field", "All"},
      {"Report_Area: \"", "Report_Area", ""},
      {"Report_Area: \"MY.AREA", "Report_Area", "MY.AREA"},
      {"Report_Area: MY\"AREA\"", "Report_Area", "MY\"AREA\""},
      {"Report_Area: \"a;b\"", "Report_Area", "a"},  // the comment is cut before the quotes
      {"log_path: C:\\LOG", "Log_Path", "C:\\LOG"},
      {"Log_Pth: C:\\LOG", "Log_Path", "C:\\LOG"},
      {"Log_Paath: C:\\LOG", "Log_Path", "C:\\LOG"},
      {"Log_Pafh: C:\\LOG", "Log_Path", "C:\\LOG"},
      {"; Log_Path: C:\\LOG", "Log_Path", ""},
      {"Sysop_Name: \x88\xA2\xA0\xAD", "Sysop_Name", "\x88\xA2\xA0\xAD"},
      {"%Notify list", "Debug", ""},
      {"", "Debug", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.key);
    File("Quorvik.ini", {c.line});
    EXPECT_EQ(Settings(c.key), c.value);
  }
}

TEST_F(Ini, FirstAnsweringLineWinsAndTheExactPassComesFirst) {
  File("Quorvik.ini", {"Log_Pth: fuzzy", "Log_Path: first", "Log_Path: second"});
  EXPECT_EQ(Settings("Log_Path"), "first");
  File("Quorvik.ini", {"Log_Pth: fuzzy", "Log_Pat: also fuzzy"});
  EXPECT_EQ(Settings("Log_Path"), "fuzzy");
}

TEST_F(Ini, KeyInsideALineIsNotFoundByTheExactPass) {
  File("Quorvik.ini", {"Work_Time: CM", "; set Debug: Yes for traces"});
  EXPECT_EQ(Settings("Debug"), "");
}

TEST_F(Ini, LongLinesReadAsTheirFirst255Characters) {
  File("Quorvik.ini", {"Sysop_Name: " + std::string(300, 'x'), "Debug: Yes"});
  EXPECT_EQ(Settings("Sysop_Name"), std::string(255 - 12, 'x'));
  EXPECT_EQ(Settings("Debug"), "Yes");
}

TEST_F(Ini, AnotherRealKeyNeverAnswersTheFuzzyPass) {
  // Debug missing: D/E and E/R are near pairs, yet the line is another key's.
  File("Quorvik.ini", {"Erase_Statistics: Yes", "erase_statistics: Yes", "Work_Time: CM"});
  EXPECT_EQ(Settings("Debug"), "");
  // A misspelling of Debug still answers when no real key stands before it.
  File("Quorvik.ini", {"Erase_Statistics: Yes", "Debyg: Yes"});
  EXPECT_EQ(Settings("Debug"), "Yes");

  fake.files.Put("english.lng", "Using_Text: , using \r\nBytes_Text: bytes\r\n");
  EXPECT_EQ(IniFile::Load(fake.platform, "english.lng").Value("Bytes_Text", LanguageSetKeys()),
            "bytes");
  fake.files.Put("english.lng", "Using_Text: , using \r\n");
  EXPECT_EQ(IniFile::Load(fake.platform, "english.lng").Value("Bytes_Text", LanguageSetKeys()), "");
  fake.files.Put("english.lng", "Bytes_Text: bytes\r\n");
  EXPECT_EQ(IniFile::Load(fake.platform, "english.lng").Value("Using_Text", LanguageSetKeys()), "");
}

TEST_F(Ini, TheKeysOfTheNewSettingsAreNeverGuessed) {
  // Lines of an old file that the typo-tolerant pass would take for them.
  const struct {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"Log_Pth: tmail.log", "Log_Format", ""},
      {"Log_Pth: tmail.log", "Binkd_Log_Path", ""},
      {"Log_Pth: tmail.log", "Log_Path", "tmail.log"},
      {"the boss", "Log_Format", ""},
      {"the boss", "Binkd_Log_Path", ""},
      {"Log_Formt: binkd", "Log_Format", ""},
      {"Binkd_Log_Pth: b.log", "Binkd_Log_Path", ""},
      // As spelled, and in another letter case.
      {"Log_Format: binkd", "Log_Format", "binkd"},
      {"log_format: binkd", "Log_Format", "binkd"},
      {"BINKD_LOG_PATH: b.log", "Binkd_Log_Path", "b.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.key);
    File("Quorvik.ini", {c.line});
    EXPECT_EQ(Settings(c.key), c.value);
  }
  // Found past the notify line, and leniently (--check notes it), as an old
  // key in another letter case is.
  const IniFile file({"%Notify list", "the boss", "log_format: binkd"});
  const auto answer = file.Find("Log_Format", SettingsKeys());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->line, 2u);
  EXPECT_FALSE(answer->exact);
  EXPECT_EQ(answer->word, "log_format");
  EXPECT_EQ(answer->value, "binkd");
}

TEST_F(Ini, NothingAlikeGivesEmpty) {
  File("Quorvik.ini", {"; comment", "", "%Notify list", "2:5020/1 Someone", "%End notify"});
  EXPECT_EQ(Settings("Min_Cost"), "");
  EXPECT_EQ(Settings("Debug"), "");
}

TEST_F(Ini, MissingFileStopsWithItsMessage) {
  try {
    IniFile::Load(fake.platform, "C:\\QV\\MY.INI").Value("Debug", SettingsKeys());
    FAIL() << "no stop";
  } catch (const StopError& stop) {
    EXPECT_EQ(stop.message, "Cannot load \"C:\\QV\\MY.INI\" file.");
  }
  EXPECT_EQ(fake.terminal.text, "");  // the program's edge shows it
}

TEST_F(Ini, AFileThatIsThereButCannotBeOpenedIsNamedWithItsError) {
  File("Quorvik.ini", {"Debug: Yes"});
  fake.files.FailOn("open", 1, EIO);
  try {
    (void)IniFile::Load(fake.platform, "Quorvik.ini");
    FAIL() << "no stop";
  } catch (const StopError& stop) {
    EXPECT_TRUE(stop.message.starts_with("Cannot load \"Quorvik.ini\" file (error 5, "))
        << stop.message;
  }
}

TEST(KeysAlike, Cases) {
  const struct {
    const char* key;
    const char* word;
    bool alike;
  } cases[] = {
      {"Log_Path", "log_path", true},
      {"Log_Path", "Log_Pth", true},    // one character missing
      {"Log_Path", "Log_Paths", true},  // one character added
      {"Log_Path", "Xog_Path", true},   // first character replaced
      {"Log_Path", "Log_Pafh", true},   // T/F: near columns
      {"Log_Path", "Lig_Pafh", true},   // two near replacements
      {"Log_Path", "Lig_Pafb", false},  // three near replacements
      {"Log_Path", "Log_Pqth", true},   // A/Q: one column apart
      {"Log_Path", "Log_Phth", false},  // A/H: far apart
      {"Debug", "Erase_Statistics", true},
      {"Debug", "", false},
      {"", "", false},
      {"", "Debug", false},
      {"D", "D", false},  // a one-character key less its character is empty
      {"Debug", "D", false},
      {"Min_Cost", "Min_Co5t", false},  // a digit has no key column
      {"Min_Cost", "Min-Cost", false},  // neither has '-'/'_'
      {"Debug", "Hhhhh", false},        // three near pairs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + c.word);
    EXPECT_EQ(KeysAlike(c.key, c.word), c.alike);
  }
}

}  // namespace
}  // namespace qv
