// A heat map as inline SVG for the station's page: rows of cells, each
// shaded by its value's share of the highest, and the same figures as a
// table. The shades are of one series' colour, which the style sheet gives,
// so one map serves the light, the dark and the printed page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stat/export/html.h"
#include "stat/export/page_parts.h"
#include "stat/export/svg_chart.h"

namespace qv {

struct HeatMap {
  std::string Id;                      // unique in the page; names the title and description
  std::string Title;                   // UTF-8, as every text here
  std::string Description;             // what the map shows, in words
  std::vector<std::string> RowLabels;  // drawn left of each row: "Mon"
  std::vector<std::string> RowNames;   // the table's headings of the rows
  // The table has a row per column of the map: its heading ("Hour") and the
  // columns' names ("00:00 to 01:00").
  std::string ColumnHeading;
  std::vector<std::string> ColumnNames;
  // Labels under the columns, at a place counted in columns: 0 is the left
  // edge of the first column, the number of columns the right edge.
  std::vector<std::pair<size_t, std::string>> Ticks;
  std::vector<std::vector<double>> Values;  // [row][column], none below 0
  ChartUnit Unit = ChartUnit::kCount;
  SeriesColour Colour = SeriesColour::kBusy;
};

// The shades of a map: a cell of the highest value is of the fifth.
inline constexpr int kHeatShades = 5;
// The shade of `value` when `highest` is the map's highest: 0 for nothing,
// else 1 to kHeatShades by its share of the highest.
int HeatShade(double value, double highest);

// The <svg> element, its scale of shades below the cells.
Html SvgHeatMap(const HeatMap& map);
// The figures as an HTML table: a row per column of the map, a column per
// row, so that the table of a map of 24 columns and 7 rows is 8 columns
// wide, not 25.
Html HeatMapTable(const HeatMap& map);
// The page's card of a map: the heading, a note below it when there is one,
// the map and its table in a part the reader opens.
Html HeatMapCard(const HeatMap& map, std::string_view heading, std::string_view note = "");

}  // namespace qv
