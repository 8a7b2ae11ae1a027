/*
 * Pins down how cludges are stored, found, worked out and laid out in a field. The fixture tests
 * fill a table through Set or Define and read it back through Lookup, or read the debug lines the
 * calls leave. googletest builds a new fixture for each test, so entry numbers start again at 1.
 * The FormatCludgeValue tests need no table: they pass the value and the raw width and alignment
 * arguments directly.
 */
#include "stat/template/cludges.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/stop_error_test_support.h"
#include "common/text.h"
#include "stat/template/engine_test_support.h"

namespace qv {
namespace {

using CludgeTableTest = template_test::EngineTest;

TEST_F(CludgeTableTest, FirstDefinitionStaysInForce) {
  Set("@Date", "23/12/2026");
  Set("@Date", "1/1/1999");
  EXPECT_EQ(Lookup("@Date"), "23/12/2026");
  // SetValue does not look for an equal name, so the second definition lands in index 1; the
  // lookup runs from the front and stops at index 0.
  EXPECT_EQ(engine.cludges.Entries[1].Value, "1/1/1999");  // the repetition uses an entry
  EXPECT_FALSE(Lookup("@date").has_value());
}

TEST_F(CludgeTableTest, EmptyNameIsNeverFound) {
  // Free entries have empty names; they must not answer.
  EXPECT_FALSE(Lookup("").has_value());
  // One taken entry leaves 99 free ones, and an empty name must still match none of them.
  Set("@A", "1");
  EXPECT_FALSE(Lookup("").has_value());
}

TEST_F(CludgeTableTest, NamesAndValuesAreCutToForty) {
  const std::string long_name = "@" + std::string(45, 'N');
  const std::string long_value(41, 'v');
  Set(long_name, long_value);
  // The lookup does not cut its argument: the 46 characters asked for differ from the 40 stored,
  // so only the cut name is found.
  EXPECT_FALSE(Lookup(long_name).has_value());
  EXPECT_EQ(Lookup(long_name.substr(0, 40)), std::string(40, 'v'));
}

TEST_F(CludgeTableTest, HundredEntriesFitAndTheNextStops) {
  for (int i = 1; i <= 100; ++i) Set("@C" + std::to_string(i), "x");
  EXPECT_EQ(Lookup("@C100"), "x");
  // SetValue throws once its search passes the last entry without finding a free name.
  EXPECT_TRUE(testing::StopShown(fake.console, [&] { Set("@C101", "x"); }));
  EXPECT_NE(fake.terminal.text.find("Error: No enough free buffers (contact author)."),
            std::string::npos);
}

TEST_F(CludgeTableTest, SetValueDebugLineNamesTheEntry) {
  settings.Debug = true;
  Set("@A", "one");
  Set("@" + std::string(45, 'B'), "two");
  const auto lines = DebugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "SetValue: Cludge \"@A\" [1] defined with value=\"one\"");
  // The name as passed, not as stored.
  EXPECT_EQ(lines[1],
            "SetValue: Cludge \"@" + std::string(45, 'B') + "\" [2] defined with value=\"two\"");
}

// The expected texts fix the arithmetic as well as the format. In "-5+3" the operand before the
// minus is empty and counts as 0, giving 0-5+3 = -2. Halves go to the even neighbour, so 2.5 gives
// 2 and 3.5 gives 4. "5/0+3" is 0 and not 3, because a division by zero ends the whole evaluation.
TEST_F(CludgeTableTest, DefineExpressionsAndTypes) {
  Set("@In", "5");
  Set("@Out", "7");
  Set("@Big", "1 234 567");
  Set("@Comma", "1,234");
  Set("@Text", "abc");
  const struct {
    const char* expression;
    const char* type;
    const char* value;
  } cases[] = {
      {"@In+@Out", "#AsInteger", "12"},
      {"2+3*4", "", "20.00"},  // left to right, no precedence
      {"2+3*4", "#AsReal", "20.00"},
      {"2+3*4", "#Anything", "20.00"},
      {"2+3", "#asinteger", "5.00"},  // types are compared exactly
      {"-5+3", "", "-2.00"},
      {"10/4", "", "2.50"},
      {"10-4-3", "#AsInteger", "3"},
      {"2.5", "#AsInteger", "2"},
      {"3.5", "#AsInteger", "4"},
      {"-2.5", "#AsInteger", "-2"},
      {"1234567", "#AsSeparatedInteger", "1 234 567"},
      {"-1234.4", "#AsSeparatedInteger", "-1 234"},
      {"@Big+1", "#AsInteger", "1234568"},  // a grouped value counts by its digits
      {"@Comma*2", "#AsInteger", "2468"},
      {"1 + 2", "#AsInteger", "3"},
      {"@Text+1", "", "1.00"},
      {"@Missing+1", "", "1.00"},
      {"", "#AsInteger", "0"},
      {"1+1+1+1+1+1+1+1+1+1+1+1", "#AsInteger", "10"},  // ten operands at most
      {"1/0", "#AsReal", "0.00"},
      {"5/0+3", "#AsInteger", "0"},
      {"1e300*1e300", "", "0.00"},
      {"3000000000", "#AsReal", "3000000000.00"},
      {"3000000000", "#AsInteger", "0"},
      {"-3000000000", "#AsSeparatedInteger", "0"},
      {"@In+@Out", "#AsString", "@In+@Out"},
      {" Hello world", "#AsString", " Hello world"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " as " + c.type);
    // Each case needs a name of its own, since a repeated name would keep answering with the first
    // case's value.
    const std::string name = "@D" + std::to_string(++n);
    Define(name, c.expression, c.type);
    EXPECT_EQ(Lookup(name), c.value);
  }
}

TEST_F(CludgeTableTest, DefineDebugLineShowsTheCleanedExpression) {
  settings.Debug = true;
  Define("@T", "2 + 3 * 4", "");
  // #AsString returns before the DefineCludge note is written, so this call adds one line where
  // the one above adds two.
  Define("@S", "a b", "#AsString");
  const auto lines = DebugLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "DefineCludge: User's cludge \"@T\" defined as 2+3*4");
  EXPECT_EQ(lines[1], "SetValue: Cludge \"@T\" [1] defined with value=\"20.00\"");
  EXPECT_EQ(lines[2], "SetValue: Cludge \"@S\" [2] defined with value=\"a b\"");
}

