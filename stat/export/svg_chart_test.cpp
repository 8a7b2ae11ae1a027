#include "stat/export/svg_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace qv {
namespace {

// The rectangles of a series' path: "M x y h w V bottom h-w z", as numbers.
struct Bar {
  double x, top, width, bottom;
};

// Finds the series by the class of its path and returns its rectangles from left to right. The
// result is empty when no such path exists, and also when the series was drawn as one outline,
// since that form has no "h" pieces to match.
std::vector<Bar> BarsOf(const std::string& svg, const std::string& css) {
  const size_t at = svg.find("<path class=\"" + css + "\" d=\"");
  if (at == std::string::npos) return {};
  const size_t from = svg.find("d=\"", at) + 3;
  const std::string d = svg.substr(from, svg.find('"', from) - from);
  std::vector<Bar> bars;
  const std::regex rect(R"(M([-\d.]+) ([-\d.]+)h([-\d.]+)V([-\d.]+)h-[-\d.]+z)");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), rect); it != std::sregex_iterator();
       ++it) {
    bars.push_back(
        {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  return bars;
}

// Needs at least one series, because the labels d0, d1 and so on are counted from the first. The
// title and description hold characters that must be escaped. Ticks stay empty and the top is left
// to the chart unless a test sets them.
BarChart Chart(std::vector<ChartSeries> series, ChartUnit unit = ChartUnit::kCount) {
  BarChart c;
  c.Id = "c";
  c.Title = "Sessions <per> day";
  c.Description = "desc & more";
  c.LabelHeading = "Day";
  c.Unit = unit;
  c.Series = std::move(series);
  for (size_t i = 0; i < c.Series[0].Values.size(); ++i) {
    std::string label = std::to_string(i);
    label.insert(0, 1, 'd');
    c.Labels.push_back(std::move(label));
  }
  return c;
}

TEST(SvgBarChart, BarsStandOnEachOtherInProportion) {
  const std::string svg = SvgBarChart(Chart({{"In", SeriesColour::kIncoming, {10, 0, 30, 5}},
                                             {"Out", SeriesColour::kOutgoing, {10, 20, 0, 5}}}))
                              .Str();
  const std::vector<Bar> in = BarsOf(svg, "in");
  const std::vector<Bar> out = BarsOf(svg, "out");
  ASSERT_EQ(in.size(), 3u);  // a bar of 0 is not drawn
  ASSERT_EQ(out.size(), 3u);
  // The highest stack is 30: the axis ends there, in steps of 10.
  const double bottom = in[0].bottom;
  const double unit = (bottom - in[1].top) / 30;  // the third bar, 30 high
  EXPECT_NEAR(bottom - in[0].top, 10 * unit, 0.11);
  EXPECT_NEAR(out[0].bottom, in[0].top, 0.11);  // stacked on the first series
  EXPECT_NEAR(out[0].bottom - out[0].top, 10 * unit, 0.11);
  EXPECT_NEAR(out[1].bottom, bottom, 0.11);  // nothing below it
  EXPECT_NEAR(unit * 30, bottom - 10, 0.2);  // the plot's top
  EXPECT_LT(in[0].x, out[1].x);
  EXPECT_NE(svg.find(">30</text>"), std::string::npos);
  EXPECT_NE(svg.find(">20</text>"), std::string::npos);
  EXPECT_NE(svg.find("<title id=\"c-title\">Sessions &lt;per&gt; day</title>"), std::string::npos);
  EXPECT_NE(svg.find("<desc id=\"c-desc\">desc &amp; more</desc>"), std::string::npos);
  EXPECT_NE(svg.find("role=\"img\" aria-labelledby=\"c-title c-desc\""), std::string::npos);
}

// Touching bars are one outline: along the tops, and back along the bottoms.
TEST(SvgBarChart, ManyBarsAreOneOutlineAndFewAreNotTooWide) {
  std::vector<double> values(366, 2);
  values[1] = 4;
  const std::string many =
      SvgBarChart(Chart({{"L", SeriesColour::kLoad, values}, {"M", SeriesColour::kBusy, values}}))
          .Str();
  const std::string lead = "<path class=\"busy\" d=\"";
  const size_t at = many.find(lead) + lead.size();
  ASSERT_GT(at, lead.size());
  const std::string d = many.substr(at, many.find('"', at) - at);
  // One outline: a single move, closed at the end. The pattern reads only
  // the outline's start: a pattern that ran over the whole path would take
  // the regex engine's recursion deeper than a Windows thread's stack.
  EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 1);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.back(), 'z');
  const std::regex outline(R"(M([\d.]+) ([\d.]+)H([\d.]+)V([\d.]+)H[\d.]+V([\d.]+)H)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(d, m, outline, std::regex_constants::match_continuous))
      << d.substr(0, 80);
  EXPECT_EQ(m[1], "46.0");  // the plot's left edge
  // The second bar, twice as high, of the upper series stands on the lower.
  const double bottom = 190 - 24;
  EXPECT_NEAR(bottom - std::stod(m[4]), 2 * (bottom - std::stod(m[2])), 0.2);
  EXPECT_LT(many.size(), 30000u);

  const std::vector<Bar> one =
      BarsOf(SvgBarChart(Chart({{"L", SeriesColour::kLoad, {7}}})).Str(), "load");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_LE(one[0].width, 34);
}

TEST(SvgBarChart, AFixedTopCutsWhatRunsOver) {
  BarChart c = Chart({{"Busy", SeriesColour::kBusy, {50, 150}}}, ChartUnit::kPercent);
  c.Top = 100;
  const std::string svg = SvgBarChart(c).Str();
  const std::vector<Bar> bars = BarsOf(svg, "busy");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_NEAR(bars[0].bottom - bars[1].top, 2 * (bars[0].bottom - bars[0].top), 0.11);
  EXPECT_NE(svg.find(">100%</text>"), std::string::npos);
  EXPECT_NE(svg.find(">25%</text>"), std::string::npos);
}

TEST(SvgBarChart, AxisLabelsThatWouldMeetAreLeftOutButTheEndsStay) {
  BarChart c = Chart({{"L", SeriesColour::kLoad, std::vector<double>(7, 1)}});
  for (int i = 0; i < 7; ++i) c.Ticks.emplace_back(i + 0.5, "2026-12-1" + std::to_string(i));
  const std::string svg = SvgBarChart(c).Str();
  // A bar is 44 units wide, a label some 64: at most every other one fits.
  std::vector<std::string> shown;
  const std::regex text(R"re(text-anchor="(\w+)">(2026-12-1\d)<)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
       ++it) {
    shown.push_back((*it)[2].str() + " " + (*it)[1].str());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2026-12-16 end", "2026-12-10 middle",
                                             "2026-12-12 middle", "2026-12-14 middle"}));
}

