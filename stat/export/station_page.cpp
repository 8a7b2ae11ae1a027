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
#include "stat/bands/notify_file.h"
#include "stat/export/export_writer.h"
#include "stat/export/svg_chart.h"

namespace qv {

namespace {

constexpr size_t kWeek = 7;
constexpr int32_t kHalfHour = 1800;

constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

std::string Iso(const Date& d) { return IsoDate(d); }

std::string LongDate(const Date& d) {
  return std::string(kWeekdayNames[d.DayOfWeek % 7]) + ", " + std::to_string(d.Day) + " " +
         kMonths[(d.Month + 11) % 12] + " " + std::to_string(d.Year);
}

std::string DayMonth(const Date& d) {
  return std::to_string(d.Day) + " " + std::string(kMonths[(d.Month + 11) % 12]).substr(0, 3) +
         " " + std::to_string(d.Year);
}

std::string ShortWeekday(const Date& d) {
  return std::string(kWeekdayNames[d.DayOfWeek % 7].substr(0, 3)) + " " + std::to_string(d.Day);
}

// A text of the settings or the archive, for the page.
std::string Html(std::string_view cp866) { return EscapeHtml(Cp866ToUtf8(cp866)); }

// The history's groups as charts: one bar a group, the mean day of it.
std::vector<std::string> GroupLabels(const PageHistory& h) {
  std::vector<std::string> labels;
  for (const PageHistory::Group& g : h.Groups) {
    labels.push_back(g.Days == 1 ? Iso(g.First) : Iso(g.First) + " to " + Iso(g.Last));
  }
  return labels;
}

std::vector<std::pair<double, std::string>> GroupTicks(const PageHistory& h) {
  const size_t n = h.Groups.size();
  std::vector<size_t> at;
  if (n <= 3) {
    for (size_t i = 0; i < n; ++i) at.push_back(i);
  } else {
    at = {0, n / 3, 2 * n / 3, n - 1};
  }
  std::vector<std::pair<double, std::string>> ticks;
  for (const size_t i : at)
    ticks.emplace_back(static_cast<double>(i) + 0.5, Iso(h.Groups[i].First));
  return ticks;
}

std::string Span(const PageHistory& h) {
  std::string span = h.Days == 1 ? "the one archived day, " + Iso(h.First)
                                 : "the " + std::to_string(h.Days) + " archived days from " +
                                       Iso(h.First) + " to " + Iso(h.Latest->Day);
  if (h.DaysPerGroup > 1) {
    span += ", each bar the mean day of " + std::to_string(h.DaysPerGroup) +
            " consecutive archived days";
  }
  return span;
}

BarChart HistoryChart(const PageHistory& h, std::string id, std::string title) {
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
    values.push_back(static_cast<double>(g.*field) / static_cast<double>(g.Days));
  }
  return values;
}

std::string ChartCard(const BarChart& chart, const std::string& heading,
                      const std::string& note = "") {
  std::string html = "<section class=\"card\" aria-labelledby=\"" + chart.Id + "-h\">\n";
  html += "<h2 id=\"" + chart.Id + "-h\">" + EscapeHtml(heading) + "</h2>\n";
  if (!note.empty()) html += "<p class=\"when small\">" + EscapeHtml(note) + "</p>\n";
  html += SvgBarChart(chart);
  if (chart.Series.size() > 1) html += ChartLegend(chart);
  html += "<details><summary>The figures as a table</summary>\n";
  html += "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-label=\"" +
          EscapeHtml(chart.Title) + ", table\">\n";
  html += ChartTable(chart);
  html += "</div></details>\n</section>\n";
  return html;
}

std::string Row(const std::string& label, const std::string& value) {
  return "<tr><th scope=\"row\">" + EscapeHtml(label) + "</th><td>" + value + "</td></tr>\n";
}

std::string Tile(const std::string& label, const std::string& value, const std::string& note) {
  return "<li class=\"tile\"><span class=\"label\">" + EscapeHtml(label) +
         "</span><span class=\"value\">" + value + "</span><span class=\"note\">" + note +
         "</span></li>\n";
}

double Bytes(int64_t value) { return static_cast<double>(value); }

constexpr const char* kStyle = R"css(
:root{color-scheme:light dark;--bg:#f3f5f9;--card:#fff;--fg:#1b2330;--muted:#5a6577;
--line:#dce2eb;--grid:#e7ebf1;--accent:#2563c9;--rx:#2f6fdd;--tx:#ee9a2c;--in:#17998a;
--out:#8656d3;--load:#d64c45;--busy:#2f6fdd}
@media (prefers-color-scheme:dark){:root{--bg:#0e131a;--card:#17202b;--fg:#e3e8f0;
--muted:#9ba7b9;--line:#2a3544;--grid:#253040;--accent:#7aa7ff;--rx:#6c9cff;--tx:#f3b65a;
--in:#3fc6b2;--out:#ad8af0;--load:#ff7f76;--busy:#6c9cff}}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:var(--bg);color:var(--fg);
font:16px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","Liberation Sans",sans-serif}
header,main,footer{max-width:1240px;margin:0 auto;padding:0 16px}
header{padding-top:22px}
h1{font-size:1.65rem;line-height:1.2;margin:0 0 6px}
h2{font-size:1.05rem;line-height:1.3;margin:0 0 10px}
p{margin:0 0 4px}
.who,.when{color:var(--muted)}
.who strong{color:var(--fg);font-weight:600}
.tiles{list-style:none;margin:18px 0;padding:0;display:grid;gap:12px;
grid-template-columns:repeat(auto-fit,minmax(140px,1fr))}
.tile,.card{background:var(--card);border:1px solid var(--line);border-radius:12px}
.tile{padding:10px 14px}
.tile .label,.tile .note{display:block;color:var(--muted);font-size:.85rem}
.tile .value{display:block;font-size:1.5rem;font-weight:650;line-height:1.3;
font-variant-numeric:tabular-nums}
.cards{display:grid;gap:16px;grid-template-columns:repeat(auto-fill,minmax(min(100%,340px),1fr))}
.card{padding:14px 14px 10px;min-width:0}
.wide{grid-column:1/-1}
.chart{display:block;width:100%;height:auto;margin:0 0 6px}
.chart text{font-size:11px;fill:var(--muted);font-variant-numeric:tabular-nums}
.grid path{stroke:var(--grid);stroke-width:1}
.baseline{stroke:var(--muted);stroke-width:1}
.rx{fill:var(--rx);background:var(--rx)}
.tx{fill:var(--tx);background:var(--tx)}
.in{fill:var(--in);background:var(--in)}
.out{fill:var(--out);background:var(--out)}
.load{fill:var(--load);background:var(--load)}
.busy{fill:var(--busy);background:var(--busy)}
.legend{list-style:none;margin:0 0 4px;padding:0;display:flex;flex-wrap:wrap;gap:4px 16px;
font-size:.85rem;color:var(--muted)}
.key{display:inline-block;width:.75em;height:.75em;border-radius:2px;margin-right:6px}
table{width:100%;border-collapse:collapse;font-variant-numeric:tabular-nums;font-size:.92rem}
th,td{padding:5px 6px;border-bottom:1px solid var(--line);text-align:right;vertical-align:top}
th[scope=row],thead th:first-child,.left{text-align:left}
th[scope=row]{font-weight:normal;color:var(--muted)}
.figures th[scope=row]{color:var(--fg)}
details{margin-top:4px}
summary{cursor:pointer;color:var(--accent);font-size:.9rem;padding:4px 0}
.scroll{max-height:22rem;overflow:auto;margin-top:6px}
.small{font-size:.85rem;margin:-6px 0 6px}
.silent{color:var(--load)}
.heard{color:var(--in)}
.note-box{padding:14px}
footer{color:var(--muted);font-size:.85rem;padding-top:18px;padding-bottom:24px}
@media (max-width:420px){header,main,footer{padding:0 12px}header{padding-top:16px}
h1{font-size:1.4rem}.tile .value{font-size:1.3rem}}
)css";

std::string FiguresCard(const ArchivedDay& d) {
  std::string html =
      "<section class=\"card\" aria-labelledby=\"figures-h\">\n"
      "<h2 id=\"figures-h\">The day's figures</h2>\n<table class=\"figures\">\n"
      "<caption class=\"left when\">" +
      EscapeHtml(LongDate(d.Day)) + "</caption>\n<tbody>\n";
  html += Row("Sessions", GroupDigits(d.Sessions));
  html += Row("Incoming", GroupDigits(d.Incoming));
  html += Row("Outgoing", GroupDigits(d.Outgoing));
  html += Row("Aborted", GroupDigits(d.Aborted));
  html += Row("Stations", GroupDigits(d.Stations));
  html += Row("Stations reached", GroupDigits(d.StationsReached));
  html += Row("Received", FormatFigure(Bytes(d.BytesReceived), ChartUnit::kBytes));
  html += Row("Sent", FormatFigure(Bytes(d.BytesSent), ChartUnit::kBytes));
  html += Row("Line load", FormatFigure(d.AbsoluteStationLoad, ChartUnit::kPercent));
  html += Row("Failed calls", FormatFigure(d.FailedSessionsPercent, ChartUnit::kPercent));
  html += Row("Traffic the working time could carry",
              FormatFigure(d.MaxKBytes * 1000, ChartUnit::kBytes));
  html += Row("Sessions it could hold", GroupDigits(d.MaxSessions));
  html += Row("Stations it could serve", GroupDigits(d.MaxNodes));
  html += Row("Outbound", FormatFigure(Bytes(d.OutboundSize), ChartUnit::kBytes));
  html += "</tbody>\n</table>\n</section>\n";
  return html;
}

std::string WatchedCard(const StationPage& page) {
  const PageHistory& h = *page.History;
  std::string html =
      "<section class=\"card\" aria-labelledby=\"watched-h\">\n"
      "<h2 id=\"watched-h\">Watched stations</h2>\n";
  if (page.Watched.empty()) {
    return html + "<p class=\"when\">The settings list no station to watch.</p>\n</section>\n";
  }
  const std::string day = h.Latest ? DayMonth(h.Latest->Day) : "the latest day";
  html += "<table>\n<thead><tr><th scope=\"col\">Station</th><th scope=\"col\">Sessions on " +
          EscapeHtml(day) + "</th><th scope=\"col\">Status</th></tr></thead>\n<tbody>\n";
  for (const WatchedStation& w : page.Watched) {
    const int64_t sessions = w.Incoming + w.Outgoing;
    std::string count = "none";
    if (sessions > 0) {
      count = GroupDigits(sessions) + " (in " + GroupDigits(w.Incoming) + ", out " +
              GroupDigits(w.Outgoing) + ")";
    }
    std::string status;
    if (sessions > 0) {
      status = "<span class=\"heard\">heard</span>";
    } else if (!w.SilentSince.empty()) {
      const std::optional<Date> since = ParseArchiveDate(w.SilentSince);
      status = "<span class=\"silent\">silent since " +
               (since ? EscapeHtml(DayMonth(*since)) : Html(w.SilentSince)) + "</span>";
    } else {
      status = "<span class=\"silent\">silent</span>";
    }
    html += "<tr><th scope=\"row\">" + Html(w.Address) + "</th><td>" + count + "</td><td>" +
            status + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n</section>\n";
}

std::string ArchiveCard(const StationPage& page) {
  const PageHistory& h = *page.History;
  std::string html =
      "<section class=\"card\" aria-labelledby=\"archive-h\">\n"
      "<h2 id=\"archive-h\">The archive</h2>\n<table class=\"figures\">\n<tbody>\n";
  html += Row("File", Html(page.ArchiveName));
  html += Row("Days archived", GroupDigits(h.Days));
  if (h.Latest) {
    html += Row("First day", EscapeHtml(DayMonth(h.First)));
    html += Row("Latest day", EscapeHtml(DayMonth(h.Latest->Day)));
  }
  html += Row("Sessions", GroupDigits(h.Sessions));
  html += Row("Received", FormatFigure(Bytes(h.Received), ChartUnit::kBytes));
  html += Row("Sent", FormatFigure(Bytes(h.Sent), ChartUnit::kBytes));
  if (h.LeftOut > 0) {
    html += Row("Left out", GroupDigits(h.LeftOut) +
                                " stretches that do not read (named on the standard error)");
  }
  return html + "</tbody>\n</table>\n</section>\n";
}

}  // namespace

void PageHistory::Day(const ArchivedDay& day) {
  if (Days == 0) First = day.Day;
  ++Days;
  Latest = day;
  Sessions += day.Sessions;
  Received += day.BytesReceived;
  Sent += day.BytesSent;
  if (Week.size() == kWeek) Week.erase(Week.begin());
  Week.push_back(day);

  if (Groups.empty() || Groups.back().Days == DaysPerGroup) {
    if (Groups.size() == kMaxBars) {
      // Full: every two neighbours become one, and the groups twice as long.
      for (size_t i = 0; i < Groups.size() / 2; ++i) {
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
      Groups.resize(Groups.size() / 2);
      DaysPerGroup *= 2;
    }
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
  g.Load += day.AbsoluteStationLoad;
}

void PageHistory::Problem(int64_t line, std::string_view what) {
  ++LeftOut;
  if (problems_) problems_(line, what);
}

std::string RenderStationPage(const StationPage& page) {
  const PageHistory& h = *page.History;
  const std::string name =
      page.StationName.empty() ? std::string("Station statistics") : Html(page.StationName);
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += "<meta name=\"color-scheme\" content=\"light dark\">\n";
  html += "<meta name=\"generator\" content=\"" + std::string(kProgramName) + " " +
          kProgramVersion + "\">\n";
  html += "<title>" + name;
  if (h.Latest) html += " \xE2\x80\x94 " + EscapeHtml(DayMonth(h.Latest->Day));
  html += "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";

  html += "<header>\n<h1>" + name + "</h1>\n<p class=\"who\">";
  std::vector<std::string> who;
  if (!page.Address.empty()) who.push_back("<strong>" + Html(page.Address) + "</strong>");
  if (!page.Sysop.empty()) who.push_back("sysop " + Html(page.Sysop));
  for (size_t i = 0; i < who.size(); ++i) html += (i > 0 ? " \xC2\xB7 " : "") + who[i];
  html += "</p>\n";
  if (h.Latest) {
    html += "<p class=\"when\">The latest archived day: <strong>" +
            EscapeHtml(LongDate(h.Latest->Day)) + "</strong></p>\n";
  }
  html += "</header>\n<main>\n";

  if (!h.Latest) {
    html +=
        "<section class=\"card note-box\"><p>The archive holds no whole day block yet: the "
        "page fills in after the first daily run that archives a day.</p></section>\n";
    html += "<div class=\"cards\">\n" + WatchedCard(page) + ArchiveCard(page) + "</div>\n";
    html += "</main>\n<footer><p>Made by " + std::string(kProgramName) + " " + kProgramVersion +
            ".</p></footer>\n</body>\n</html>\n";
    return html;
  }
  const ArchivedDay& d = *h.Latest;

  html += "<ul class=\"tiles\" aria-label=\"The latest day at a glance\">\n";
  html += Tile("Sessions", GroupDigits(d.Sessions),
               "in " + GroupDigits(d.Incoming) + " \xC2\xB7 out " + GroupDigits(d.Outgoing));
  html += Tile("Received", FormatFigure(Bytes(d.BytesReceived), ChartUnit::kBytes),
               "sent " + FormatFigure(Bytes(d.BytesSent), ChartUnit::kBytes));
  html += Tile("Stations", GroupDigits(d.Stations), GroupDigits(d.Aborted) + " sessions aborted");
  html += Tile("Line load", FormatFigure(d.AbsoluteStationLoad, ChartUnit::kPercent),
               "failed calls " + FormatFigure(d.FailedSessionsPercent, ChartUnit::kPercent));
  html += "</ul>\n<div class=\"cards\">\n";

  html += FiguresCard(d);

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
    ChartSeries series{"Busy", "busy", {}};
    for (size_t k = 0; k < kHalfHours; ++k) {
      series.Values.push_back(100.0 * page.BusyGraph[k] / kHalfHour);
      char label[16];
      std::snprintf(label, sizeof label, "%02zu:%02zu", k / 2, k % 2 * 30);
      busy.Labels.emplace_back(label);
    }
    busy.Series.push_back(std::move(series));
    for (int hour = 0; hour <= 24; hour += 3) {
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
    week.Description = "Bytes received and sent on each of the last " +
                       std::to_string(h.Week.size()) + " days of the archive, from " +
                       Iso(h.Week.front().Day) + " to " + Iso(h.Week.back().Day) + ".";
    week.LabelHeading = "Day";
    week.Unit = ChartUnit::kBytes;
    ChartSeries rx{"Received", "rx", {}};
    ChartSeries tx{"Sent", "tx", {}};
    for (size_t i = 0; i < h.Week.size(); ++i) {
      const ArchivedDay& w = h.Week[i];
      rx.Values.push_back(Bytes(w.BytesReceived));
      tx.Values.push_back(Bytes(w.BytesSent));
      week.Labels.push_back(Iso(w.Day) + ", " + std::string(kWeekdayNames[w.Day.DayOfWeek % 7]));
      week.Ticks.emplace_back(static_cast<double>(i) + 0.5, ShortWeekday(w.Day));
    }
    week.Series = {std::move(rx), std::move(tx)};
    html += ChartCard(week, "The week's traffic");
  }
  {
    const std::string note =
        h.DaysPerGroup > 1
            ? "Each bar is the mean day of " + std::to_string(h.DaysPerGroup) + " archived days."
            : "";
    BarChart traffic = HistoryChart(h, "traffic", "Traffic per day");
    traffic.Description = "Bytes received and sent on " + Span(h) + ".";
    traffic.Unit = ChartUnit::kBytes;
    traffic.Series = {{"Received", "rx", PerDay(h, &PageHistory::Group::Received)},
                      {"Sent", "tx", PerDay(h, &PageHistory::Group::Sent)}};
    html += ChartCard(traffic, "Traffic per day", note);

    BarChart sessions = HistoryChart(h, "sessions", "Sessions per day");
    sessions.Description = "Incoming and outgoing sessions on " + Span(h) + ".";
    sessions.Unit = ChartUnit::kCount;
    sessions.Series = {{"Incoming", "in", PerDay(h, &PageHistory::Group::Incoming)},
                       {"Outgoing", "out", PerDay(h, &PageHistory::Group::Outgoing)}};
    html += ChartCard(sessions, "Sessions per day", note);

    BarChart load = HistoryChart(h, "load", "Line load per day");
    load.Description = "The share of the working time the line was in sessions on " + Span(h) + ".";
    load.Unit = ChartUnit::kPercent;
    ChartSeries series{"Line load", "load", {}};
    double highest = 0;
    for (const PageHistory::Group& g : h.Groups) {
      series.Values.push_back(g.Load / static_cast<double>(g.Days));
      highest = std::max(highest, series.Values.back());
    }
    if (highest <= 100) load.Top = highest <= 40 ? (highest <= 20 ? 20 : 40) : 100;
    load.Series.push_back(std::move(series));
    html += ChartCard(load, "Line load per day", note);
  }

  html += WatchedCard(page);
  html += ArchiveCard(page);
  html += "</div>\n</main>\n<footer><p>Made by " + std::string(kProgramName) + " " +
          kProgramVersion +
          " from the sessions archive; the figures of a day are the ones "
          "its daily run wrote.</p></footer>\n</body>\n</html>\n";
  return html;
}

std::vector<WatchedStation> ReadWatchedStations(Platform& platform,
                                                const std::vector<std::string>& notify_list) {
  std::vector<WatchedStation> watched;
  for (const std::string& address : notify_list) {
    WatchedStation station;
    station.Address = address;
    watched.push_back(std::move(station));
  }
  // "notify.log" as the notify list band keeps it: a short file holds no
  // silent days, one that cannot be read names none.
  SilentJournal quiet;
  NotifyFile store(platform.files, platform.console, quiet);
  if (store.Read() != NotifyRead::kRead) return watched;
  const NotifyFileImage& image = store.Image();
  for (WatchedStation& w : watched) {
    for (size_t i = 0; i < kNotifyFileEntries; ++i) {
      if (image.Address(i) == w.Address) {
        w.SilentSince = image.SinceDate(i);
        break;
      }
    }
  }
  return watched;
}

namespace {

// The latest day's sessions: their half hours and the watched stations'.
class LatestDay : public HistoryVisitor {
 public:
  LatestDay(StationPage& page, const ProblemSink& problems) : page_(page), problems_(problems) {}
  void Day(const ArchivedDay& /*day*/) override {}
  void Session(const ArchivedDay& day, const ArchivedSession& s) override {
    // The chart is of the calendar day: a session of the evening before,
    // which the working day takes in, is of that evening, not of this one.
    const size_t slot = static_cast<size_t>(s.StartSeconds / kHalfHour);
    if (s.Day == day.Day && slot < busy_.size()) busy_[slot] += s.DurationSeconds;
    for (WatchedStation& w : page_.Watched) {
      if (!s.Address.empty() && s.Address == w.Address) ++(s.Outgoing ? w.Outgoing : w.Incoming);
    }
  }
  void Problem(int64_t line, std::string_view what) override {
    if (problems_) problems_(line, what);
  }
  HalfHourSeconds Busy() const {
    HalfHourSeconds busy{};
    for (size_t k = 0; k < busy.size(); ++k) {
      busy[k] = static_cast<int32_t>(std::min<int64_t>(busy_[k], INT32_MAX));
    }
    return busy;
  }

 private:
  StationPage& page_;
  const ProblemSink& problems_;
  std::array<int64_t, kHalfHours> busy_{};
};

}  // namespace

void WriteStationPage(FileSystem& files, StationPage page, const std::string& path,
                      const ProblemSink& problems) {
  PageHistory history(problems);
  ReadArchiveHistory(files, page.ArchiveName, history);
  page.History = &history;
  if (history.Latest) {
    LatestDay latest(page, problems);
    ReadArchivedBlock(files, page.ArchiveName, *history.Latest, latest);
    page.BusyGraph = SpillOver(latest.Busy());
  }
  const std::string html = RenderStationPage(page);
  ReplaceFile(files, path, [&](OutputFile& out) { out.Write(html); });
}

}  // namespace qv
