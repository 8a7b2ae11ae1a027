/*
 * Checks whether the bytes of an operator's text file are taken as UTF-8 or as code page 866, what
 * is marked for the operator, and what a program then reads. ReadCharset is tried on short byte
 * strings and on the files of the example station; OpenOperatorText is tried on a fake file
 * system, where decision and conversion work together.
 */
#include "platform/text_charset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/console.h"
#include "platform/fake_platform.h"

namespace qv {
namespace {

// Valid UTF-8 alone does not decide: E4 B8 AD is U+4E2D, above U+214F and without a code page 866
// form, so that file stays code page 866, while E2 82 AC is U+20AC, inside U+2000-U+214F, and is
// enough by itself.
TEST(ReadCharset, TellsUtf8FromCodePage866) {
  const struct {
    const char* what;
    std::string bytes;
    TextCharset charset;
  } cases[] = {
      {"plain ASCII", "Station_Name: Node\r\n", TextCharset::kCp866},
      {"Cyrillic in code page 866", "Sysop_Name: \x88\xA2\xA0\xAD\r\n", TextCharset::kCp866},
      {"Cyrillic in UTF-8", "Sysop_Name: \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\r\n", TextCharset::kUtf8},
      {"a Latin letter in UTF-8", "Station_Name: Caf\xC3\xA9\r\n", TextCharset::kUtf8},
      {"a byte order mark before ASCII", "\xEF\xBB\xBFWork_Time: CM\r\n", TextCharset::kUtf8},
      {"a euro sign alone", "Price: 5 \xE2\x82\xAC\r\n", TextCharset::kUtf8},
      {"a Chinese character alone", "Name: \xE4\xB8\xAD\r\n", TextCharset::kCp866},
      // "рад" in code page 866 is valid UTF-8 by chance, U+0824.
      {"a code page 866 word that is valid UTF-8", "Caption: \xE0\xA0\xA4\r\n",
       TextCharset::kCp866},
      {"UTF-8 with one code page 866 byte", "A: \xD0\x98\r\nB: \x88\r\n", TextCharset::kCp866},
      {"an overlong form", "A: \xC0\xAF\r\n", TextCharset::kCp866},
      {"a surrogate", "A: \xED\xA0\x80\r\n", TextCharset::kCp866},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadCharset(c.bytes).charset, c.charset);
  }
}

TEST(ReadCharset, MarksWhatTheOperatorShouldSee) {
  // UTF-8: the characters code page 866 lacks, by line.
  const CharsetReading utf8 = ReadCharset("A: \xD0\x98\r\nB: 5 \xE2\x82\xAC and \xC3\xA9\r\n");
  ASSERT_EQ(utf8.charset, TextCharset::kUtf8);
  ASSERT_EQ(utf8.marks.size(), 2u);
  EXPECT_EQ(utf8.marks[0].line, 2);
  EXPECT_EQ(utf8.marks[0].character, U'\u20AC');
  EXPECT_EQ(utf8.marks[1].character, U'\u00E9');
  // Code page 866 that is UTF-8 but for a stray byte: the lines that read as
  // UTF-8, once each.
  const CharsetReading mixed = ReadCharset("A: \x88\r\nB: \xD0\x98\xD0\xB2\r\nC: \xD0\x98\r\n");
  ASSERT_EQ(mixed.charset, TextCharset::kCp866);
  ASSERT_EQ(mixed.marks.size(), 2u);
  EXPECT_EQ(mixed.marks[0].line, 2);
  EXPECT_EQ(mixed.marks[0].bytes, "\xD0\x98");
  EXPECT_EQ(mixed.marks[1].line, 3);
}

TEST(ReadCharset, TheExampleStationsFilesAreCodePage866AsTheyWere) {
  const std::filesystem::path station =
      std::filesystem::path(QUORVIK_SOURCE_DIR) / "examples/station";
  for (const char* name :
       {"Quorvik.ini", "eng.set", "rus.set", "quorvik.tpl", "russian.tpl", "header.tpl"}) {
    SCOPED_TRACE(name);
    std::ifstream in(station / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // An ifstream that did not open gives no bytes, so a missing file stops here rather than be
    // judged as an empty one.
    ASSERT_FALSE(bytes.empty());
    const CharsetReading reading = ReadCharset(bytes);
    EXPECT_EQ(reading.charset, TextCharset::kCp866);
    EXPECT_TRUE(reading.marks.empty());
    // Saved in UTF-8, each reads as the same code page 866 bytes.
    EXPECT_EQ(Utf8TextToCp866(Cp866ToUtf8(bytes)), bytes);
  }
}

TEST(OpenOperatorText, ReadsUtf8AsCodePage866AndAnythingElseAsItIs) {
  FakeFileSystem files;
  files.Put("utf8.tpl", "\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC\r\n");
  files.Put("cp866.tpl", "\x8F\xE0\xA8 \xD0\x98\r\n");
  const auto all = [&](const std::string& name) {
    std::unique_ptr<InputFile> file = OpenOperatorText(files, name).OrThrow("open", name);
    std::string text(static_cast<size_t>(file->Size()), '\0');
    text.resize(file->Read(text.data(), text.size()));
    return text;
  };
  // 8F E0 A8 is the code page 866 form of D0 9F D1 80 D0 B8. The second file starts with 8F, which
  // cannot begin a UTF-8 character, so its D0 98 stays two bytes.
  EXPECT_EQ(all("utf8.tpl"), "\x8F\xE0\xA8 ?\r\n");
  EXPECT_EQ(all("cp866.tpl"), "\x8F\xE0\xA8 \xD0\x98\r\n");
  const IoResult<std::unique_ptr<InputFile>> missing = OpenOperatorText(files, "missing.tpl");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error(), ENOENT);
}

}  // namespace
}  // namespace qv
