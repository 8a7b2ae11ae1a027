/*
 * Writes dates in English and builds two pieces of HTML from an ArchivedDay: the list of tiles and
 * the table of figures. Numbers are first formatted as plain text and then escaped into Html by
 * the small helpers, which both pieces share. The date functions return plain strings, so a caller
 * that puts one on a page has to escape it, as DayFiguresCard does with its caption.
 */
#include "stat/export/day_card.h"

#include "stat/export/export_columns.h"
#include "stat/export/page_parts.h"
#include "stat/export/svg_chart.h"

namespace qv {

namespace {

constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

Html Count(int64_t value) { return Html::Escaped(GroupDigits(value)); }
Html Figure(double value, ChartUnit unit) { return Html::Escaped(FormatFigure(value, unit)); }
// FormatFigure takes a double, which holds whole numbers exactly up to 2^53, far beyond a day's
// bytes.
double Bytes(int64_t value) { return static_cast<double>(value); }

}  // namespace

std::string LongDate(const Date& d) {
  // The remainder keeps the index within the seven names: a DayOfWeek of 7 takes the same name as
  // 0.
  return std::string(kWeekdayNames[d.DayOfWeek % 7]) + ", " + std::to_string(d.Day) + " " +
         MonthName(d.Month) + " " + std::to_string(d.Year);
}

std::string DayMonth(const Date& d) {
  // Three letters can be cut from any month, as the shortest name, May, has just three.
  return std::to_string(d.Day) + " " + MonthName(d.Month).substr(0, 3) + " " +
         std::to_string(d.Year);
}

// Month 1 gives 12 % 12 = 0, January, and month 12 gives 23 % 12 = 11, December. Adding 11 instead
// of subtracting 1 lets 0 wrap to December, where it would otherwise index before the table.
std::string MonthName(int month) { return kMonths[(month + 11) % 12]; }

std::string MonthYear(int year, int month) { return MonthName(month) + " " + std::to_string(year); }

Html DayTiles(const ArchivedDay& d, Markup label) {
  Html html = "<ul class=\"tiles\" aria-label=\"" + Html(label) + "\">\n";
  html += Tile("Sessions", Count(d.Sessions),
               "in " + Count(d.Incoming) + " \xC2\xB7 out " + Count(d.Outgoing));
  html += Tile("Received", Figure(Bytes(d.BytesReceived), ChartUnit::kBytes),
               "sent " + Figure(Bytes(d.BytesSent), ChartUnit::kBytes));
  // Only exactly one takes the singular; zero reads "0 sessions aborted".
  html += Tile("Stations", Count(d.Stations),
               Count(d.Aborted) +
                   (d.Aborted == 1 ? Markup(" session aborted") : Markup(" sessions aborted")));
  html += Tile("Line load", Figure(d.AbsoluteStationLoad, ChartUnit::kPercent),
               "failed calls " + Figure(d.FailedSessionsPercent, ChartUnit::kPercent));
  return html + "</ul>\n";
}

Html DayFiguresCard(const ArchivedDay& d) {
  // The rows are gathered first and set between the tbody tags below, in the order they are added
  // here.
  Html rows;
  rows += FigureRow("Sessions", Count(d.Sessions));
  rows += FigureRow("Incoming", Count(d.Incoming));
  rows += FigureRow("Outgoing", Count(d.Outgoing));
  rows += FigureRow("Aborted", Count(d.Aborted));
  rows += FigureRow("Stations", Count(d.Stations));
  rows += FigureRow("Stations reached", Count(d.StationsReached));
  rows += FigureRow("Received", Figure(Bytes(d.BytesReceived), ChartUnit::kBytes));
  rows += FigureRow("Sent", Figure(Bytes(d.BytesSent), ChartUnit::kBytes));
  rows += FigureRow("Line load", Figure(d.AbsoluteStationLoad, ChartUnit::kPercent));
  rows += FigureRow("Failed calls", Figure(d.FailedSessionsPercent, ChartUnit::kPercent));
  // MaxKBytes is in thousands of bytes while the figure is formatted from bytes, so 12 is passed
  // as 12000.
  rows += FigureRow("Traffic the working time could carry",
                    Figure(d.MaxKBytes * 1000, ChartUnit::kBytes));
  rows += FigureRow("Sessions it could hold", Count(d.MaxSessions));
  rows += FigureRow("Stations it could serve", Count(d.MaxNodes));
  rows += FigureRow("Outbound", Figure(Bytes(d.OutboundSize), ChartUnit::kBytes));
  return Card("figures", Markup("The day's figures"),
              "<table class=\"figures\">\n<caption class=\"left when\">" +
                  Html::Escaped(LongDate(d.Day)) + "</caption>\n<tbody>\n" + rows +
                  "</tbody>\n</table>\n");
}

}  // namespace qv