TEST(ChartTable, OneRowABarOneColumnASeries) {
  const std::string table =
      ChartTable(Chart({{"Received", SeriesColour::kReceived, {1500, 2500000}},
                        {"Sent", SeriesColour::kSent, {0, 999}}},
                       ChartUnit::kBytes))
          .Str();
  EXPECT_NE(table.find("<th scope=\"col\">Day</th><th scope=\"col\">Received</th>"
                       "<th scope=\"col\">Sent</th>"),
            std::string::npos);
  EXPECT_NE(table.find("<tr><th scope=\"row\">d0</th><td>1.50\xC2\xA0kB</td><td>0\xC2\xA0"
                       "B</td></tr>"),
            std::string::npos);
  EXPECT_NE(table.find("<tr><th scope=\"row\">d1</th><td>2.50\xC2\xA0MB</td><td>999\xC2\xA0"
                       "B</td></tr>"),
            std::string::npos);
}

// The chart's id names the card's heading, the chart, its title and its
// description: escaped the same way everywhere, so that every reference
// finds its element whatever the id holds.
TEST(ChartCard, EveryReferenceToTheIdFindsItsElement) {
  BarChart c =
      Chart({{"In", SeriesColour::kIncoming, {1, 2}}, {"Out", SeriesColour::kOutgoing, {2, 1}}});
  c.Id = "x\"/><script>";
  c.Title = "T";
  const std::string card = ChartCard(c, "Heading <b>", "note & more").Str();
  EXPECT_EQ(card.find("<script>"), std::string::npos) << card;
  const std::string x = "x&quot;/&gt;&lt;script&gt;";
  std::set<std::string> ids;
  const std::regex id(R"re( id="([^"]*)")re");
  for (auto it = std::sregex_iterator(card.begin(), card.end(), id); it != std::sregex_iterator();
       ++it) {
    ids.insert((*it)[1]);
  }
  EXPECT_EQ(ids, (std::set<std::string>{x, x + "-h", x + "-title", x + "-desc"}));
  std::vector<std::string> references;
  const std::regex labelled(R"re(aria-labelledby="([^"]*)")re");
  const std::regex word(R"([^ ]+)");
  for (auto it = std::sregex_iterator(card.begin(), card.end(), labelled);
       it != std::sregex_iterator(); ++it) {
    const std::string list = (*it)[1];
    for (auto w = std::sregex_iterator(list.begin(), list.end(), word); w != std::sregex_iterator();
         ++w) {
      references.push_back((*w)[0]);
    }
  }
  // The section by its heading, the chart by its title and description.
  EXPECT_EQ(references, (std::vector<std::string>{x + "-h", x + "-title", x + "-desc"}));
  EXPECT_NE(card.find("<h2 id=\"" + x +
                      "-h\">Heading &lt;b&gt;</h2>\n"
                      "<p class=\"when small\">note &amp; more</p>\n<svg"),
            std::string::npos);
  EXPECT_NE(card.find("<ul class=\"legend\">"), std::string::npos);
  EXPECT_NE(card.find("aria-label=\"T, table\""), std::string::npos);
}

TEST(FormatFigure, Cases) {
  // The byte cases stand on both sides of 1000, where the unit changes, and cover two decimals and
  // one. A count with a fraction is shown with one decimal and no grouping, and a negative count
  // keeps its sign before the first group.
  const struct {
    double value;
    ChartUnit unit;
    const char* text;
  } cases[] = {
      {0, ChartUnit::kBytes,
       "0\xC2\xA0"
       "B"},
      {999, ChartUnit::kBytes,
       "999\xC2\xA0"
       "B"},
      {1000, ChartUnit::kBytes, "1.00\xC2\xA0kB"},
      {45678, ChartUnit::kBytes, "45.7\xC2\xA0kB"},
      {3000000000, ChartUnit::kBytes, "3.00\xC2\xA0GB"},
      {23.94, ChartUnit::kPercent, "23.9\xC2\xA0%"},
      {1234567, ChartUnit::kCount,
       "1\xE2\x80\xAF"
       "234\xE2\x80\xAF"
       "567"},
      {2.5, ChartUnit::kCount, "2.5"},
      {-1234, ChartUnit::kCount,
       "-1\xE2\x80\xAF"
       "234"},
  };
  for (const auto& c : cases) {
    // Names the failing case by its expected text, as all cases share one check.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFigure(c.value, c.unit), c.text);
  }
}

}  // namespace
}  // namespace qv
