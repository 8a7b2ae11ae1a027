/*
 * Turns a grid of values into an SVG drawing, an HTML table and a card that holds both. SvgHeatMap
 * scans the whole grid first, because the cell size depends on the longest row and each shade on
 * the highest value. It then gathers the squares by shade, so that the drawing has one path per
 * shade and not one element per cell. Labels and names pass through Text, which escapes them.
 */
#include "stat/export/heat_map.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// The drawing's own units, as the bar charts': a phone's card is about this
// wide.
constexpr double kWidth = 360;
constexpr double kLeft = 30;
constexpr double kRight = 4;
constexpr double kTop = 4;
constexpr double kGap = 1.5;  // between cells, so that each shows as one
constexpr double kSwatch = 9;
// Indexed by shade less one, as shade 0 has no opacity. Markup has no default constructor, so a
// list that does not match kHeatShades fails to compile.
constexpr Markup kOpacity[kHeatShades] = {"0.3", "0.48", "0.65", "0.83", "1"};

Html Text(std::string_view text) { return Html::Escaped(text); }
Html At(double value) { return SvgCoordinate(value); }

// A square of the cells' path.
Html Square(double x, double y, double size) {
  // The minus sign is written out, so the size must not be negative.
  return "M" + At(x) + " " + At(y) + "h" + At(size) + "v" + At(size) + "h-" + At(size) + "z";
}

Html TextAt(double x, double y, Markup anchor, std::string_view text) {
  return "<text x=\"" + At(x) + "\" y=\"" + At(y) + "\" text-anchor=\"" + Html(anchor) + "\">" +
         Text(text) + "</text>";
}

}  // namespace

int HeatShade(double value, double highest) {
  // Also keeps an all-zero map from dividing by zero.
  if (value <= 0 || highest <= 0) return 0;
  // Rounds the share up: of 10, a value of 2 gives exactly 1 and stays in shade 1, while 2.01
  // gives 1.005 and moves to shade 2. The 1e-9 keeps a floating-point error just above a whole
  // number from raising the shade; the clamp keeps a tiny positive value from falling to 0.
  return std::clamp(static_cast<int>(std::ceil(kHeatShades * value / highest - 1e-9)), 1,
                    kHeatShades);
}

Html SvgHeatMap(const HeatMap& map) {
  const size_t rows = map.Values.size();
  size_t columns = 0;
  // Starting from 0 leaves an empty map with a highest of 0, for which HeatShade returns 0.
  double highest = 0;
  for (const std::vector<double>& row : map.Values) {
    columns = std::max(columns, row.size());
    for (const double v : row) highest = std::max(highest, v);
  }
  // The cells fill the width, so 24 columns give 326 / 24, about 13.6 units each, gap included.
  // The max avoids dividing by zero when there are no columns.
  const double pitch =
      (kWidth - kLeft - kRight) / static_cast<double>(std::max<size_t>(columns, 1));
  const double cell = pitch - kGap;
  const double bottom = kTop + pitch * static_cast<double>(rows);
  // The 20 units hold the tick labels, whose baseline is at bottom + 10.
  const double scale_top = bottom + 20;
  const double height = scale_top + kSwatch + 5;

  const Html id = Text(map.Id);
  Html svg = "<svg class=\"chart heat\" id=\"" + id + "\" viewBox=\"0 0 " + At(kWidth) + " " +
             At(height) + "\" role=\"img\" aria-labelledby=\"" + id + "-title " + id + "-desc\">\n";
  svg += "<title id=\"" + id + "-title\">" + Text(map.Title) + "</title>\n";
  svg += "<desc id=\"" + id + "-desc\">" + Text(map.Description) + "</desc>\n";

  svg += Markup("<g class=\"axis\">");
  for (size_t r = 0; r < rows && r < map.RowLabels.size(); ++r) {
    // A cell is shorter than the pitch by the gap, so its centre lies half a gap above the middle
    // of the pitch. The 4 added below lowers the baseline to centre the text by eye.
    const double middle = kTop + pitch * (static_cast<double>(r) + 0.5) - kGap / 2;
    svg += TextAt(kLeft - 5, middle + 4, "end", map.RowLabels[r]);
  }
  for (const auto& [place, label] : map.Ticks) {
    const double x = kLeft + pitch * static_cast<double>(place) - kGap / 2;
    // The end labels grow inwards, so they do not run past the edges of the cells; those between
    // are centred on the gap before their column.
    const Markup anchor = place == 0         ? Markup("start")
                          : place >= columns ? Markup("end")
                                             : "middle";
    svg += TextAt(place == 0 ? kLeft : x, bottom + 10, anchor, label);
  }
  svg += Markup("</g>\n");

  // One path per shade: the cells of nothing, then the five shades.
  Html shades[kHeatShades + 1];
  // Rows may differ in length; a missing cell is simply not drawn.
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < map.Values[r].size(); ++c) {
      shades[HeatShade(map.Values[r][c], highest)] += Square(
          kLeft + pitch * static_cast<double>(c), kTop + pitch * static_cast<double>(r), cell);
    }
  }
  // The scale: nothing, each shade, and the highest value.
  double x = kLeft;
  svg += TextAt(x - 5, scale_top + kSwatch - 1, "end", "0");
  // Each path gets its scale square after its cells, so even a shade no cell has is drawn with one
  // square.
  for (Html& shade : shades) {
    shade += Square(x, scale_top, kSwatch);
    x += kSwatch + 2;
  }
  const Html colour = ColourClass(map.Colour);
  svg += "<path class=\"none\" d=\"" + shades[0] + "\"/>\n";
  for (int k = 1; k <= kHeatShades; ++k) {
    svg += "<path class=\"" + colour + "\" fill-opacity=\"" + Html(kOpacity[k - 1]) + "\" d=\"" +
           shades[k] + "\"/>\n";
  }
  // The loop over the shades has moved x past the last swatch, so this label must come after it.
  svg += Markup("<g class=\"axis\">") +
         TextAt(x + 3, scale_top + kSwatch - 1, "start", FormatFigure(highest, map.Unit)) +
         Markup("</g>\n</svg>\n");
  return svg;
}

Html HeatMapTable(const HeatMap& map) {
  Html html =
      "<table class=\"map\">\n<thead><tr><th scope=\"col\">" + Text(map.ColumnHeading) + "</th>";
  for (const std::string& name : map.RowNames) html += "<th scope=\"col\">" + Text(name) + "</th>";
  html += Markup("</tr></thead>\n<tbody>\n");
  for (size_t c = 0; c < map.ColumnNames.size(); ++c) {
    html += "<tr><th scope=\"row\">" + Text(map.ColumnNames[c]) + "</th>";
    for (const std::vector<double>& row : map.Values) {
      // A row too short for this column gets an empty cell, not a zero, which keeps the later
      // rows' figures under their own headings.
      html += "<td>" + (c < row.size() ? Text(FormatFigure(row[c], map.Unit)) : Html()) + "</td>";
    }
    html += Markup("</tr>\n");
  }
  return html + Markup("</tbody>\n</table>\n");
}

Html HeatMapCard(const HeatMap& map, std::string_view heading, std::string_view note) {
  Html body;
  if (!note.empty()) body += "<p class=\"when small\">" + Text(note) + "</p>\n";
  body += SvgHeatMap(map);
  body += FiguresTable(map.Title, HeatMapTable(map));
  return Card(map.Id, Text(heading), body);
}

}  // namespace qv
