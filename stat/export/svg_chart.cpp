/*
 * Turns a BarChart into SVG and HTML text, keeping no state between calls. SvgBarChart first finds
 * the highest stack, derives the axis's top and step from it, and then places grid, labels and
 * bars by that one scale, with y growing downwards. ChartCard puts the drawing, the legend and the
 * table of figures together. Labels and names written here pass through Text, which escapes them,
 * and numbers through Number or FormatFigure, so the axis and the table can round differently.
 */
#include "stat/export/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/text.h"

namespace qv {

namespace {

// The drawing's own units; the page scales it to the card's width. A
// phone's card is about this wide, so the labels keep their size there.
constexpr double kWidth = 360;
constexpr double kHeight = 190;
constexpr double kLeft = 46;
constexpr double kRight = 8;
constexpr double kTop = 10;
constexpr double kBottom = 24;
// The plot is 306 by 156 units: x runs from 46 to 352, y from 10 at the top to 166 at the
// baseline.
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kHeight - kTop - kBottom;
constexpr double kWidestBar = 34;
constexpr double kLabelCharWidth = 6.4;  // of the 11-unit labels, at most about
constexpr const char* kNoBreak = "\xC2\xA0";
constexpr const char* kThinNoBreak = "\xE2\x80\xAF";

std::string Number(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  // A small negative value such as -0.04 prints as "-0.0"; the sign is dropped so that zero has
  // one form.
  if (out == "-0" || out == "-0.0") out.erase(0, 1);
  return out;
}

// 1, 2, 2.5 or 5 times a power of ten, the least not below `raw`; whole
// numbers for counts.
double NiceStep(double raw, bool whole) {
  if (raw <= 0) return 1;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  const double f = raw / power;
  double nice = 10;
  if (f <= 1) {
    nice = 1;
  } else if (f <= 2) {
    // For counts 2.5 itself is no whole number, so a raw of 2.3 goes on to 5; from 10 upwards 25,
    // 250 and so on are allowed.
    nice = 2;
  } else if (f <= 2.5 && !(whole && power < 10)) {
    nice = 2.5;
  } else if (f <= 5) {
    nice = 5;
  }
  const double step = nice * power;
  // Counts never step by less than 1, even when the highest bar is 1 and raw is 0.25.
  return whole ? std::max(1.0, std::round(step)) : step;
}

std::string AxisLabel(double value, ChartUnit unit) {
  if (value == 0) return "0";
  if (unit == ChartUnit::kPercent) return Number(value, value == std::floor(value) ? 0 : 1) + "%";
  if (unit == ChartUnit::kCount) return GroupDigits(std::llround(value));
  static const char* const kUnits[] = {"B", "kB", "MB", "GB", "TB"};
  int u = 0;
  while (value >= 1000 && u < 4) {
    value /= 1000;
    ++u;
  }
  // Rounded before the test for a whole number, so 250000 reads "250 kB" and 1500000 "1.5 MB".
  const double rounded = std::round(value * 10) / 10;
  return Number(rounded, rounded == std::floor(rounded) ? 0 : 1) + " " + kUnits[u];
}

// A place in the drawing, as the attributes of its paths and texts hold it.
Html Coordinate(double value) { return Html::Escaped(Number(value, 1)); }

Html Text(std::string_view text) { return Html::Escaped(text); }

}  // namespace

Html SvgCoordinate(double value) { return Coordinate(value); }

// Calls the overload that takes a text and a divider, not itself.
std::string GroupDigits(long long value) { return GroupDigits(IntToText(value), kThinNoBreak); }

std::string FormatFigure(double value, ChartUnit unit) {
  switch (unit) {
    case ChartUnit::kPercent:
      return Number(value, 1) + kNoBreak + "%";
    case ChartUnit::kCount:
      if (value == std::floor(value)) return GroupDigits(std::llround(value));
      return Number(value, 1);
    case ChartUnit::kBytes:
      break;
  }
  if (std::fabs(value) < 1000) return GroupDigits(std::llround(value)) + kNoBreak + "B";
  static const char* const kUnits[] = {"kB", "MB", "GB", "TB"};
  // There is no "B" in this list: values of 1000 and more pass the loop at least once, which
  // brings u to 0 for kB.
  int u = -1;
  while (std::fabs(value) >= 1000 && u < 3) {
    value /= 1000;
    ++u;
  }
  // Keeps three significant figures or so: 1.50, 45.7, 250.
  const int decimals = std::fabs(value) < 10 ? 2 : std::fabs(value) < 100 ? 1 : 0;
  return Number(value, decimals) + kNoBreak + kUnits[u];
}

Html SvgBarChart(const BarChart& chart) {
  size_t bars = 0;
  for (const ChartSeries& s : chart.Series) bars = std::max(bars, s.Values.size());
  double highest = 0;
  for (size_t i = 0; i < bars; ++i) {
    double stack = 0;
    for (const ChartSeries& s : chart.Series) {
      // Negative values count as 0 here and in the bars; a series shorter than the longest adds
      // nothing to the later bars.
      if (i < s.Values.size()) stack += std::max(0.0, s.Values[i]);
    }
    highest = std::max(highest, stack);
  }
  const bool whole = chart.Unit != ChartUnit::kBytes && chart.Unit != ChartUnit::kPercent;
  double top = chart.Top;
  // A given top is split in four: 100 % gets lines at 0, 25, 50, 75 and 100.
  double step = top / 4;
  if (top <= 0) {
    step = NiceStep(highest / 4, whole);
    // A highest stack of 30 gives step 10 and top 30. The 1e-9 keeps a rounding error in the
    // quotient from adding an empty step, and the max keeps top above 0 when there are no values,
    // since y_of divides by it.
    top = step * std::max(1.0, std::ceil(highest / step - 1e-9));
  }

  // Escaped once and reused, so the ids and the references to them stay alike.
  const Html id = Text(chart.Id);
  Html svg = "<svg class=\"chart\" id=\"" + id + "\" viewBox=\"0 0 " + Text(Number(kWidth, 0)) +
             " " + Text(Number(kHeight, 0)) + "\" role=\"img\" aria-labelledby=\"" + id +
             "-title " + id + "-desc\">\n";
  svg += "<title id=\"" + id + "-title\">" + Text(chart.Title) + "</title>\n";
  svg += "<desc id=\"" + id + "-desc\">" + Text(chart.Description) + "</desc>\n";

  // The grid and the axis labels.
  svg += "<g class=\"grid\">";
  const int lines = static_cast<int>(std::llround(top / step));
  for (int k = 0; k <= lines; ++k) {
    const double y = kTop + kPlotHeight - kPlotHeight * k / lines;
    svg += "<path d=\"M" + Coordinate(kLeft) + " " + Coordinate(y) + "H" +
           Coordinate(kWidth - kRight) + "\"/>";
  }
  svg += "</g>\n<g class=\"axis\">";
  for (int k = 0; k <= lines; ++k) {
    const double y = kTop + kPlotHeight - kPlotHeight * k / lines;
    svg += "<text x=\"" + Coordinate(kLeft - 5) + "\" y=\"" + Coordinate(y + 4) +
           "\" text-anchor=\"end\">" + Text(AxisLabel(step * k, chart.Unit)) + "</text>";
  }
  const double slot = bars > 0 ? kPlotWidth / static_cast<double>(bars) : kPlotWidth;
  // Labels that would run into one another are left out; the first and the
  // last stay, drawn inside the chart at its edges.
  struct Placed {
    // `at` and `anchor` go into the drawing; `from` and `to` are the estimated extent, used only
    // to find collisions. The label points into chart.Ticks.
    double at;
    Markup anchor;
    double from;
    double to;
    const std::string* label;
  };
  std::vector<Placed> placed;
  for (const auto& [place, label] : chart.Ticks) {
    const double x = kLeft + slot * place;
    const double wide = kLabelCharWidth * static_cast<double>(label.size());
    Placed p{x, "middle", x - wide / 2, x + wide / 2, &label};
    if (p.from < 2) {
      p = Placed{2, "start", 2, 2 + wide, &label};
    } else if (p.to > kWidth - 1) {
      p = Placed{kWidth - 1, "end", kWidth - 1 - wide, kWidth - 1, &label};
    }
    placed.push_back(p);
  }
  // These point into `placed`, which must not grow from here on.
  std::vector<const Placed*> shown;
  const auto fits = [&shown](const Placed& p) {
    for (const Placed* q : shown) {
      if (p.from < q->to + 6 && q->from < p.to + 6) return false;
    }
    return true;
  };
  // The order sets the priority: the last label, then the first if it is clear of the last, then
  // the others from left to right. Of seven ten-character labels the last, first, third and fifth
  // remain.
  if (!placed.empty()) shown.push_back(&placed.back());
  if (placed.size() > 1 && fits(placed.front())) shown.push_back(&placed.front());
  for (size_t i = 1; i + 1 < placed.size(); ++i) {
    if (fits(placed[i])) shown.push_back(&placed[i]);
  }
  for (const Placed* p : shown) {
    svg += "<text x=\"" + Coordinate(p->at) + "\" y=\"" + Coordinate(kHeight - 7) +
           "\" text-anchor=\"" + p->anchor + "\">" + Text(*p->label) + "</text>";
  }
  svg += "</g>\n";

  // The bars: one path per series, stacked. Bars that touch are drawn as
  // one outline, so that no seam shows between them.
  const double gap = bars <= 60 ? slot * 0.2 : 0;
  const double width = std::min(kWidestBar, slot - gap);
  const auto y_of = [&](double value) { return kTop + kPlotHeight * (1 - value / top); };
  // The top of each stack so far, carried from one series to the next; `lower` keeps the state
  // before the current series.
  std::vector<double> base(bars, 0);
  for (const ChartSeries& s : chart.Series) {
    std::vector<double> lower = base;
    for (size_t i = 0; i < bars; ++i) {
      const double value = i < s.Values.size() ? std::max(0.0, s.Values[i]) : 0;
      // Cut at the axis's top: with a top of 100 a value of 150 ends at 100, and series above it
      // get no height there.
      base[i] = std::min(top, base[i] + value);
    }
    Html d;
    if (gap > 0) {
      for (size_t i = 0; i < bars; ++i) {
        if (base[i] <= lower[i]) continue;
        const double x = kLeft + slot * static_cast<double>(i) + (slot - width) / 2;
        d += "M" + Coordinate(x) + " " + Coordinate(y_of(base[i])) + "h" + Coordinate(width) + "V" +
             Coordinate(y_of(lower[i])) + "h-" + Coordinate(width) + "z";
      }
    } else if (bars > 0) {
      // Runs along the tops from left to right, then back along the bottoms from right to left,
      // where the next lower series ends.
      d += "M" + Coordinate(kLeft) + " " + Coordinate(y_of(base[0]));
      for (size_t i = 0; i < bars; ++i) {
        if (i > 0) d += "V" + Coordinate(y_of(base[i]));
        d += "H" + Coordinate(kLeft + slot * static_cast<double>(i + 1));
      }
      for (size_t i = bars; i-- > 0;) {
        d += "V" + Coordinate(y_of(lower[i])) + "H" +
             Coordinate(kLeft + slot * static_cast<double>(i));
      }
      d += "z";
    }
    svg += "<path class=\"" + ColourClass(s.Colour) + "\" d=\"" + d + "\"/>\n";
  }
  // Drawn after the bars so that it lies over their lower edges.
  svg += "<path class=\"baseline\" d=\"M" + Coordinate(kLeft) + " " +
         Coordinate(kTop + kPlotHeight) + "H" + Coordinate(kWidth - kRight) + "\"/>\n";
  svg += "</svg>\n";
  return svg;
}

Html ChartLegend(const BarChart& chart) {
  Html html = Markup("<ul class=\"legend\">");
  for (const ChartSeries& s : chart.Series) {
    html +=
        "<li><span class=\"key " + ColourClass(s.Colour) + "\"></span>" + Text(s.Name) + "</li>";
  }
  return html + "</ul>\n";
}

Html ChartTable(const BarChart& chart) {
  Html html = "<table>\n<thead><tr><th scope=\"col\">" + Text(chart.LabelHeading) + "</th>";
  for (const ChartSeries& s : chart.Series) {
    html += "<th scope=\"col\">" + Text(s.Name) + "</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  // Rows follow the labels, not the bars. A missing value leaves an empty cell, and figures are
  // shown uncut even where the drawing stops at the top.
  for (size_t i = 0; i < chart.Labels.size(); ++i) {
    html += "<tr><th scope=\"row\">" + Text(chart.Labels[i]) + "</th>";
    for (const ChartSeries& s : chart.Series) {
      html += "<td>" +
              (i < s.Values.size() ? Text(FormatFigure(s.Values[i], chart.Unit)) : Html()) +
              "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

Html ChartCard(const BarChart& chart, std::string_view heading, std::string_view note) {
  Html body;
  if (!note.empty()) body += "<p class=\"when small\">" + Text(note) + "</p>\n";
  body += SvgBarChart(chart);
  if (chart.Series.size() > 1) body += ChartLegend(chart);
  body += FiguresTable(chart.Title, ChartTable(chart));
  return Card(chart.Id, Text(heading), body);
}

}  // namespace qv
