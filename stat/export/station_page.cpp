/*
 * Makes the station's page from the sessions archive and writes it to a file. MakeStationPage
 * reads the archive once, filling PageHistory and the sums by station and by hour, then reads the
 * latest day's block again for the busy line and the watched stations' counts. RenderStationPage
 * only turns the filled StationPage into HTML and reads no file. The watched stations come from
 * ReadWatchedStations, which must have filled page.Watched before the page is made, because the
 * second reading counts into those entries.
 */
#include "stat/export/station_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "common/journal.h"
#include "common/messages.h"
#include "common/text.h"
#include "platform/console.h"
#include "platform/replace_file.h"
#include "stat/archive/station_summary.h"
#include "stat/bands/notify_file.h"
#include "stat/export/day_card.h"
#include "stat/export/export_columns.h"
#include "stat/export/heat_map.h"
#include "stat/export/html.h"
#include "stat/export/page_head.h"
#include "stat/export/page_parts.h"
#include "stat/export/stations_card.h"
#include "stat/export/svg_chart.h"

namespace qv {

namespace {

// Archived days, not calendar days: with gaps in the archive the seven may span more than a week.
constexpr size_t kWeek = 7;
constexpr int32_t kHalfHour = 1800;

std::string Iso(const Date& d) { return IsoDate(d); }

std::string ShortWeekday(const Date& d) {
  // The remainder keeps the index within 0 to 6.
  return std::string(kWeekdayNames[d.DayOfWeek % 7].substr(0, 3)) + " " + std::to_string(d.Day);
}

Html Text(std::string_view utf8) { return Html::Escaped(utf8); }
// A text of the settings or the archive.
Html Cp866Text(std::string_view cp866) { return Html::Escaped(Cp866ToUtf8(cp866)); }
Html Count(int64_t value) { return Text(GroupDigits(value)); }
Html Figure(double value, ChartUnit unit) { return Text(FormatFigure(value, unit)); }

// The history's groups as charts: one bar a group, the mean day of it.
std::vector<std::string> GroupLabels(const PageHistory& h) {
  // One label for each group, in the order of Groups, so that labels and the values of PerDay
  // match by index.
  std::vector<std::string> labels;
  for (const PageHistory::Group& g : h.Groups) {
    labels.push_back(g.Days == 1 ? Iso(g.First) : Iso(g.First) + " to " + Iso(g.Last));
  }
  return labels;
}

std::vector<std::pair<double, std::string>> GroupTicks(const PageHistory& h) {
  const size_t n = h.Groups.size();
  std::vector<size_t> at;
  // Up to three groups each get a tick. From four on, the first, the last and two between are
  // marked: ten groups give the indexes 0, 3, 6 and 9, and four give 0, 1, 2 and 3, so none comes
  // up twice.
  if (n <= 3) {
    for (size_t i = 0; i < n; ++i) at.push_back(i);
  } else {
    at = {0, n / 3, 2 * n / 3, n - 1};
  }
  std::vector<std::pair<double, std::string>> ticks;
  // A bar is one unit wide, and the half puts the tick under its middle.
  for (const size_t i : at)
    ticks.emplace_back(static_cast<double>(i) + 0.5, Iso(h.Groups[i].First));
  return ticks;
}

std::string Span(const PageHistory& h) {
  // Reads Totals.Latest without a check when there are several days, so it may be called only for
  // an archive that holds a day.
  std::string span = h.Totals.Days == 1
                         ? "the one archived day, " + Iso(h.Totals.First)
                         : "the " + std::to_string(h.Totals.Days) + " archived days from " +
                               Iso(h.Totals.First) + " to " + Iso(h.Totals.Latest->Day);
  if (h.DaysPerGroup > 1) {
    span += ", each bar the mean day of " + std::to_string(h.DaysPerGroup) +
            " consecutive archived days";
  }
  return span;
}

BarChart HistoryChart(const PageHistory& h, std::string id, std::string title) {
  // Sets what the three history charts have in common; the caller still has to add the
  // description, the unit and the series.
  BarChart chart;
  chart.Id = std::move(id);
  chart.Title = std::move(title);
  chart.LabelHeading = h.DaysPerGroup > 1 ? "Days" : "Day";
  chart.Labels = GroupLabels(h);
  chart.Ticks = GroupTicks(h);
  return chart;
}

std::vector<double> PerDay(const PageHistory& h, int64_t PageHistory::Group::*field) {
  std::vector<double> values;
  for (const PageHistory::Group& g : h.Groups) {
    // Each group is divided by its own number of days, not by DaysPerGroup, since the last may be
    // only partly filled: 3 days with 600 bytes in all give 200, even where a full group has 4.
    // Days is at least 1, as PageHistory::Day counts a day into every group it opens.
    values.push_back(static_cast<double>(g.*field) / static_cast<double>(g.Days));
  }
  return values;
}

double Bytes(int64_t value) { return static_cast<double>(value); }

Html WatchedCard(const StationPage& page) {
  const PageHistory& h = *page.History;
  const Html heading = Markup("Watched stations");
  if (page.Watched.empty()) {
    return Card("watched", heading,
                Markup("<p class=\"when\">The settings list no station to watch.</p>\n"));
  }
  // The card is also shown for an archive without a day, so Latest may be empty here.
  const std::string day = h.Totals.Latest ? DayMonth(h.Totals.Latest->Day) : "the latest day";
  // With the nodelist's three columns the table is wider than a phone: it
  // scrolls inside its card rather than spilling out of it.
  Html table =
      "<div class=\"across\">\n<table>\n<thead><tr><th scope=\"col\">Station</th><th "
      "scope=\"col\">Sessions on " +
      Text(day) + "</th><th scope=\"col\">Status</th>";
  // The same test decides the three cells of each row below; heading and rows must change
  // together.
  if (page.Book) {
    table += Markup(
        "<th scope=\"col\">Name</th><th scope=\"col\">Location</th>"
        "<th scope=\"col\">Sysop</th>");
  }
  table += Markup("</tr></thead>\n<tbody>\n");
  for (const WatchedStation& w : page.Watched) {
    const int64_t sessions = w.Incoming + w.Outgoing;
    Html count = Markup("none");
    if (sessions > 0) {
      count = Count(sessions) + " (in " + Count(w.Incoming) + ", out " + Count(w.Outgoing) + ")";
    }
    Html status;
    // A session on the latest day outweighs the notify file: a station that was heard is shown as
    // heard even if the file still names a silent date.
    if (sessions > 0) {
      status = Markup("<span class=\"heard\">heard</span>");
    } else if (!w.SilentSince.empty()) {
      // A date that does not parse is shown as the file has it, rather than dropped.
      const std::optional<Date> since = ParseArchiveDate(w.SilentSince);
      status = "<span class=\"silent\">silent since " +
               (since ? Text(DayMonth(*since)) : Cp866Text(w.SilentSince)) + "</span>";
    } else {
      status = Markup("<span class=\"silent\">silent</span>");
    }
    table += "<tr><th scope=\"row\">" + Text(w.Address.Text()) + "</th><td>" + count + "</td><td>" +
             status + "</td>";
    if (page.Book) {
      // An address the list does not know gets empty cells.
      const NodelistEntry entry = page.Book->Find(w.Address).value_or(NodelistEntry{});
      table += "<td>" + Cp866Text(entry.name) + "</td><td>" + Cp866Text(entry.location) +
               "</td><td>" + Cp866Text(entry.sysop) + "</td>";
    }
    table += Markup("</tr>\n");
  }
  return Card("watched", heading, table + "</tbody>\n</table>\n</div>\n");
}

// The sessions of the range by weekday and hour: a map of their number and
// one of their traffic.
Html HoursCards(const HourGrid& grid) {
  const DateRange& range = grid.Range();
  // `span` is a text for the cards, and `over` ends the first sentence of each map's description,
  // so both are worded for no day, one day and several.
  std::string span;
  std::string over;
  if (grid.Days == 0) {
    std::string where = "in the archive";
    // Either end of the range may be open, which gives four wordings; grid.First and grid.Last are
    // not read when no day was counted.
    if (range.From && range.To) {
      where = "from " + DayMonth(*range.From) + " to " + DayMonth(*range.To);
    } else if (range.From) {
      where = "from " + DayMonth(*range.From) + " on";
    } else if (range.To) {
      where = "up to " + DayMonth(*range.To);
    }
    span = "No archived working day lies " + where + ".";
    over = "none: no archived working day lies " + where;
  } else if (grid.Days == 1) {
    span = "The archived working day " + DayMonth(grid.First);
    over = "over the archived working day " + Iso(grid.First);
  } else {
    span = "The " + std::to_string(grid.Days) + " archived working days from " +
           DayMonth(grid.First) + " to " + DayMonth(grid.Last);
    over = "over the archived working days from " + Iso(grid.First) + " to " + Iso(grid.Last);
  }
  // Both maps are built from the same grid and differ in the field of HourCell that is read, so a
  // session weighs in the same cell of each.
  const auto map = [&](std::string id, std::string title, std::string what, ChartUnit unit,
                       SeriesColour colour, int64_t HourCell::*field) {
    HeatMap m;
    m.Id = std::move(id);
    m.Title = std::move(title);
    m.Description = what + " in each hour of each day of the week, Monday to Sunday, " + over +
                    ". A session of the evening before a working day lies on the day it "
                    "started. The darker a cell, the more; the palest holds none.";
    m.ColumnHeading = "Hour";
    m.Unit = unit;
    m.Colour = colour;
    for (size_t row = 0; row < HourGrid::kRows; ++row) {
      // Short in the table too, which a phone then shows nearly whole.
      const std::string_view name = WeekRowName(row).substr(0, 3);
      m.RowLabels.emplace_back(name);
      m.RowNames.emplace_back(name);
      std::vector<double> values;
      for (size_t hour = 0; hour < HourGrid::kHours; ++hour) {
        values.push_back(static_cast<double>(grid.At(row, hour).*field));
      }
      m.Values.push_back(std::move(values));
    }
    for (size_t hour = 0; hour < HourGrid::kHours; ++hour) {
      char label[8];
      std::snprintf(label, sizeof label, "%02zu:00", hour);
      m.ColumnNames.emplace_back(label);
    }
    // The limit is inclusive, so that a tick can stand at the end of the last column and not only
    // at the starts of columns.
    for (size_t hour = 0; hour <= HourGrid::kHours; hour += 3) {
      m.Ticks.emplace_back(hour, std::to_string(hour));
    }
    return m;
  };
  return HeatMapCard(
             map("hour-sessions", "Sessions by hour of the week", "The sessions that started",
                 ChartUnit::kCount, SeriesColour::kBusy, &HourCell::Sessions),
             "Sessions by hour of the week", span) +
         HeatMapCard(map("hour-traffic", "Traffic by hour of the week",
                         "The bytes received and sent in the sessions that started",
                         ChartUnit::kBytes, SeriesColour::kBytes, &HourCell::Bytes),
                     "Traffic by hour of the week", span);
}

Html ArchiveCard(const StationPage& page) {
  const PageHistory& h = *page.History;
  Html rows;
  rows += FigureRow("File", Cp866Text(page.ArchiveName));
  rows += FigureRow("Days archived", Count(h.Totals.Days));
  // Without a latest day there are no dates to show, but the counts, and any stretches left out,
  // still are.
  if (h.Totals.Latest) {
    rows += FigureRow("First day", Text(DayMonth(h.Totals.First)));
    rows += FigureRow("Latest day", Text(DayMonth(h.Totals.Latest->Day)));
  }
  rows += FigureRow("Sessions", Count(h.Totals.Sessions));
  rows += FigureRow("Received", Figure(Bytes(h.Totals.BytesReceived), ChartUnit::kBytes));
  rows += FigureRow("Sent", Figure(Bytes(h.Totals.BytesSent), ChartUnit::kBytes));
  // PageHistory::Problem counts these while the archive is read.
  if (h.Totals.LeftOut > 0) {
    rows +=
        FigureRow("Left out", Count(h.Totals.LeftOut) +
                                  (h.Totals.LeftOut == 1 ? Markup(" stretch that does not read")
                                                         : Markup(" stretches that do not read")) +
                                  Markup(" (named on the standard error)"));
  }
  return Card("archive", Markup("The archive"),
              "<table class=\"figures\">\n<tbody>\n" + rows + "</tbody>\n</table>\n");
}

}  // namespace

void PageHistory::Day(const ArchivedDay& day) {
  // Takes the days one at a time in the order they are read, and keeps the page's memory bounded:
  // Week holds at most seven days and Groups at most kMaxBars. Every group but the last holds
  // exactly DaysPerGroup days.
  Totals.Add(day);
  // The oldest day leaves before the new one enters.
  if (Week.size() == kWeek) Week.erase(Week.begin());
  Week.push_back(day);

  // Only a day that needs a new group can cause a merge; any other is added to the last group
  // below.
  if (Groups.empty() || Groups.back().Days == DaysPerGroup) {
    if (Groups.size() == kMaxBars) {
      // Full: every two neighbours become one, and the groups twice as long.
      for (size_t i = 0; i < Groups.size() / 2; ++i) {
        // Writing in place is sound because target i is never ahead of its sources 2i and 2i + 1.
        // For i = 0 the target is `a` itself, but the new Group is complete before it is assigned.
        const Group& a = Groups[2 * i];
        const Group& b = Groups[2 * i + 1];
        Groups[i] = Group{a.First,
                          b.Last,
                          a.Days + b.Days,
                          a.Received + b.Received,
                          a.Sent + b.Sent,
                          a.Incoming + b.Incoming,
                          a.Outgoing + b.Outgoing,
                          a.Load + b.Load};
      }
      // The pairs cover all groups only if kMaxBars is even; with an odd one the last group's days
      // would be lost here.
      Groups.resize(Groups.size() / 2);
      // Groups of 1 day become groups of 2, then 4, then 8, so a long archive still fits the
      // chart.
      DaysPerGroup *= 2;
    }
    // After a merge the last group is full at the doubled length as well, so the day opens a new
    // one.
    if (Groups.empty() || Groups.back().Days == DaysPerGroup) {
      Groups.push_back(Group{day.Day, day.Day});
    }
  }
  Group& g = Groups.back();
  g.Last = day.Day;
  ++g.Days;
  g.Received += day.BytesReceived;
  g.Sent += day.BytesSent;
  g.Incoming += day.Incoming;
  g.Outgoing += day.Outgoing;
  // A sum of percentages, which means something only once divided by Days, as the line load chart
  // does.
  g.Load += day.AbsoluteStationLoad;
}

void PageHistory::Problem(int64_t line, std::string_view what) {
  // Counted even when no sink is set, so that the archive card can name the number.
  ++Totals.LeftOut;
  if (problems_) problems_(line, what);
}

Html RenderStationPage(const StationPage& page) {
  // page.History must be set. page.Hours and page.Book may be null: the hour maps or the
  // nodelist's columns are then left out.
  const PageHistory& h = *page.History;
  const Html name = StationName(page.StationName);
  const Html made_by = MadeBy();
  Html title = name;
  if (h.Totals.Latest) title += " \xE2\x80\x94 " + Text(DayMonth(h.Totals.Latest->Day));
  Html html = PageHead(title);
  html += "<header>\n" + StationHeading(name, Cp866ToUtf8(page.Address), Cp866ToUtf8(page.Sysop));
  if (h.Totals.Latest) {
    html += "<p class=\"when\">The latest archived day: <strong>" +
            Text(LongDate(h.Totals.Latest->Day)) + "</strong></p>\n";
  }
  html += "</header>\n<main>\n";

  // Everything after this branch reads the latest day and the ends of Week, which an empty archive
  // does not have, so a short page with its own footer is returned here.
  if (!h.Totals.Latest) {
    html += NoteCard(Markup(
        "<p>The archive holds no whole day block yet: the page fills in after the first daily "
        "run that archives a day.</p>"));
    html += "<div class=\"cards\">\n" + WatchedCard(page) + ArchiveCard(page) + "</div>\n";
    html += "</main>\n<footer><p>" + made_by + ".</p></footer>\n</body>\n</html>\n";
    return html;
  }
  const ArchivedDay& d = *h.Totals.Latest;

  html += DayTiles(d, "The latest day at a glance");
  html += "<div class=\"cards\">\n";

  html += DayFiguresCard(d);

  {
    BarChart busy;
    busy.Id = "busy";
    busy.Title = "Busy line by half hour, " + DayMonth(d.Day);
    busy.Description =
        "The share of each of the 48 half hours of " + LongDate(d.Day) +
        " that the line was in sessions; a session's time is booked from the half hour it "
        "started in, and what exceeds a half hour runs on into the next ones. Sessions of "
        "the evening before, which the working day takes in, are not of this day.";
    busy.LabelHeading = "Half hour";
    busy.Unit = ChartUnit::kPercent;
    busy.Top = 100;
    ChartSeries series{"Busy", SeriesColour::kBusy, {}};
    for (size_t k = 0; k < kHalfHours; ++k) {
      // The seconds booked become a share of the half hour: 450 of 1800 give 25 percent.
      series.Values.push_back(100.0 * page.BusyGraph[k] / kHalfHour);
      char label[16];
      // Slot 19 gives 19 / 2 = 9 and 19 % 2 * 30 = 30, so "09:30".
      std::snprintf(label, sizeof label, "%02zu:%02zu", k / 2, k % 2 * 30);
      busy.Labels.emplace_back(label);
    }
    busy.Series.push_back(std::move(series));
    for (int hour = 0; hour <= 24; hour += 3) {
      // Two bars make an hour, so hour 9 stands at 18. The ticks mark the edge where an hour
      // starts, not the middle of a bar, and 24 falls on the right end.
      busy.Ticks.emplace_back(2.0 * hour, std::to_string(hour));
    }
    html += ChartCard(busy, "Busy line by half hour");
  }
  {
    BarChart week;
    week.Id = "week";
    week.Title = "Traffic of the last " + (h.Week.size() == 1
                                               ? std::string("archived day")
                                               : std::to_string(h.Week.size()) + " archived days");
    // Week is not empty here, since every day that sets Totals.Latest was also added to it.
    week.Description = "Bytes received and sent on each of the last " +
                       std::to_string(h.Week.size()) + " days of the archive, from " +
                       Iso(h.Week.front().Day) + " to " + Iso(h.Week.back().Day) + ".";
    week.LabelHeading = "Day";
    week.Unit = ChartUnit::kBytes;
    ChartSeries rx{"Received", SeriesColour::kReceived, {}};
    ChartSeries tx{"Sent", SeriesColour::kSent, {}};
    for (size_t i = 0; i < h.Week.size(); ++i) {
      const ArchivedDay& w = h.Week[i];
      rx.Values.push_back(Bytes(w.BytesReceived));
      tx.Values.push_back(Bytes(w.BytesSent));
      week.Labels.push_back(Iso(w.Day) + ", " + std::string(kWeekdayNames[w.Day.DayOfWeek % 7]));
      // The bar's label carries the full date for the table, while the tick below it has room only
      // for a short weekday and the day of the month.
      week.Ticks.emplace_back(static_cast<double>(i) + 0.5, ShortWeekday(w.Day));
    }
    week.Series = {std::move(rx), std::move(tx)};
    html += ChartCard(week, "The week's traffic");
  }
  {
    // Shared by the three history charts; with one day to a bar there is nothing to explain, and
    // it stays empty.
    const std::string note =
        h.DaysPerGroup > 1
            ? "Each bar is the mean day of " + std::to_string(h.DaysPerGroup) + " archived days."
            : "";
    BarChart traffic = HistoryChart(h, "traffic", "Traffic per day");
    traffic.Description = "Bytes received and sent on " + Span(h) + ".";
    traffic.Unit = ChartUnit::kBytes;
    traffic.Series = {
        {"Received", SeriesColour::kReceived, PerDay(h, &PageHistory::Group::Received)},
        {"Sent", SeriesColour::kSent, PerDay(h, &PageHistory::Group::Sent)}};
    html += ChartCard(traffic, "Traffic per day", note);

    BarChart sessions = HistoryChart(h, "sessions", "Sessions per day");
    sessions.Description = "Incoming and outgoing sessions on " + Span(h) + ".";
    sessions.Unit = ChartUnit::kCount;
    sessions.Series = {
        {"Incoming", SeriesColour::kIncoming, PerDay(h, &PageHistory::Group::Incoming)},
        {"Outgoing", SeriesColour::kOutgoing, PerDay(h, &PageHistory::Group::Outgoing)}};
    html += ChartCard(sessions, "Sessions per day", note);

    BarChart load = HistoryChart(h, "load", "Line load per day");
    load.Description = "The share of the working time the line was in sessions on " + Span(h) + ".";
    load.Unit = ChartUnit::kPercent;
    ChartSeries series{"Line load", SeriesColour::kLoad, {}};
    double highest = 0;
    for (const PageHistory::Group& g : h.Groups) {
      // Load is a double, so PerDay, which takes a pointer to an integer field, does not serve
      // here.
      series.Values.push_back(g.Load / static_cast<double>(g.Days));
      highest = std::max(highest, series.Values.back());
    }
    // The scale ends at the lowest of 20, 40 and 100 that holds the highest bar: 15 gives 20, 35
    // gives 40 and 60 gives 100. Above 100 Top is left unset here, so that no bar is cut at 100.
    if (highest <= 100) load.Top = highest <= 40 ? (highest <= 20 ? 20 : 40) : 100;
    load.Series.push_back(std::move(series));
    html += ChartCard(load, "Line load per day", note);
  }
  if (page.Hours) html += HoursCards(*page.Hours);

  // The stations' figures must be headed by the days they were summed over: those of the chosen
  // range if there is a grid, otherwise the whole archive.
  if (page.Hours) {
    const HourGrid& range = *page.Hours;
    html += StationsCard({page.Stations, page.Book, range.Days, range.First, range.Last});
  } else {
    html += StationsCard({page.Stations, page.Book, h.Totals.Days, h.Totals.First, d.Day});
  }
  html += WatchedCard(page);
  html += ArchiveCard(page);
  // Ready markup from the caller, inserted without escaping.
  html += page.DayPages;
  html += "</div>\n</main>\n" + PageFooter();
  return html;
}

std::vector<WatchedStation> ReadWatchedStations(Platform& platform,
                                                const std::vector<FtnAddress>& notify_list) {
  std::vector<WatchedStation> watched;
  // One entry for each address, in the order of the list. The session counts are not set here;
  // LatestDay adds to them later.
  for (const FtnAddress& address : notify_list) {
    WatchedStation station;
    station.Address = address;
    watched.push_back(std::move(station));
  }
  // "notify.log" as the notify list band keeps it: a short file holds no
  // silent days, one that cannot be read names none.
  SilentJournal quiet;
  NotifyFile store(platform.files, platform.console, quiet);
  // The stations are still returned when the file cannot be read; SilentSince stays empty, and the
  // card then says "silent" without a date.
  if (store.Read() != NotifyRead::kRead) return watched;
  const NotifyFileImage& image = store.Image();
  for (WatchedStation& w : watched) {
    const size_t entry = image.Find(w.Address);
    // An index of kNotifyFileEntries or more means that the file has no entry for the address.
    if (entry < kNotifyFileEntries) w.SilentSince = image.SinceDate(entry);
  }
  return watched;
}

namespace {

// The latest day's sessions: their half hours and the watched stations'.
class LatestDay : public HistoryVisitor {
 public:
  // Keeps references to both arguments, so they must outlive it, and counts straight into
  // page.Watched.
  LatestDay(StationPage& page, const ProblemSink& problems) : page_(page), problems_(problems) {}
  // Nothing to add: the first reading has already put the day into PageHistory.
  void Day(const ArchivedDay& /*day*/) override {}
  void Session(const ArchivedDay& day, const ArchivedSession& s) override {
    // The chart is of the calendar day: a session of the evening before,
    // which the working day takes in, is of that evening, not of this one.
    const size_t slot = static_cast<size_t>(s.StartSeconds / kHalfHour);
    // A start at 34200 seconds, 09:30, falls into slot 19. The whole duration goes to that slot
    // even if it is longer than a half hour; MakeStationPage spreads it later with SpillOver. The
    // bound is tested before the index is used.
    if (s.Day == day.Day && slot < busy_.size()) busy_[slot] += s.DurationSeconds;
    // Unlike the chart, this counts the sessions of the evening before too, as they belong to the
    // working day. The loop does not stop at a match, so an address listed twice is counted in
    // both entries.
    for (WatchedStation& w : page_.Watched) {
      if (s.Address == w.Address) ++(s.Outgoing ? w.Outgoing : w.Incoming);
    }
  }
  void Problem(int64_t line, std::string_view what) override {
    // Goes to the sink directly and not through PageHistory, so the second reading does not add to
    // the number of stretches left out.
    if (problems_) problems_(line, what);
  }
  HalfHourSeconds Busy() const {
    HalfHourSeconds busy{};
    for (size_t k = 0; k < busy.size(); ++k) {
      // The sums are kept in 64 bits and capped here, so that a huge total becomes INT32_MAX
      // instead of wrapping to a negative number.
      busy[k] = static_cast<int32_t>(std::min<int64_t>(busy_[k], INT32_MAX));
    }
    return busy;
  }

