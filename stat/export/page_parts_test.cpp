/*
 * Checks the style sheet and the page's building blocks by the exact text they produce. The
 * colours are looked up through ColourClass and then searched for in the whole sheet, so a class
 * that lacks its rule, its scheme colours or its print grey fails by name.
 */
#include "stat/export/page_parts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qv {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A colour a chart can name has its rule and its colour in both schemes,
// and a grey one in print.
TEST(StyleSheet, EveryColourHasItsRuleBothSchemesColourAndAGreyInPrint) {
  const std::string css = StyleSheet().Str();
  const size_t print = css.find("@media print{");
  ASSERT_NE(print, std::string::npos);
  std::set<std::string> classes;
  for (const SeriesColour colour :
       {SeriesColour::kReceived, SeriesColour::kSent, SeriesColour::kIncoming,
        SeriesColour::kOutgoing, SeriesColour::kLoad, SeriesColour::kBusy, SeriesColour::kBytes}) {
    const std::string name = ColourClass(colour).Str();
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(classes.insert(name).second) << "two colours share a class";
    EXPECT_EQ(Occurrences(css, "\n." + name + "{fill:var(--" + name + ");background:var(--" + name +
                                   ")}\n"),
              1u);
    // The ":#" matches only a definition of the property, not its uses as var(--name).
    EXPECT_EQ(Occurrences(css, "--" + name + ":#"), 3u);  // light, dark and print
    const size_t printed = css.find("--" + name + ":#", print);
    ASSERT_NE(printed, std::string::npos);
    // The match starts at the two dashes: the name's length and four more characters, "--" and
    // ":#", lead to the first hex digit.
    std::string hex = css.substr(printed + name.size() + 4, 6);
    // A short colour is doubled to six digits: for "#999;" the third index holds the semicolon and
    // "999" becomes "999999".
    if (hex[3] == ';' || hex[3] == '}') hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    EXPECT_TRUE(hex.substr(0, 2) == hex.substr(2, 2) && hex.substr(2, 2) == hex.substr(4, 2))
        << "#" << hex << " is no grey";
  }
  // An end tag in the CSS would close the page's <style> element early.
  EXPECT_EQ(css.find("</style"), std::string::npos);
}

TEST(Card, TheHeadingNamesTheSectionByAnEscapedId) {
  const std::string card = Card("a\"b<", Markup("The day's figures"), Markup("<p>x</p>\n")).Str();
  EXPECT_EQ(card,
            "<section class=\"card\" aria-labelledby=\"a&quot;b&lt;-h\">\n"
            "<h2 id=\"a&quot;b&lt;-h\">The day's figures</h2>\n<p>x</p>\n</section>\n");
}

TEST(PageParts, LabelsFromOutsideAreEscaped) {
  EXPECT_EQ(FigureRow("<i>", Markup("<b>1</b>")).Str(),
            "<tr><th scope=\"row\">&lt;i&gt;</th><td><b>1</b></td></tr>\n");
  EXPECT_EQ(Tile("a&b", Markup("1"), Markup("n")).Str(),
            "<li class=\"tile\"><span class=\"label\">a&amp;b</span><span class=\"value\">1"
            "</span><span class=\"note\">n</span></li>\n");
}

}  // namespace
}  // namespace qv
