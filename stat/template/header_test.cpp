/*
 * Calls Header, WriteTearLine and WriteSignature directly, without a template around them, and
 * compares the exact bytes they write. The output goes to an in-memory sink that is emptied at
 * each look, so one test can check several writes in turn. The last test passes the engine's
 * report instead, to see what happens when none is open.
 */
#include "stat/template/header.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "stat/template/engine_test_support.h"

namespace qv {
namespace {

class HeaderTest : public template_test::EngineTest {
 protected:
  // r.txt starts empty, so the last test can tell whether anything was written to it.
  HeaderTest() {
    settings.Station_Name = "Node";
    settings.Network_Address = "2:5020/9999";
    settings.Sysop_Name = "Ivan Petrov";
    fake.files.Put("r.txt", "");
  }

  // What was written since the last look.
  std::string Report() {
    const std::string text = sink.Text();
    sink = StringSink{};
    return text;
  }
  // Stands in for the report file; Report replaces it with a fresh one after reading it.
  StringSink sink;
};

// Each of the five passes over a line replaces the first occurrence of each macro, so a sixth
// @NetworkAddress is left as text.
TEST_F(HeaderTest, MacrosAreFilledAtTheirFirstFiveOccurrences) {
  fake.files.Put("header.tpl",
                 "@StationName @StationName\r\n"
                 "@SysOpName|@SysOpName|@SysOpName|@SysOpName|@SysOpName\r\n"
                 "@NetworkAddress@NetworkAddress@NetworkAddress@NetworkAddress@NetworkAddress"
                 "@NetworkAddress\r\n");
  Header(settings, today, fake.files, sink, journal);
  EXPECT_EQ(Report(),
            "Node Node\r\n"
            "Ivan Petrov|Ivan Petrov|Ivan Petrov|Ivan Petrov|Ivan Petrov\r\n"
            "2:5020/99992:5020/99992:5020/99992:5020/99992:5020/9999@NetworkAddress\r\n");
}

TEST_F(HeaderTest, LinesAreCopiedAsTheyAreApartFromMacrosAndLookalikes) {
  // The run's date counts, whatever the clock says by now; EN and ER become
  // H and p.
  today = Date{1999, 3, 5, 5};
  // A header that asked the clock would show 6/3/1999 instead of the run's 5/3/1999.
  fake.clock.Set(Date{1999, 3, 6, 6});
  settings.Station_Name = std::string(50, 'S');
  fake.files.Put("header.tpl",
                 "// not a comment here\r\n"
                 "\r\n"
                 "@Date @MaxKBytes() \x8D\xE0\xAD\r\n"
                 "@StationName\r\n");
  Header(settings, today, fake.files, sink, journal);
  // The 50 letters come through whole although a cludge value holds at most 40, because the header
  // takes its values straight from the settings. @MaxKBytes is not among its four macros and
  // stays.
  EXPECT_EQ(Report(), "// not a comment here\r\n\r\n5/3/1999 @MaxKBytes() Hp\xAD\r\n" +
                          std::string(50, 'S') + "\r\n");
}

TEST_F(HeaderTest, ValueNamingAMacroIsFilledToo) {
  // The station name is filled in before the sysop name within a pass, so the macro it brings
  // along is replaced as well.
  settings.Station_Name = "@SysOpName's";
  fake.files.Put("header.tpl", "@StationName\r\n");
  Header(settings, today, fake.files, sink, journal);
  EXPECT_EQ(Report(), "Ivan Petrov's\r\n");
}

TEST_F(HeaderTest, MissingHeaderFileWritesNothing) {
  settings.Debug = true;
  Header(settings, today, fake.files, sink, journal);
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(fake.terminal.text, "");
  ASSERT_FALSE(DebugLines().empty());
  // The opening note is made before the result of the open is looked at, so it appears for a
  // missing file too.
  EXPECT_EQ(DebugLines()[0], kNoteHeaderOpen);
}

TEST_F(HeaderTest, DebugLinesAroundTheCopy) {
  settings.Debug = true;
  fake.files.Put("header.tpl", "x\r\n");
  Header(settings, today, fake.files, sink, journal);
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{kNoteHeaderOpen, kNoteHeaderClose}));
}

TEST_F(HeaderTest, TearLineLengths) {
  const struct {
    size_t text_length;
    size_t line_length;
    size_t fillers;
  } cases[] = {
      {0, 69, 30}, {1, 71, 30}, {3, 69, 28}, {5, 71, 28}, {60, 70, 0}, {61, 71, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text_length);
    const std::string text(c.text_length, 'T');
    WriteTearLine(sink, text);
    const std::string opening =
        text.empty() ? "\xFE>\xFA\xFA\xFA\xFA\xFA" : "\xFE>\xFA\xFA\xFA\xFA<" + text + ">";
    std::string line = opening;
    for (size_t i = 0; i < c.fillers; ++i) line += "\xFA\xFA";
    line += "<\xFE";
    EXPECT_EQ(line.size(), c.line_length);
    EXPECT_EQ(Report(), "\r\n" + line + "\r\n\r\n");
  }
}

TEST_F(HeaderTest, TearLineTextIsWrittenUnchanged) {
  // These codes would become H and p on a header line; the tear line does not pass its text
  // through that replacement.
  WriteTearLine(sink, "\x8D\xE0");
  const std::string report = Report();
  EXPECT_NE(report.find("<\x8D\xE0>"), std::string::npos);
}

TEST_F(HeaderTest, SignatureNamesTheProgramAndItsMaker) {
  WriteSignature(sink);
  const std::string report = Report();
  const std::string first = std::string(" ") + kProgramName + ", v" + kProgramVersion;
  EXPECT_EQ(report.rfind(first, 0), 0u);
  EXPECT_NE(report.find(kDesignersEMail), std::string::npos);
  EXPECT_NE(report.find(kSupportPage), std::string::npos);
  // Two lines, then two empty ones.
  ASSERT_GE(report.size(), 4u);
  // Three line ends in a row: the one of the support line and those of the two empty lines.
  EXPECT_EQ(report.substr(report.size() - 6), "\r\n\r\n\r\n");
  size_t line_ends = 0;
  for (size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at + 2)) {
    ++line_ends;
  }
  EXPECT_EQ(line_ends, 4u);
}

TEST_F(HeaderTest, NothingIsWrittenWithoutAnOpenReport) {
  // None of the three functions checks for an open report; they write as usual and the report
  // itself discards the lines.
  engine.report.CloseAtEnd();
  fake.files.Put("header.tpl", "x\r\n");
  Header(settings, today, fake.files, engine.report, journal);
  WriteTearLine(engine.report, "t");
  WriteSignature(engine.report);
  EXPECT_EQ(fake.files.Get("r.txt"), "");
}

}  // namespace
}  // namespace qv