 private:
  StationPage& page_;
  const ProblemSink& problems_;
  std::array<int64_t, kHalfHours> busy_{};
};

// Two sums over the sessions read in one pass: each session goes to both,
// and a part of the archive has a part of each.
class BothSummaries : public SessionSummary {
 public:
  // Borrows the two summaries, so the caller can read its own objects after the pass.
  BothSummaries(SessionSummary& first, SessionSummary& second) : first_(first), second_(second) {}
  // For the parts: takes ownership, then binds the same references that the borrowing constructor
  // sets, so Add and Join need not know the difference.
  BothSummaries(std::unique_ptr<SessionSummary> first, std::unique_ptr<SessionSummary> second)
      : own_first_(std::move(first)),
        own_second_(std::move(second)),
        first_(*own_first_),
        second_(*own_second_) {}
  std::unique_ptr<SessionSummary> Part() const override {
    // Each half makes its own kind of part, in the same order, which Join relies on.
    return std::make_unique<BothSummaries>(first_.Part(), second_.Part());
  }
  void Add(const ArchivedDay& day, const ArchivedSession& session) override {
    first_.Add(day, session);
    second_.Add(day, session);
  }
  void Join(const SessionSummary& part) override {
    // Part() makes every part; a summary of another kind is never handed in.
    const auto& other = static_cast<const BothSummaries&>(part);
    // First joins first and second joins second; crossing them would hand a summary a part of the
    // wrong kind.
    first_.Join(other.first_);
    second_.Join(other.second_);
  }

