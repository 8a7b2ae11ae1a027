/*
 * Checks the shading rule, the drawing, its escaping and the table. The drawing tests share the
 * small map from Map and read the SVG back as text: SquaresOf picks the path of one shade and
 * returns its squares in the order drawn. Positions are compared with one another and not with
 * fixed numbers, so the layout's measures can change without breaking them.
 */
#include "stat/export/heat_map.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace qv {
namespace {

// The cases sit at the edges: 2 and 2.01 fall on either side of the first step, 9.99 already
// reaches the top shade, and a highest of 0 or a negative value gives 0.
TEST(HeatShade, ByTheShareOfTheHighest) {
  const struct {
    double value;
    double highest;
    int shade;
  } cases[] = {{0, 10, 0}, {1, 10, 1},    {2, 10, 1},  {2.01, 10, 2}, {6, 10, 3},
               {8, 10, 4}, {9.99, 10, 5}, {10, 10, 5}, {5, 0, 0},     {-1, 10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.highest));
    EXPECT_EQ(HeatShade(c.value, c.highest), c.shade);
  }
}

// With 10 as the highest, the values 10, 5 and 1 take shades 5, 3 and 1, which leaves 2 and 4
// without cells. The id, title and description hold characters that must be escaped.
HeatMap Map() {
  HeatMap m;
  m.Id = "h<1>";
  m.Title = "Sessions & <hours>";
  m.Description = "d\"1";
  m.RowLabels = {"Mon", "Tue"};
  m.RowNames = {"Monday", "Tuesday"};
  m.ColumnHeading = "Hour";
  m.ColumnNames = {"c0", "c1", "c2"};
  m.Ticks = {{0, "0"}, {3, "3"}};
  m.Values = {{0, 10, 5}, {1, 0, 0}};
  return m;
}

// The side is left out, as only the places are compared.
struct Square {
  double x, y;
};

// The squares of the path of the class and opacity given.
std::vector<Square> SquaresOf(const std::string& svg, const std::string& attributes) {
  // The attributes must be the path's full list before its d, in the order written, or nothing is
  // found and the result is empty.
  const size_t at = svg.find("<path " + attributes + " d=\"");
  if (at == std::string::npos) return {};
  const size_t from = svg.find("d=\"", at) + 3;
  const std::string d = svg.substr(from, svg.find('"', from) - from);
  std::vector<Square> squares;
  // The back-references demand the same side for width, height and return, so a shape that is not
  // square is not counted.
  const std::regex square(R"(M([\d.]+) ([\d.]+)h([\d.]+)v\3h-\3z)");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), square); it != std::sregex_iterator();
       ++it) {
    squares.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  }
  return squares;
}