// Groups of three are counted from the right and a minus sign is not a digit: "-123456" becomes
// "-123 456", while "-123" gets no divider after its sign. The divider may be empty or longer than
// one character.
TEST_F(CludgeTableTest, GroupDigitsCases) {
  const struct {
    const char* divider;
    const char* text;
    const char* grouped;
  } cases[] = {
      {" ", "1234567", "1 234 567"},
      {" ", "999", "999"},
      {" ", "1000", "1 000"},
      {" ", "-123", "-123"},
      {" ", "-123456", "-123 456"},
      {" ", "-1234", "-1 234"},
      {" ", "123456", "123 456"},
      {" ", "", ""},
      {" ", "?", "?"},
      {",", "1234567", "1,234,567"},
      {",", "12", "12"},
      {".", "1234567", "1.234.567"},
      {".", "-1000", "-1.000"},
      {"", "1234567", "1234567"},
      {", ", "1234", "1, 234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.divider + "' " + c.text);
    settings.Digits_Divider = c.divider;
    EXPECT_EQ(GroupDigits(c.text, settings.Digits_Divider), c.grouped);
  }
}

TEST_F(CludgeTableTest, SeparatedIntegerUsesTheDivider) {
  settings.Digits_Divider = ",";
  Define("@N", "1234567", "#AsSeparatedInteger");
  EXPECT_EQ(Lookup("@N"), "1,234,567");
}

// Centring "12" in 5 leaves three blanks, one before and two after. A width that is no number,
// such as "name" or "5x", pads nothing, and a value wider than its field is kept whole. 65541 is
// 65536 + 5, hence the field of 5.
TEST(FormatCludgeValue, Cases) {
  const struct {
    const char* value;
    const char* width;
    const char* align;
    const char* result;
  } cases[] = {
      {"12", "5", "l", "   12"},     {"12", "5", "r", "12   "}, {"12", "5", "", "12   "},
      {"12", "5", "c", " 12  "},     {"12", "5", "L", "12   "},  // letters are compared exactly
      {"12", "5", " l", "12   "},    {"12", "", "l", "12"},     {"12", "name", "l", "12"},
      {"12", "5x", "l", "12"},       {"12", "-5", "l", "12"},   {"123456", "3", "l", "123456"},
      {"12", "65541", "l", "   12"},  // the pad width keeps the low 16 bits: 5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " (" + c.width + "," + c.align + ")");
    EXPECT_EQ(FormatCludgeValue(c.value, c.width, c.align), c.result);
  }
}

// A width of 1000 is beyond the longest text, so the field is cut to 255 whichever side the blanks
// are on.
TEST(FormatCludgeValue, NeverLongerThanALine) {
  EXPECT_EQ(FormatCludgeValue("x", "1000", "l").size(), 255u);
  EXPECT_EQ(FormatCludgeValue("x", "1000", "r").size(), 255u);
}

}  // namespace
}  // namespace qv