 private:
  // Must stay declared before the references: members are initialised in the order of declaration,
  // and first_ and second_ are bound to what these two point to. In the borrowing case both are
  // null.
  std::unique_ptr<SessionSummary> own_first_;  // a part's, which it owns
  std::unique_ptr<SessionSummary> own_second_;
  SessionSummary& first_;
  SessionSummary& second_;
};

}  // namespace

Html MakeStationPage(FileSystem& files, StationPage page, const ProblemSink& problems) {
  // This and the summaries below are locals that `page` will point to. That holds because `page`
  // is this function's own copy and is rendered before they go out of scope.
  PageHistory history(problems);
  // --from and --to choose the days of the stations and of the hours alike.
  StationSummary stations(page.Range);
  HourGrid hours(page.Range);
  BothSummaries sums(stations, hours);
  CountedDays days(history, hours);
  HistoryOptions options;
  options.WorkStartHour = page.WorkStartHour;
  SummarizeArchiveSessions(files, page.ArchiveName, days, sums, options);
  // Only after the pass above are the sums complete.
  page.Stations = stations.Stations();
  page.History = &history;
  page.Hours = &hours;
  // Which day is the latest is known only once the whole archive has been read, hence a second
  // reading of that one block. Without a day there is nothing to read, and the page is rendered in
  // its short form.
  if (history.Totals.Latest) {
    LatestDay latest(page, problems);
    ReadArchivedBlock(files, page.ArchiveName, *history.Totals.Latest, page.WorkStartHour, latest);
    // Carries what exceeds a half hour on into the following slots, so this has to come after all
    // sessions of the block are booked.
    page.BusyGraph = SpillOver(latest.Busy());
  }
  return RenderStationPage(page);
}

void WriteStationPage(FileSystem& files, StationPage page, const std::string& path,
                      const ProblemSink& problems) {
  // The page is made in full before the file is touched: if reading the archive throws,
  // ReplaceFile is not reached and the previous page stays.
  const Html html = MakeStationPage(files, std::move(page), problems);
  ReplaceFile(files, path, [&](OutputFile& out) { out.Write(html.Str()); });
}

}  // namespace qv