// Each cell is a square of its shade's path, in its row and column; each
// path ends with its square of the scale, below the cells.
TEST(SvgHeatMap, EachCellInItsShadeAndPlace) {
  const std::string svg = SvgHeatMap(Map()).Str();
  const std::vector<Square> none = SquaresOf(svg, "class=\"none\"");
  const std::vector<Square> shade1 = SquaresOf(svg, "class=\"busy\" fill-opacity=\"0.3\"");
  const std::vector<Square> shade3 = SquaresOf(svg, "class=\"busy\" fill-opacity=\"0.65\"");
  const std::vector<Square> shade5 = SquaresOf(svg, "class=\"busy\" fill-opacity=\"1\"");
  ASSERT_EQ(none.size(), 4u);  // three cells of nothing, then the scale's
  // One cell and the scale's square, as for shades 3 and 5 below.
  ASSERT_EQ(shade1.size(), 2u);
  ASSERT_EQ(shade3.size(), 2u);
  ASSERT_EQ(shade5.size(), 2u);
  EXPECT_EQ(SquaresOf(svg, "class=\"busy\" fill-opacity=\"0.48\"").size(), 1u);  // the scale's
  EXPECT_EQ(SquaresOf(svg, "class=\"busy\" fill-opacity=\"0.83\"").size(), 1u);
  // Monday: nothing, 10, 5; Tuesday: 1, nothing, nothing.
  const double monday = none[0].y;
  // Cells are drawn row by row, so the first square of nothing is Monday's column 0 and the first
  // of shade 1 is Tuesday's.
  const double tuesday = shade1[0].y;
  EXPECT_LT(monday, tuesday);
  // Exact equality holds because squares of one row get their y from the same sum, printed the
  // same way.
  EXPECT_EQ(shade5[0].y, monday);
  EXPECT_EQ(shade3[0].y, monday);
  // The second and third squares of nothing are Tuesday's columns 1 and 2.
  EXPECT_EQ(none[1].y, tuesday);
  EXPECT_EQ(none[2].y, tuesday);
  EXPECT_EQ(shade1[0].x, none[0].x);    // column 0
  EXPECT_LT(none[0].x, shade5[0].x);    // column 1
  EXPECT_LT(shade5[0].x, shade3[0].x);  // column 2
  EXPECT_EQ(none[1].x, shade5[0].x);
  EXPECT_EQ(none[2].x, shade3[0].x);
  for (const auto* path : {&none, &shade1, &shade3, &shade5}) {
    // The last square of a path is the scale's, since it is added after the cells.
    EXPECT_GT(path->back().y, tuesday);  // the scale lies below the cells
  }
  EXPECT_NE(svg.find(">10</text>"), std::string::npos);  // the scale's highest
}

TEST(SvgHeatMap, TitledAndEscaped) {
  const std::string svg = SvgHeatMap(Map()).Str();
  // Searching backwards from position 0 can match only at the start, so this also proves that
  // nothing precedes the svg element.
  EXPECT_EQ(svg.rfind("<svg class=\"chart heat\" id=\"h&lt;1&gt;\" viewBox=\"0 0 360", 0), 0u);
  EXPECT_NE(svg.find("role=\"img\" aria-labelledby=\"h&lt;1&gt;-title h&lt;1&gt;-desc\""),
            std::string::npos);
  EXPECT_NE(svg.find("<title id=\"h&lt;1&gt;-title\">Sessions &amp; &lt;hours&gt;</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("<desc id=\"h&lt;1&gt;-desc\">d&quot;1</desc>"), std::string::npos);
  EXPECT_NE(svg.find(">Tue</text>"), std::string::npos);
}

// The table has a row per column of the map and a column per row.
TEST(HeatMapTable, TheMapTurnedOnItsSide) {
  HeatMap m = Map();
  m.Unit = ChartUnit::kBytes;
  // The literals break before each B because B is a hex digit and would otherwise be read as part
  // of the \xA0 escape. The two bytes are a no-break space in UTF-8.
  EXPECT_EQ(
      HeatMapTable(m).Str(),
      "<table class=\"map\">\n<thead><tr><th scope=\"col\">Hour</th><th scope=\"col\">Monday</th>"
      "<th scope=\"col\">Tuesday</th></tr></thead>\n<tbody>\n"
      "<tr><th scope=\"row\">c0</th><td>0\xC2\xA0"
      "B</td><td>1\xC2\xA0"
      "B</td></tr>\n"
      "<tr><th scope=\"row\">c1</th><td>10\xC2\xA0"
      "B</td><td>0\xC2\xA0"
      "B</td></tr>\n"
      "<tr><th scope=\"row\">c2</th><td>5\xC2\xA0"
      "B</td><td>0\xC2\xA0"
      "B</td></tr>\n"
      "</tbody>\n</table>\n");
  const std::string card = HeatMapCard(m, "Hours", "a note").Str();
  EXPECT_NE(card.find("<h2 id=\"h&lt;1&gt;-h\">Hours</h2>\n<p class=\"when small\">a note</p>"),
            std::string::npos);
  // The drawing comes before the part that holds the table.
  EXPECT_LT(card.find("<svg"), card.find("<details>"));
}

}  // namespace
}  // namespace qv
