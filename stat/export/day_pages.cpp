/*
 * Turns the archive into linked HTML pages in one folder. WriteStationPages drives the work:
 * ArchivedDays collects the blocks and sorts them to one record a date, MonthsOf cuts that vector
 * into index ranges, and the render functions build pages from both. Links and files take their
 * day and month names from the same two functions, so they agree, and those names are also
 * compared as text to choose which old pages go. The order of steps matters: the last block is
 * asked for before sorting, and the index is offered after the pages it links to.
 */
#include "stat/export/day_pages.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/console.h"
#include "stat/export/day_card.h"
#include "stat/export/export_columns.h"
#include "stat/export/page_head.h"
#include "stat/export/page_parts.h"
#include "stat/export/svg_chart.h"

namespace qv {

namespace {

// The rules only these pages need, behind the station page's style sheet.
constexpr char kPagesStyle[] =
    R"css(a{color:var(--accent)}
.pager{display:flex;flex-wrap:wrap;gap:6px 18px;margin:12px 0 16px}
.pager a{padding:4px 0}
.pager a[rel=next]{margin-left:auto}
.wide-table{overflow-x:auto}
.wide-table th,.wide-table td{white-space:nowrap}
tfoot th,tfoot td{font-weight:600;border-bottom:0}
)css";

constexpr Markup kLeftArrow("\xE2\x86\x90 ");
constexpr Markup kRightArrow(" \xE2\x86\x92");

// Packs a date into one number that sorts by the calendar: a month fits below 16 and a day below
// 32, so neither spills into the next field. 22 December 2026 gives (2026 * 16 + 12) * 32 + 22 =
// 1037718. The weekday is left out, so two blocks of one date are equal whatever weekday they
// carry.
int DateKey(const Date& d) { return (d.Year * 16 + d.Month) * 32 + d.Day; }

Html Text(std::string_view utf8) { return Html::Escaped(utf8); }
Html Count(int64_t value) { return Text(GroupDigits(value)); }
Html Figure(double value, ChartUnit unit) { return Text(FormatFigure(value, unit)); }
Html ByteFigure(int64_t value) { return Figure(static_cast<double>(value), ChartUnit::kBytes); }

Html Link(const std::string& href, const Html& text) {
  return "<a href=\"" + Text(href) + "\">" + text + "</a>";
}

// A link of the pager: rel "prev", "next" or none.
Html PagerLink(Markup rel, const std::string& href, const Html& text) {
  Html rel_attribute;
  // Without a rel the whole attribute is left out. Its leading space belongs to it, so the tag
  // closes up either way.
  if (!Html(rel).Empty()) rel_attribute = " rel=\"" + Html(rel) + "\"";
  return "<a" + rel_attribute + " href=\"" + Text(href) + "\">" + text + "</a>\n";
}

Html Title(const PageStation& station, const std::string& what) {
  return StationName(station.Name) + " \xE2\x80\x94 " + Text(what);
}

Html Heading(const PageStation& station) {
  // The settings' texts are in code page 866 and the page is UTF-8, hence the conversion of the
  // address and the sysop.
  return StationHeading(StationName(station.Name), Cp866ToUtf8(station.Address),
                        Cp866ToUtf8(station.Sysop));
}

Html IndexLink() {
  return PagerLink("", std::string(kIndexPageName), Markup("The station's page"));
}

}  // namespace

std::string DayPageName(const Date& day) { return IsoDate(day) + ".html"; }

std::string MonthPageName(int year, int month) {
  char name[24];
  // The zero padding gives month names one length for years of four digits, so comparing them as
  // text follows the calendar. WriteStationPages relies on that.
  std::snprintf(name, sizeof name, "%04d-%02d.html", year, month);
  return name;
}

bool IsDayOrMonthPageName(std::string_view name) {
  // Reads name[from] to name[from + n - 1] without a check of its own, so the size must be tested
  // before it is called.
  const auto digits = [&](size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
  };
  // The size comes first and && stops at the first failure, so a short name is never read past its
  // end. Only the shape is tested: "2026-99.html" passes too.
  const bool month = name.size() == 12 && digits(0, 4) && name[4] == '-' && digits(5, 2);
  const bool day = name.size() == 15 && digits(0, 4) && name[4] == '-' && digits(5, 2) &&
                   name[7] == '-' && digits(8, 2);
  return (month || day) && name.ends_with(".html");
}

