/*
 * Checks the console shapes by drawing them on a fake platform and comparing two records of the
 * same writes: the page, as characters, colours and cursor position, and the text the terminal was
 * given. Each fixture test starts from a fresh fake, so rows are counted from the top of an empty
 * page. The last two tests need no console: they check the exit status chosen for a file error and
 * the wording of its report.
 */
#include "common/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "common/exit_status.h"
#include "platform/fake_platform.h"

namespace qv {
namespace {

// One expected stretch of a page row: its characters and their one colour.
struct Stretch {
  std::string text;
  // Compared for each character of the stretch, spaces included, so a space written in the wrong
  // colour fails too.
  uint8_t colour;
};

// Checks that row `row` starts with the stretches, in order, and is blank
// after them.
void ExpectRow(const TextPage& page, int row, const std::vector<Stretch>& stretches) {
  SCOPED_TRACE("row " + std::to_string(row));
  int column = 0;
  for (const Stretch& s : stretches) {
    for (const char c : s.text) {
      SCOPED_TRACE("column " + std::to_string(column));
      // A fatal assertion leaves only this helper, not the test that called it; it keeps the reads
      // below within the row.
      ASSERT_LT(column, TextPage::kColumns);
      // The cast matters where char is signed: the frame byte 0xFE would otherwise compare as -2
      // against the page's 254.
      EXPECT_EQ(page.CharAt(column, row), static_cast<uint8_t>(c));
      EXPECT_EQ(page.ColourAt(column, row), s.colour);
      ++column;
    }
  }
  const std::string rest = page.RowText(row).substr(static_cast<size_t>(column));
  // Only the characters of the remainder are checked; its colours are not.
  EXPECT_EQ(rest, std::string(rest.size(), ' '));
}

class Messages : public ::testing::Test {
 protected:
  FakePlatform fake;
  // A reference into `fake`, which must stay declared before it so that it is constructed first.
  Console& console = fake.console;
  const TextPage& page() { return console.Page(); }
};

TEST_F(Messages, StatusIsPaddedTo35AndLeftOpen) {
  ShowStatus(console, "Loading settings");
  console.Write("done");
  ExpectRow(page(), 0,
            {{"\xFE ", kYellow},
             {"\xFA ", kLightBlue},
             {"Loading settings" + std::string(19, ' '), kGrey},
             {"done", kGrey}});
  EXPECT_EQ(page().row, 0);
  // 2 + 2 for the marks, 35 for the padded text and 4 for "done".
  EXPECT_EQ(page().column, 43);
  EXPECT_EQ(console.CurrentColour(), kGrey);
  EXPECT_EQ(fake.terminal.text, "\xFE \xFA Loading settings                   done");
  // The terminal gets the same pieces in the same colours.
  const std::vector<std::pair<std::string, uint8_t>> expected = {
      {"\xFE ", kYellow},
      {"\xFA ", kLightBlue},
      {"Loading settings" + std::string(19, ' '), kGrey},
      {"done", kGrey}};
  ASSERT_EQ(fake.terminal.pieces.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fake.terminal.pieces[i].text, expected[i].first);
    EXPECT_EQ(fake.terminal.pieces[i].colour, expected[i].second);
  }
}

TEST_F(Messages, LongStatusIsWrittenWholeWithTheResultRightAfterIt) {
  // Five characters over the padded width, so no padding may stand between the text and "ok".
  const std::string text(40, 'x');
  ShowStatus(console, text);
  console.Write("ok");
  ExpectRow(page(), 0, {{"\xFE ", kYellow}, {"\xFA ", kLightBlue}, {text + "ok", kGrey}});
}

TEST_F(Messages, ConsecutiveStatusResultsLineUp) {
  ShowStatus(console, "A");
  console.Write("done");
  console.LineEnd();
  ShowStatus(console, "A much longer status text here");
  console.Write("done");
  // Both texts, of 1 and 30 characters, are shorter than 35, so each result starts at 2 + 2 + 35 =
  // 39.
  EXPECT_EQ(page().RowText(0).substr(39, 4), "done");
  EXPECT_EQ(page().RowText(1).substr(39, 4), "done");
}

TEST_F(Messages, HintShape) {
  ShowHint(console, "Check it.");
  ExpectRow(page(), 0,
            {{"\xFEHint\xFE", kLightGreen}, {"\xFA ", kLightBlue}, {"Check it.", kGrey}});
  // 6 columns for the framed word, 2 for the dot and its space, 9 for the text; the cursor staying
  // there shows that the line is left open.
  EXPECT_EQ(page().column, 17);
  EXPECT_EQ(console.CurrentColour(), kGrey);
}

TEST_F(Messages, TwoHintsWithoutLineEndShareALine) {
  // ShowHint neither ends a line nor starts one, so the second hint begins at column 9, right
  // after the "a".
  ShowHint(console, "a");
  ShowHint(console, "b");
  ExpectRow(page(), 0,
            {{"\xFEHint\xFE", kLightGreen},
             {"\xFA ", kLightBlue},
             {"a", kGrey},
             {"\xFEHint\xFE", kLightGreen},
             {"\xFA ", kLightBlue},
             {"b", kGrey}});
  EXPECT_EQ(page().row, 0);
}

TEST_F(Messages, AStopErrorClosesTheOpenStatusLine) {
  ShowStatus(console, "Loading settings");
  const StopError stop("Cannot load \"Quorvik.ini\" file.");
  // Read through the base class, to show that a handler which knows only std::exception gets the
  // same message.
  EXPECT_STREQ(static_cast<const std::exception&>(stop).what(), stop.message.c_str());
  ShowStopError(console, stop);
  ExpectRow(page(), 1, {{"Error: ", kYellow}, {"Cannot load \"Quorvik.ini\" file.", kLightRed}});
  // Row 0 keeps the status line and row 1 the error; the second line end leaves row 2 empty and
  // the cursor at the start of row 3.
  ExpectRow(page(), 2, {});
  EXPECT_EQ(page().row, 3);
  EXPECT_EQ(page().column, 0);
  EXPECT_EQ(console.CurrentColour(), kGrey);
  EXPECT_EQ(fake.terminal.text,
            "\xFE \xFA Loading settings                   \n"
            "Error: Cannot load \"Quorvik.ini\" file.\n\n");
}

// The hints come first, each on its own line, and the error after the last
// one's line, all on the diagnostic stream, as the old archive's stop shows.
TEST_F(Messages, AStopErrorShowsItsHintsFirst) {
  ShowStopError(console, StopError("Old-style archive detected.", {"one", "two"}));
  EXPECT_EQ(fake.terminal.text,
            "\xFEHint\xFE\xFA one\n\xFEHint\xFE\xFA two\nError: Old-style archive detected.\n\n");
  // `text` gathers both streams, so the two being equal means that nothing, line ends included,
  // went to the output stream.
  EXPECT_EQ(fake.terminal.diagnostics, fake.terminal.text);
}

TEST_F(Messages, BannerBox) {
  // Must be gone afterwards: the banner clears the screen first, and neither the page rows nor the
  // terminal text expected below hold these words.
  console.Write("left over from before");
  ShowBanner(console, "Quorvik. Version 2.0.1 alpha 7");
  EXPECT_EQ(fake.terminal.clears, 1);
  const std::string edge = std::string(52, '\xC4') + "\xFA\xFA\xFA \xFA\xFA  \xFA";
  std::string dots = "\xB3";
  for (int i = 0; i < 26; ++i) dots += " \xFA";
  ExpectRow(page(), 0, {{"\xDA" + edge, kWhite}});
  // One stretch covers both frame and title, since the title is written without a colour of its
  // own and stays yellow.
  ExpectRow(page(), 1, {{"\xB3 Quorvik. Version 2.0.1 alpha 7", kYellow}});
  ExpectRow(page(), 2, {{"\xB3 Written by The Quorvik team", kLightGreen}});
  ExpectRow(page(), 3, {{dots, kWhite}});
  ExpectRow(page(), 4,
            {{"\xB3 ", kWhite}, {"FidoNet 2:5020/9999, QuorvikNet 77:100/1", kLightBlue}});
  ExpectRow(page(), 5,
            {{"\xB3 ", kWhite}, {"E-mail: quorvik@example.org, ICQ 000-000-000", kLightBlue}});
  ExpectRow(page(), 6,
            {{"\xB3 ", kWhite}, {"Home page: https://quorvik.example.org/", kLightBlue}});
  ExpectRow(page(), 7, {{"\xC0" + edge, kWhite}});
  ExpectRow(page(), 8, {});
  // The box takes rows 0 to 7, and the extra line end leaves row 8 empty below it.
  EXPECT_EQ(page().row, 9);
  EXPECT_EQ(page().column, 0);
  EXPECT_EQ(console.CurrentColour(), kGrey);
  // What the terminal was given matches the page, line by line.
  EXPECT_EQ(fake.terminal.text,
            "\xDA" + edge +
                "\n\xB3 Quorvik. Version 2.0.1 alpha 7\n\xB3 Written by The Quorvik team\n" + dots +
                "\n\xB3 FidoNet 2:5020/9999, QuorvikNet 77:100/1\n"
                "\xB3 E-mail: quorvik@example.org, ICQ 000-000-000\n"
                "\xB3 Home page: https://quorvik.example.org/\n\xC0" +
                edge + "\n\n");
}

TEST(ExitStatusOfFileFailure, KeepsTheErrorNumberWhereNoOwnStatusCanBeMistakenForIt) {
  const struct {
    int error;
    // From the cases, 2 to 63 pass through unchanged, with both ends tested, while 0, 1, negatives
    // and anything from 64 up become 74. A number such as 1117 could not pass whole anyway where a
    // parent process sees only eight bits of the status.
    int status;
  } cases[] = {{2, 2},   {5, 5},   {13, 13},  {28, 28},   {63, 63}, {1, 74},
               {64, 74}, {75, 74}, {122, 74}, {1117, 74}, {0, 74},  {-1, 74}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ExitStatusOfFileFailure(c.error), c.status);
  }
}

TEST(DescribeIoFailure, NamesTheErrorNumberItsTextTheActionAndTheFile) {
  // The system's text is asked for rather than spelled out, because its wording differs between
  // platforms; the number and the rest of the sentence are fixed.
  EXPECT_EQ(DescribeIoFailure(13, "write", "quorvik.new"),
            "Runtime error 13 (" + SystemErrorText(13) + ") at write of \"quorvik.new\".");
  EXPECT_EQ(DescribeIoFailure(2, "open", "C:\\LOG\\T-MAIL.LOG"),
            "Runtime error 2 (" + SystemErrorText(2) + ") at open of \"C:\\LOG\\T-MAIL.LOG\".");
}

}  // namespace
}  // namespace qv
