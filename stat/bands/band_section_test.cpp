/*
 * Checks how a section is collected from a template, how tokens in one line are expanded and how a
 * value is laid out in its field. The collecting tests also read the next template line after the
 * section, since the reader must be left just past the marker for whatever follows. The expansion
 * and layout tests are tables of cases that run without a template, using a small column callback
 * and a hand-built call.
 */
#include "stat/bands/band_section.h"

#include <gtest/gtest.h>

#include "stat/bands/band_test_support.h"

namespace qv {
namespace {

// The marker counts anywhere in a line, so the whole "text @/EndBand tail" line is swallowed, its
// text included. The blank line takes a slot of its own, which makes the count 3.
TEST(CollectBandSection, StopsAtTheFirstLineHoldingTheMarkerAndConsumesIt) {
  BandRun t;
  auto reader = t.Template("one\r\n\r\ntwo @X(1)\r\ntext @/EndBand tail\r\nafter\r\n");
  const BandSection section = CollectBandSection(*reader, "@/EndBand");
  ASSERT_EQ(section.Count, 3u);
  EXPECT_EQ(section.Lines[0], "one");
  EXPECT_EQ(section.Lines[1], "");
  EXPECT_EQ(section.Lines[2], "two @X(1)");
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

TEST(CollectBandSection, KeepsTwentyLinesAndReadsTheRestToTheMarker) {
  BandRun t;
  std::string text;
  for (int i = 1; i <= 23; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "@/EndBand\r\nafter\r\n";
  auto reader = t.Template(text);
  const BandSection section = CollectBandSection(*reader, "@/EndBand");
  ASSERT_EQ(section.Count, kBandLineSlots);
  EXPECT_EQ(section.Lines[0], "line 1");
  EXPECT_EQ(section.Lines[19], "line 20");
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

// The end of the file closes the section just as a marker would, and nothing is left to read.
TEST(CollectBandSection, ATemplateWithoutTheMarkerKeepsWhatItHeld) {
  BandRun t;
  auto reader = t.Template("a\r\nb\r\n");
  const BandSection section = CollectBandSection(*reader, "@/EndBand");
  ASSERT_EQ(section.Count, 2u);
  EXPECT_EQ(section.Lines[1], "b");
  EXPECT_EQ(BandRun::NextLine(*reader), "<end>");
}

TEST(CollectBandSection, AnEmptySection) {
  BandRun t;
  auto reader = t.Template("@/EndBand\r\nafter\r\n");
  EXPECT_EQ(CollectBandSection(*reader, "@/EndBand").Count, 0u);
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

// A column callback of a made-up band: @V gives "<width,align>", @At gives a
// value that looks like a token, everything else is no column.
std::optional<std::string> TestColumns(const CludgeCall& call) {
  if (call.Name == "@V") return "<" + call.Args[0] + "," + call.Args[1] + ">";
  if (call.Name == "@At") return std::string("@V(x)");
  // Long enough that two of them, 400 characters, pass the 255 limit, while one still leaves room
  // for a token behind it.
  if (call.Name == "@Wide") return std::string(200, 'w');
  return std::nullopt;
}

// In "x@y @V(3) z" the token runs from the first at sign to the closing parenthesis, so "@y @V(3)"
// goes as one unknown token and "x z" is left. The "@At" case guards against rescanning, as its
// value would otherwise be expanded as a "@V" token.
TEST(ExpandBandLine, Cases) {
  const struct {
    const char* name;
    std::string line;
    std::string expected;
  } cases[] = {
      {"plain text stays", "just text", "just text"},
      {"a column is replaced", "a @V(1,r) b", "a <1,r> b"},
      {"adjacent tokens", "@V(1)@V(2)", "<1,><2,>"},
      {"another token vanishes with nothing in its place", "a @StationName(20,l) b", "a  b"},
      {"a name in another case is no column", "@v(1,r)", ""},
      {"a lone at sign stays", "mail sysop@station now", "mail sysop@station now"},
      {"an at sign with a later parenthesis starts a token", "x@y @V(3) z", "x z"},
      {"an inserted value is not scanned again", "@At() end", "@V(x) end"},
      {"a token moved right by a long value is still expanded", "@Wide()@V(9)",
       std::string(200, 'w') + "<9,>"},
      {"the line is cut to 255 characters", "@Wide()@Wide()", std::string(255, 'w')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExpandBandLine(c.line, TestColumns), c.expected);
  }
}

CludgeCall Call(std::string width, std::string align) {
  CludgeCall call;
  call.Name = "@V";
  call.Args[0] = std::move(width);
  call.Args[1] = std::move(align);
  call.ArgCount = 2;
  return call;
}

// Centring "12" in 5 leaves three blanks, one before and two after, so the odd blank goes to the
// right. Width "5x" counts as no width, and alignments are matched exactly, so "R" and " l" leave
// the value unpadded.
TEST(FormatColumn, Cases) {
  const struct {
    const char* value;
    const char* width;
    const char* align;
    const char* expected;
  } cases[] = {
      {"12", "5", "r", "12   "},
      {"12", "5", "l", "   12"},
      {"12", "5", "c", " 12  "},
      {"abcd", "10", "c", "   abcd   "},
      {"toolong", "3", "l", "toolong"},
      {"12", "0", "l", "12"},
      {"12", "-4", "l", "12"},
      {"12", "5x", "l", "12"},
      {"12", "", "l", "12"},
      {"12", "5", "", "12"},
      {"12", "5", "x", "12"},
      {"12", "5", "R", "12"},
      {"12", "5", " l", "12"},
  };
  for (const auto& c : cases) {
    // The inputs name the failing case, since these rows carry no name of their own.
    SCOPED_TRACE(std::string(c.value) + " width '" + c.width + "' align '" + c.align + "'");
    EXPECT_EQ(FormatColumn(c.value, Call(c.width, c.align)), c.expected);
  }
}

}  // namespace
}  // namespace qv