std::vector<ArchivedDay> ArchivedDays::Sorted() {
  // The sort has to be stable: blocks of one date keep the archive's order, which lets the loop
  // below take the later one as the newer.
  std::stable_sort(days_.begin(), days_.end(), [](const ArchivedDay& a, const ArchivedDay& b) {
    return DateKey(a.Day) < DateKey(b.Day);
  });
  // In place: the days of a long archive are most of what the run holds.
  size_t kept = 0;
  // The first `kept` elements are the result so far, one a date, and i never falls behind kept, so
  // no unread day is overwritten. With days 21, 22, 22, 23 the second 22 replaces element 1, 23
  // moves to element 2, and the resize leaves three.
  for (size_t i = 0; i < days_.size(); ++i) {
    if (kept > 0 && DateKey(days_[kept - 1].Day) == DateKey(days_[i].Day)) {
      // Told before the replacement below, because the message needs the line number of the block
      // about to be dropped.
      if (problems_) {
        problems_(days_[i].Line, "the day block of " + DateText(days_[i].Day) +
                                     " comes again: the day's page shows this one, not the one "
                                     "of line " +
                                     std::to_string(days_[kept - 1].Line));
      }
      days_[kept - 1] = days_[i];
      continue;
    }
    if (kept != i) days_[kept] = days_[i];
    ++kept;
  }
  days_.resize(kept);
  // A member is not moved on return by itself, so std::move spares a copy of the whole archive.
  // The object is spent afterwards: LastBlock must be asked before this call.
  return std::move(days_);
}

std::vector<ArchivedMonth> MonthsOf(std::span<const ArchivedDay> days) {
  std::vector<ArchivedMonth> months;
  for (size_t i = 0; i < days.size(); ++i) {
    const Date& d = days[i].Day;
    // Only the last month is compared, so the days must come sorted; otherwise a month could
    // appear twice. 30 November, 1 and 2 December give November with First 0 and Count 1, then
    // December with First 1 and Count 2. A new month starts at Count 0 because the increment below
    // counts its first day.
    if (months.empty() || months.back().Year != d.Year || months.back().Month != d.Month) {
      months.push_back(ArchivedMonth{d.Year, d.Month, i, 0});
    }
    ++months.back().Count;
  }
  return months;
}

Html RenderDayPage(const PageStation& station, const ArchivedDay& day, const ArchivedDay* before,
                   const ArchivedDay* after) {
  const Date& d = day.Day;
  Html html = PageHead(Title(station, DayMonth(d)), Markup(kPagesStyle));
  html += "<header>\n" + Heading(station);
  html += "<p class=\"when\">The archived day <strong>" + Text(LongDate(d)) + "</strong></p>\n";
  html += Markup("<nav class=\"pager\" aria-label=\"The other pages\">\n");
  if (before) {
    html += PagerLink("prev", DayPageName(before->Day), kLeftArrow + Text(DayMonth(before->Day)));
  }
  // This link needs no check: the day itself puts its month among those MonthsOf finds.
  html += PagerLink("", MonthPageName(d.Year, d.Month), Text(MonthYear(d.Year, d.Month)));
  html += IndexLink();
  if (after) {
    html += PagerLink("next", DayPageName(after->Day), Text(DayMonth(after->Day)) + kRightArrow);
  }
  html += "</nav>\n</header>\n<main>\n" + DayTiles(day, "The day at a glance");
  html += "<div class=\"cards\">\n" + DayFiguresCard(day) + "</div>\n</main>\n";
  return html + PageFooter();
}

