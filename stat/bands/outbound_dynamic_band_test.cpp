/*
 * Checks the bar drawn for a change in percent: its length and direction, the marks above and
 * below the axis, and the rounding near zero. Expected rows are sketched in plain characters and
 * turned by Cells into the bytes the band writes. Each case draws into a BandRun of its own, so
 * the whole report can be compared.
 */
#include <gtest/gtest.h>

#include "stat/bands/band_test_support.h"
#include "stat/bands/bands.h"

namespace qv {
namespace {

// The 41 cells written with '.' empty, '=' bar, '#' end of bar, '|' axis.
std::string Cells(const std::string& sketch) {
  // Built as UTF-8 and converted in one go at the end. A character outside the four of the sketch
  // is dropped, which leaves the row too short.
  std::string utf8;
  for (char c : sketch) {
    switch (c) {
      case '.':
        utf8 += "░";
        break;
      case '=':
        utf8 += "▒";
        break;
      case '#':
        utf8 += "▓";
        break;
      case '|':
        utf8 += "│";
        break;
    }
  }
  return Cp(utf8);
}

std::string Repeat(char c, int n) { return std::string(n, c); }

TEST(OutboundDynamicBand, Cases) {
  // The Russian left caption has 11 characters and the axis is cell 21, so 11 + 20 = 31 blanks
  // stand before the mark. The left arrow begins two columns earlier, at 29.
  const std::string top = std::string(31, ' ') + Cp("┬") + "\r\n";
  const std::string right = std::string(31, ' ') + Cp("┴─>") + "\r\n";
  const std::string left = std::string(29, ' ') + Cp("<─┴") + "\r\n";
  // Two roundings to even follow each other, first to whole percent and then to cells of 5
  // percent. 2.5 becomes 2 and 0.4 of a cell, so no bar, but the arrow still shows; 3.5 becomes 4
  // and 0.8, one cell; -7.5 becomes -8 and -1.6, two cells. 0.4 becomes 0 and has no arrow either.
  // -250 is held at -100.
  const struct {
    double change;
    std::string cells;
    std::string arrow;
  } cases[] = {
      {50, Repeat('.', 20) + "|" + Repeat('=', 9) + "#" + Repeat('.', 10), right},
      {-50, Repeat('.', 10) + "#" + Repeat('=', 9) + "|" + Repeat('.', 20), left},
      {100, Repeat('.', 20) + "|" + Repeat('=', 19) + "#", right},
      {-250, "#" + Repeat('=', 19) + "|" + Repeat('.', 20), left},
      {2, Repeat('.', 20) + "|" + Repeat('.', 20), right},
      {0.4, Repeat('.', 20) + "|" + Repeat('.', 20), ""},
      {2.5, Repeat('.', 20) + "|" + Repeat('.', 20), right},
      {3.5, Repeat('.', 20) + "|#" + Repeat('.', 19), right},
      {-7.5, Repeat('.', 18) + "#=|" + Repeat('.', 20), left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    BandRun t;
    OutboundDynamicBand(c.change, TextsOf(BandLanguage::kRussian), t.report);
    // The H of the right caption is a Latin letter and so stands outside the converted text.
    EXPECT_EQ(t.Report(), top + Cp(" Раздача │ ") + Cells(c.cells) + " " + Cp("│") + " H" +
                              Cp("акопление") + "\r\n" + c.arrow);
  }
}

// The English captions are wider: the marks above and below move with the axis.
TEST(OutboundDynamicBand, EnglishCaptions) {
  // This left caption has 16 characters, hence 16 + 20 = 36.
  const std::string top = std::string(36, ' ') + Cp("┬") + "\r\n";
  const struct {
    double change;
    std::string cells;
    std::string arrow;
  } cases[] = {
      {50, Repeat('.', 20) + "|" + Repeat('=', 9) + "#" + Repeat('.', 10),
       std::string(36, ' ') + Cp("┴─>") + "\r\n"},
      {-50, Repeat('.', 10) + "#" + Repeat('=', 9) + "|" + Repeat('.', 20),
       std::string(34, ' ') + Cp("<─┴") + "\r\n"},
      {0, Repeat('.', 20) + "|" + Repeat('.', 20), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    BandRun t;
    OutboundDynamicBand(c.change, TextsOf(BandLanguage::kEnglish), t.report);
    EXPECT_EQ(t.Report(), top + Cp(" Distribution │ ") + Cells(c.cells) + Cp(" │ Accumulation") +
                              "\r\n" + c.arrow);
  }
}

// The mark is compared exactly and before the limit to 100; otherwise it would be drawn as a full
// bar to the right.
TEST(OutboundDynamicBand, NoOutboundDataDrawsNothing) {
  for (const BandLanguage language : {BandLanguage::kRussian, BandLanguage::kEnglish}) {
    BandRun t;
    OutboundDynamicBand(999.999, TextsOf(language), t.report);
    EXPECT_EQ(t.Report(), "");
  }
}

}  // namespace
}  // namespace qv
