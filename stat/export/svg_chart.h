// Bar charts as inline SVG for the station's page, and the table of the same
// figures that stands beside each chart for readers who cannot see it. The
// drawing is sized for a card of a phone's width; the page's style sheet
// gives the colours (one class per series), so one chart serves the light
// and the dark scheme.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stat/export/html.h"
#include "stat/export/page_parts.h"

namespace qv {

enum class ChartUnit { kBytes, kCount, kPercent };

struct ChartSeries {
  std::string Name;            // in the legend and the table's heading
  SeriesColour Colour;         // of its bars and its legend key
  std::vector<double> Values;  // one per bar
};

struct BarChart {
  std::string Id;                   // unique in the page; names the title and description
  std::string Title;                // UTF-8, as every text here
  std::string Description;          // what the chart shows, in words
  std::string LabelHeading;         // the table's first column: "Half hour", "Day"
  std::vector<std::string> Labels;  // one per bar, for the table
  // Labels under the axis, at a place counted in bars: 0 is the left edge
  // of the first bar, 0.5 its middle, the number of bars the right edge.
  std::vector<std::pair<double, std::string>> Ticks;
  std::vector<ChartSeries> Series;  // stacked from the bottom up
  ChartUnit Unit = ChartUnit::kCount;
  double Top = 0;  // the value of the top of the axis; 0 takes one from the bars
};

// The <svg> element.
Html SvgBarChart(const BarChart& chart);
// The legend as an HTML list.
Html ChartLegend(const BarChart& chart);
// The chart's figures as an HTML table.
Html ChartTable(const BarChart& chart);
// The page's card of a chart: the heading, a note below it when there is
// one, the chart, its legend when it has more than one series, and its
// table in a part the reader opens.
Html ChartCard(const BarChart& chart, std::string_view heading, std::string_view note = "");

// A place or a size in a drawing as its attributes hold it: "12.5".
Html SvgCoordinate(double value);

// A figure as the page shows it: "12.3 MB", "1 234", "23.9 %".
std::string FormatFigure(double value, ChartUnit unit);
// A whole number with thin no-break blanks between groups of three digits
// (GroupDigits of common/text.h with the page's divider).
std::string GroupDigits(long long value);

}  // namespace qv