Html RenderMonthPage(const PageStation& station, std::span<const ArchivedDay> days,
                     std::span<const ArchivedMonth> months, size_t k) {
  // k must be below months.size(), and `months` must come from MonthsOf over these same `days`,
  // because First and Count index into them.
  const ArchivedMonth& m = months[k];
  const std::string name = MonthYear(m.Year, m.Month);
  Html html = PageHead(Title(station, name), Markup(kPagesStyle));
  html += "<header>\n" + Heading(station);
  html += "<p class=\"when\"><strong>" + Text(name) + "</strong>: " + Count(int64_t(m.Count)) +
          (m.Count == 1 ? Markup(" archived day") : Markup(" archived days")) + "</p>\n";
  html += Markup("<nav class=\"pager\" aria-label=\"The other pages\">\n");
  // k is unsigned, so k - 1 is formed only after this test; at 0 it would wrap to a huge index.
  if (k > 0) {
    const ArchivedMonth& b = months[k - 1];
    html += PagerLink("prev", MonthPageName(b.Year, b.Month),
                      kLeftArrow + Text(MonthYear(b.Year, b.Month)));
  }
  html += IndexLink();
  if (k + 1 < months.size()) {
    const ArchivedMonth& a = months[k + 1];
    html += PagerLink("next", MonthPageName(a.Year, a.Month),
                      Text(MonthYear(a.Year, a.Month)) + kRightArrow);
  }
  html += Markup("</nav>\n</header>\n<main>\n");

  // Ten columns, whose number and order the rows and the foot must follow. The foot keeps them by
  // leaving empty cells under the three it does not total.
  Html table = Markup(
      "<div class=\"wide-table\">\n<table>\n<thead><tr><th scope=\"col\">Day</th>"
      "<th scope=\"col\">Sessions</th><th scope=\"col\">Incoming</th>"
      "<th scope=\"col\">Outgoing</th><th scope=\"col\">Aborted</th>"
      "<th scope=\"col\">Stations</th><th scope=\"col\">Received</th><th scope=\"col\">Sent</th>"
      "<th scope=\"col\">Line load</th><th scope=\"col\">Failed calls</th></tr></thead>\n"
      "<tbody>\n");
  // An ArchivedDay serves as the accumulator; only the six fields added up in the loop are shown
  // in the foot.
  ArchivedDay sum;
  for (const ArchivedDay& d : days.subspan(m.First, m.Count)) {
    // The weekday cut to three letters and the day's number, as in "Tue 22"; the month stands in
    // the card's title.
    const std::string label = std::string(kWeekdayNames[d.Day.DayOfWeek % 7].substr(0, 3)) + " " +
                              std::to_string(d.Day.Day);
    table += "<tr><th scope=\"row\">" + Link(DayPageName(d.Day), Text(label)) + "</th><td>" +
             Count(d.Sessions) + "</td><td>" + Count(d.Incoming) + "</td><td>" + Count(d.Outgoing) +
             "</td><td>" + Count(d.Aborted) + "</td><td>" + Count(d.Stations) + "</td><td>" +
             ByteFigure(d.BytesReceived) + "</td><td>" + ByteFigure(d.BytesSent) + "</td><td>" +
             Figure(d.AbsoluteStationLoad, ChartUnit::kPercent) + "</td><td>" +
             Figure(d.FailedSessionsPercent, ChartUnit::kPercent) + "</td></tr>\n";
    sum.Sessions += d.Sessions;
    sum.Incoming += d.Incoming;
    sum.Outgoing += d.Outgoing;
    sum.Aborted += d.Aborted;
    sum.BytesReceived += d.BytesReceived;
    sum.BytesSent += d.BytesSent;
  }
  // Stations, the load and the failed calls are no sums of the days.
  table += "</tbody>\n<tfoot><tr><th scope=\"row\">The month</th><td>" + Count(sum.Sessions) +
           "</td><td>" + Count(sum.Incoming) + "</td><td>" + Count(sum.Outgoing) + "</td><td>" +
           Count(sum.Aborted) + "</td><td></td><td>" + ByteFigure(sum.BytesReceived) + "</td><td>" +
           ByteFigure(sum.BytesSent) + "</td><td></td><td></td></tr></tfoot>\n</table>\n</div>\n";
  html += Card("days", "The days of " + Text(name), table);
  return html + "</main>\n" + PageFooter();
}

