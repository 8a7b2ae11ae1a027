/*
 * Builds the card that lists the archive's stations by traffic, each with a bar scaled to the
 * busiest one. StationsCard sets the calls that never connected apart, sorts the rest, shows the
 * first kStationsWithBars one by one and adds up the others in a single row. The small helpers
 * turn figures, dates and nodelist texts into Html, and plain text goes through Text, which
 * escapes it, before it is joined to markup. Cells fills the rows of all three kinds, so their
 * columns stay in line with the one header.
 */
#include "stat/export/stations_card.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "stat/archive/date_range.h"
#include "stat/export/export_columns.h"
#include "stat/export/page_parts.h"
#include "stat/export/svg_chart.h"

namespace qv {

namespace {

// Takes UTF-8 only, so texts in code page 866 have to be converted before they get here.
Html Text(std::string_view utf8) { return Html::Escaped(utf8); }
Html Count(int64_t value) { return Text(GroupDigits(value)); }
std::string Grouped(size_t value) { return GroupDigits(static_cast<long long>(value)); }
Html Bytes(int64_t value) {
  return Text(FormatFigure(static_cast<double>(value), ChartUnit::kBytes));
}

// A share of the bar's width, as SVG takes it.
std::string Width(double share) {
  // The bar's viewBox is 100 wide, so a share of 0.375 becomes "37.50". The buffer is ample for
  // shares from 0 to 1.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", 100.0 * share);
  return text;
}

// The station's traffic as received and sent beside the busiest station's;
// its figures are the row's cells, so the bar is no more than a picture.
Html Bar(const StationTotals& s, int64_t busiest) {
  // No traffic at all means nothing to compare with, and this also keeps the divisions below from
  // dividing by zero.
  if (busiest <= 0) return Html();
  // With a busiest station of 800 bytes, 300 received and 100 sent give a first part 37.50 wide
  // and a second one 12.50 wide that starts at 37.50.
  const double received = static_cast<double>(s.BytesReceived) / static_cast<double>(busiest);
  const double sent = static_cast<double>(s.BytesSent) / static_cast<double>(busiest);
  return "<svg class=\"bar\" viewBox=\"0 0 100 10\" preserveAspectRatio=\"none\" "
         "aria-hidden=\"true\" focusable=\"false\"><rect class=\"" +
         ColourClass(SeriesColour::kReceived) + "\" width=\"" + Text(Width(received)) +
         "\" height=\"10\"/><rect class=\"" + ColourClass(SeriesColour::kSent) + "\" x=\"" +
         Text(Width(received)) + "\" width=\"" + Text(Width(sent)) + "\" height=\"10\"/></svg>";
}

// The cells of a row after its heading: the bar first, so that a phone's
// screen shows it before the table scrolls, then the figures.
Html Cells(const StationTotals& s, const Html& bar) {
  // Closes the row that the caller opened. The order has to match the header in StationsCard, and
  // an empty `bar` still leaves its cell, so the figures do not shift.
  return "<td class=\"left\">" + bar + "</td><td>" + Count(s.Incoming) + "</td><td>" +
         Count(s.Outgoing) + "</td><td>" + Bytes(s.BytesReceived) + "</td><td>" +
         Bytes(s.BytesSent) + "</td><td>" + Count(s.Aborted) + "</td><td>" +
         Text(IsoDate(s.FirstDay)) + "</td><td>" + Text(IsoDate(s.LastDay)) + "</td></tr>\n";
}

// The system's name, location and sysop under its address.
Html System(const Nodelist* book, const FtnAddress& address) {
  // Without a nodelist, or without an entry for the address, the row shows the address alone.
  if (book == nullptr) return Html();
  const std::optional<NodelistEntry> entry = book->Find(address);
  if (!entry) return Html();
  Html texts;
  for (const std::string* text : {&entry->name, &entry->location, &entry->sysop}) {
    // Empty fields are skipped and the dot goes only between texts, so a name and a sysop without
    // a location read "Node · Ivan Petrov".
    if (text->empty()) continue;
    if (!texts.Empty()) texts += Markup(" \xC2\xB7 ");
    texts += Text(Cp866ToUtf8(*text));
  }
  // No empty span is written when all three fields are empty.
  return texts.Empty() ? texts : "<span class=\"sys\">" + texts + "</span>";
}

// What the stations of `rest` add up to, as one row.
StationTotals Summed(std::span<const StationTotals> rest) {
  // `rest` must not be empty. Starting from a copy of its first station gives the day comparisons
  // real dates to start from; the copied address means nothing in the sum, and the caller writes
  // its own heading.
  StationTotals sum = rest.front();
  for (const StationTotals& s : rest.subspan(1)) {
    sum.Incoming += s.Incoming;
    sum.Outgoing += s.Outgoing;
    sum.BytesReceived += s.BytesReceived;
    sum.BytesSent += s.BytesSent;
    sum.Aborted += s.Aborted;
    if (DayKey(s.FirstDay) < DayKey(sum.FirstDay)) sum.FirstDay = s.FirstDay;
    if (DayKey(s.LastDay) > DayKey(sum.LastDay)) sum.LastDay = s.LastDay;
  }
  return sum;
}

}  // namespace

Html StationsCard(const StationsCardInput& input) {
  const Html heading = Markup("Stations");
  // A copy, because the input is const and the sort below reorders the stations.
  std::vector<StationTotals> stations;
  const StationTotals* never = nullptr;
  for (const StationTotals& s : input.Stations) {
    if (s.Address.Connected()) {
      stations.push_back(s);
    } else {
      // Points into the input and not into `stations`, so neither push_back nor the sort can
      // invalidate it.
      never = &s;
    }
  }
  if (stations.empty() && never == nullptr) {
    return Card("stations", heading,
                Markup("<p class=\"when\">No archived session names a station.</p>\n"));
  }
  // The busiest first; of equal traffic the more sessions, then the lower
  // address, so the page is the same on every run.
  std::stable_sort(stations.begin(), stations.end(),
                   [](const StationTotals& a, const StationTotals& b) {
                     // The address is not compared here: stable_sort leaves equal stations in the
                     // order of the input, so the input has to come sorted by address.
                     if (a.Traffic() != b.Traffic()) return a.Traffic() > b.Traffic();
                     return a.Sessions() > b.Sessions();
                   });
  const size_t shown = std::min(stations.size(), kStationsWithBars);
  const std::string days = input.Days == 1
                               ? "the one archived day, " + IsoDate(input.First)
                               : "the " + GroupDigits(input.Days) + " archived days from " +
                                     IsoDate(input.First) + " to " + IsoDate(input.Last);
  std::string about = "The sessions of " + days + ": ";
  if (shown < stations.size()) {
    about += "the " + std::to_string(shown) + " stations with the most traffic of the " +
             Grouped(stations.size()) + " of those days, the others summed";
  } else {
    about += stations.size() == 1 ? std::string("the one station")
                                  : "all " + Grouped(stations.size()) + " stations";
    about += ", by traffic";
  }
  about += ". A bar is a station's traffic, received and sent, beside the busiest one's.";

  Html table = "<p class=\"when\">" + Text(about) +
               "</p>\n<div class=\"across\">\n<table class=\"stations\">\n<thead><tr>"
               "<th scope=\"col\">Station</th><th scope=\"col\" class=\"left traffic\">Traffic</th>"
               "<th scope=\"col\">In</th><th scope=\"col\">Out</th>"
               "<th scope=\"col\">Received</th><th scope=\"col\">Sent</th>"
               "<th scope=\"col\">Aborted</th><th scope=\"col\">First seen</th>"
               "<th scope=\"col\">Last seen</th>"
               "</tr></thead>\n<tbody>\n";
  // After the sort the first station has the most traffic. The check keeps front() off an empty
  // vector when only calls that never connected exist.
  const int64_t busiest = shown > 0 ? stations.front().Traffic() : 0;
  for (size_t i = 0; i < shown; ++i) {
    const StationTotals& s = stations[i];
    table += "<tr><th scope=\"row\">" + Text(s.Address.Text()) + System(input.Book, s.Address) +
             "</th>" + Cells(s, Bar(s, busiest));
  }
  // The same condition as for the text above, so "the others summed" and this row appear together.
  // It also gives Summed at least one station.
  if (shown < stations.size()) {
    const std::span<const StationTotals> rest = std::span(stations).subspan(shown);
    // No bar here, since the sum of many stations can exceed the busiest one and would run out of
    // the picture.
    table +=
        "<tr class=\"rest\"><th scope=\"row\">" +
        Text(Grouped(rest.size()) + (rest.size() == 1 ? " other station" : " other stations")) +
        "</th>" + Cells(Summed(rest), Html());
  }
  // Kept out of the sort and of the station counts, and placed last whatever its traffic.
  if (never != nullptr) {
    table += "<tr class=\"rest\"><th scope=\"row\">Calls that never connected</th>" +
             Cells(*never, Html());
  }
  // Closes the body, the table and the scrolling div opened with the header.
  return WideCard("stations", heading, table + "</tbody>\n</table>\n</div>\n");
}

}  // namespace qv
