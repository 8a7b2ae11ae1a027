/*
 * Checks the text helpers mostly through tables of input and expected result, walked by a loop.
 * SCOPED_TRACE names the row, and since EXPECT_ checks do not stop a test, a failing row hides
 * none of the others. The tables lean on the borders: refused texts that must give 0, values next
 * to the 16-bit and 32-bit limits, halves in rounding, and empty input.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

// Side 2 is no side, so nothing is filled; width -3 must count as already full.
TEST(PadText, FillsOnTheAskedSideAndNeverCuts) {
  const struct {
    const char* text;
    int16_t width;
    int side;
    const char* result;
  } cases[] = {
      {"ab", 5, 0, "ab   "},      {"ab", 5, 1, "   ab"}, {"abcdef", 5, 0, "abcdef"},
      {"abcdef", 5, 1, "abcdef"}, {"ab", 5, 2, "ab"},    {"ab", -3, 0, "ab"},
      {"", 3, 0, "   "},          {"abc", 3, 1, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " width " + std::to_string(c.width) + " side " +
                 std::to_string(c.side));
    EXPECT_EQ(PadText(c.text, c.width, c.side), c.result);
  }
}

TEST(Cut, KeepsTheFirstBytes) {
  EXPECT_EQ(Cut("abcdef", 3), "abc");
  EXPECT_EQ(Cut("ab", 3), "ab");
  EXPECT_EQ(Cut(std::string(300, 'x'), kMaxText).size(), 255u);
}

TEST(IntToText, ShortestDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-17), "-17");
  EXPECT_EQ(IntToText(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntToText(2147483647), "2147483647");
}

TEST(EqualIgnoringCase, OnlyTheLatinLettersCaseIsIgnored) {
  EXPECT_TRUE(EqualIgnoringCase("binkd", "BinkD"));
  EXPECT_TRUE(EqualIgnoringCase("T-Mail", "t-mail"));
  EXPECT_TRUE(EqualIgnoringCase("", ""));
  EXPECT_FALSE(EqualIgnoringCase("binkd", "binkd "));
  EXPECT_FALSE(EqualIgnoringCase("binkd", "bink"));
  EXPECT_FALSE(EqualIgnoringCase("[", "{"));        // 0x5B and 0x7B are no letters
  EXPECT_FALSE(EqualIgnoringCase("\x80", "\xA0"));  // code page 866 letters keep their case
}

// Blanks are skipped in front only, so "42 " and "1 2" give 0. 2147483648 passes with a minus and
// is refused without one, while behind "$" the 32 bits wrap, so "$80000000" is the smallest
// number.
TEST(TextToInt, Cases) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"  42", 42},
      {"42 ", 0},
      {"-17", -17},
      {"+17", 17},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$80000000", std::numeric_limits<int32_t>::min()},
      {"$7FFFFFFF", 2147483647},
      {"$100000000", 0},  // more than 32 bits
      {"$", 0},
      {"$G", 0},
      {"12abc", 0},
      {"", 0},
      {"-", 0},
      {"+", 0},
      {" ", 0},
      {"1 2", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"-2147483649", 0},
      {"99999999999999999999999", 0},
      {"007", 7},
      {"\t5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(TextToInt(c.text), c.value);
  }
}

// "0x10", "inf" and "nan" are forms that strtod would take; here only plain decimal passes.
// "1e999" has the right shape but is too large for a double.
TEST(TextToReal, Cases) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0.35", 0.35},   {"0,35", 0}, {".5", 0.5},   {"5.", 5},         {"  2.5", 2.5}, {"2.5 ", 0},
      {"-1.25", -1.25}, {"+3", 3},   {"1e3", 1000}, {"1.5E-2", 0.015}, {"1e", 0},      {"1e+", 0},
      {"e5", 0},        {".", 0},    {"", 0},       {"-", 0},          {"12a", 0},     {"1.2.3", 0},
      {"0x10", 0},      {"inf", 0},  {"nan", 0},    {"1e999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_DOUBLE_EQ(TextToReal(c.text), c.value);
  }
}

TEST(RealToText, TwoDecimalsHalvesAwayFromZero) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1234.567, "1234.57"},
      {0, "0.00"},
      {-0.0, "0.00"},
      {12.5, "12.50"},
      {0.125, "0.13"},  // printf would give the even 0.12
      {-0.125, "-0.13"},
      {0.375, "0.38"},
      {23.0 / 160 * 100, "14.38"},  // 14.374999999999998 in binary, meant as 14.375
      {2.675, "2.68"},
      {1.005, "1.01"},
      {0.004, "0.00"},
      {-0.004, "0.00"},  // no negative zero
      {-0.005, "-0.01"},
      {0.005, "0.01"},
      {0.0049999, "0.00"},
      {0.0001, "0.00"},
      {9.995, "10.00"},
      {99.999, "100.00"},
      {-1234.5, "-1234.50"},
      {1e15, "1000000000000000.00"},
      {123456789012.345, "123456789012.35"},
      {std::nan(""), "0.00"},
      {std::numeric_limits<double>::infinity(), "0.00"},
      {-std::numeric_limits<double>::infinity(), "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RealToText(c.value), c.text);
  }
}

TEST(CleanToken, KeepsTheTokenSetOnly) {
  EXPECT_EQ(CleanToken("08:00 - 20:00"), "08:00-20:00");
  EXPECT_EQ(CleanToken("@Cludge(10, l)"), "@Cludge(10l)");
  EXPECT_EQ(CleanToken("a\tb;c\"d'e,f*g"), "abcdefg");
  // All 13 kept signs, which must come through unchanged.
  EXPECT_EQ(CleanToken("+-_=/:.#@$%()"), "+-_=/:.#@$%()");
  // Capital Cyrillic letters (128-159) stay, small ones (160-175, 224-239) go.
  EXPECT_EQ(CleanToken("\x80\x9F\xA0\xAF\xE0\xEF\xF0"), "\x80\x9F");
  EXPECT_EQ(CleanToken(""), "");
}

TEST(CleanExpression, KeepsTheStarToo) {
  EXPECT_EQ(CleanExpression("@A * 2 / (3 + 4) ;"), "@A*2/(3+4)");
  EXPECT_EQ(CleanExpression("\x80 x\xA0"), "\x80x");
}

// "08:00" has no end, which reads as 0 and gives 1440 - 480 = 960. "xx" reads as hour 0, so that
// row is 600. "cm" is not taken as CM but reaches 1440 through two equal times of 0.
TEST(ParseWorkTime, Cases) {
  const struct {
    const char* text;
    int32_t minutes;
  } cases[] = {
      {"08:00-20:00", 720}, {"22:00-06:30", 510}, {"08:00-08:00", 1440},    {"08:00-08:30", 30},
      {"CM", 1440},         {"cm", 1440},         {" 08:00 - 20:00 ", 720}, {"00:00-23:59", 1439},
      {"23:59-00:00", 1},   {"", 1440},           {"08:00", 960},           {"xx:00-10:00", 600},
      {"08:00-20", 720},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParseWorkTime(c.text), c.minutes);
  }
}

// "8:00-20:00" is read by its first two bytes, "8:", which is no number and gives 0.
TEST(WorkStartHour, Cases) {
  const struct {
    const char* text;
    int16_t hour;
  } cases[] = {
      {"08:00-23:00", 8}, {"20:00-07:00", 20}, {"CM", 0}, {"00:30-12:00", 0}, {"8:00-20:00", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(WorkStartHour(c.text), c.hour);
  }
}

// 1.5 and 2.5 both give 2, which tells halves to even from halves up. -2147483647 - 1 spells the
// smallest int32_t, since 2147483648 does not fit an int.
TEST(RoundEven, HalvesToEvenAndSaturates) {
  const struct {
    double value;
    int32_t result;
  } cases[] = {
      {0.5, 0},          {1.5, 2},    {2.5, 2},   {-0.5, 0},          {-1.5, -2},
      {2.4999, 2},       {2.5001, 3}, {-2.6, -3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundEven(c.value), c.result);
  }
}

// One step past an end comes in at the other: 32768 gives -32768, and -32769 gives 32767.
TEST(Low16, WrapsAsSigned16Bit) {
  EXPECT_EQ(Low16(32767), 32767);
  EXPECT_EQ(Low16(32768), -32768);
  EXPECT_EQ(Low16(65536 + 5), 5);
  EXPECT_EQ(Low16(-1), -1);
  EXPECT_EQ(Low16(-32769), 32767);
}

// string_view's find reports an empty needle at position 0, so the last two checks hold only
// through the explicit test for it.
TEST(Contains, EmptyNeedleNeverContained) {
  EXPECT_TRUE(Contains("abc", "bc"));
  EXPECT_FALSE(Contains("abc", "cb"));
  EXPECT_FALSE(Contains("abc", ""));
  EXPECT_FALSE(Contains("", ""));
}

// "bc" stands at 2 and at 4 in "abcbc"; the first one counts.
TEST(Pos, OneBasedOrZero) {
  EXPECT_EQ(Pos("a", "abc"), 1u);
  EXPECT_EQ(Pos("bc", "abcbc"), 2u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
  EXPECT_EQ(Pos("", "abc"), 0u);
  EXPECT_EQ(Pos("abcd", "abc"), 0u);
}

}  // namespace
}  // namespace qv