Html DayPagesCard(std::span<const ArchivedMonth> months, const Date& latest) {
  Html body =
      "<p>The page of the latest day: " + Link(DayPageName(latest), Text(LongDate(latest))) +
      "</p>\n<div class=\"scroll\">\n<table>\n<tbody>\n";
  // A row a year, the newest first.
  for (size_t end = months.size(); end > 0;) {
    // Steps back to where the year begins, so [first, end) holds one year's months. For November
    // 2025, December 2025 and January 2026, end 3 gives first 2, the row of 2026; then end 2 gives
    // first 0, the row of 2025 with its months still in ascending order. As first is below end,
    // each round shortens what remains.
    size_t first = end - 1;
    while (first > 0 && months[first - 1].Year == months[end - 1].Year) --first;
    body += "<tr><th scope=\"row\">" + Text(std::to_string(months[first].Year)) +
            "</th><td class=\"left\">";
    for (size_t k = first; k < end; ++k) {
      if (k > first) body += Markup(" ");
      body += Link(MonthPageName(months[k].Year, months[k].Month),
                   Text(MonthName(months[k].Month).substr(0, 3)));
    }
    body += Markup("</td></tr>\n");
    end = first;
  }
  return Card("days", Markup("Every archived day"), body + "</tbody>\n</table>\n</div>\n");
}

PageFolderCounts WriteStationPages(FileSystem& files, StationPage page, const std::string& dir,
                                   const ProblemSink& problems) {
  // Only the pages of days before the archive's first are erased: the cut
  // of Purge_ArchiveFile took those. A block that does not read (a daily
  // run may be writing it), or an archive emptied, leaves its pages as they
  // were.
  std::optional<Date> first;
  // `first` is captured by reference because the archive has not been read yet. Until it is set
  // the answer is false, so nothing is given up for erasing.
  PageFolder folder(files, dir, [&first](std::string_view name) {
    if (!first || !IsDayOrMonthPageName(name)) return false;
    const std::string day = DayPageName(*first);
    // Names of equal length compare as their dates do. If the first day is 22 December 2026,
    // "2026-12-21.html" and "2026-11.html" are to go, while "2026-12.html" stays because its month
    // still has days.
    return name.size() == day.size() ? name < day : name < MonthPageName(first->Year, first->Month);
  });
  ArchivedDays read(problems);
  ReadArchiveHistory(files, page.ArchiveName, read);
  // Has to come before Sorted, which reorders the days and moves them out.
  const std::optional<Date> latest = read.LastBlock();
  const std::vector<ArchivedDay> days = read.Sorted();
  if (!days.empty()) first = days.front().Day;
  const std::vector<ArchivedMonth> months = MonthsOf(days);
  // Copies of the three texts, since `page` itself is moved from at the end.
  const PageStation station{page.StationName, page.Address, page.Sysop};
  // The pages a link leads to are written before the pages that link to them
  // first appear: a reader of the index never follows a link into nothing.
  for (size_t i = 0; i < days.size(); ++i) {
    // The pointers lead into `days`, which is const from here on, so they stay valid while the
    // page is rendered.
    const ArchivedDay* before = i > 0 ? &days[i - 1] : nullptr;
    const ArchivedDay* after = i + 1 < days.size() ? &days[i + 1] : nullptr;
    folder.Offer(DayPageName(days[i].Day), RenderDayPage(station, days[i], before, after).Str());
  }
  for (size_t k = 0; k < months.size(); ++k) {
    folder.Offer(MonthPageName(months[k].Year, months[k].Month),
                 RenderMonthPage(station, days, months, k).Str());
  }
  folder.Settle();
  // The card names the day the rest of the index shows as the latest.
  if (latest) page.DayPages = DayPagesCard(months, *latest);
  // DayPages must be filled in before this call, which gives `page` away. With no day read, the
  // index is still made, only without a new card.
  folder.Offer(std::string(kIndexPageName),
               MakeStationPage(files, std::move(page), problems).Str());
  return folder.Finish();
}

}  // namespace qv
