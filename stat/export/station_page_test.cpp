/*
 * Checks the station's page by searching its HTML for exact fragments, so a change of markup,
 * spacing or wording in the page has to be matched here. The rendering tests feed a PageHistory by
 * hand through Day and Problem and hand RenderStationPage a pointer to it, so the history has to
 * outlive the call. The writing tests put archive text made by Block and Record into a fake file
 * system and follow it from the read to the written page. The rest cover the grouping of days and
 * the joining of the watched list with notify.log.
 */
#include "stat/export/station_page.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/ftn_address_test_support.h"
#include "common/ini.h"
#include "platform/fake_platform.h"
#include "stat/bands/notify_file.h"

namespace qv {
namespace {

// Makes the n-th test day, counted from 0 at 1 January 2020. A month gets 28 days, so every date
// exists and a larger n is a later date: 27 is 28 January, 28 is 1 February and 336 is 1 January
// 2021.
ArchivedDay Day(int n, int64_t received = 100, double load = 10) {
  ArchivedDay d;
  const int month = n / 28 % 12 + 1;
  d.Day.Year = static_cast<uint16_t>(2020 + n / 336);
  d.Day.Month = static_cast<uint16_t>(month);
  d.Day.Day = static_cast<uint16_t>(n % 28 + 1);
  d.Day.DayOfWeek = DayOfWeekOf(d.Day.Year, month, d.Day.Day);
  d.BytesReceived = received;
  d.BytesSent = 1;
  d.Incoming = 2;
  d.Outgoing = 1;
  d.Sessions = 3;
  d.AbsoluteStationLoad = load;
  return d;
}

// Tries both sides of the limit of 128 bars. The expected group length grows by doubling: 129 days
// take length 2, which is 64 full groups and one of a single day. 365 days take 4 and not 3,
// though 122 groups of 3 would fit as well.
TEST(PageHistory, GroupsTheDaysSoThatAtMostSoManyBarsAreDrawn) {
  const struct {
    int days;
    size_t groups;
    int64_t per_group;
  } cases[] = {{1, 1, 1}, {128, 128, 1}, {129, 65, 2}, {365, 92, 4}, {10000, 79, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days");
    PageHistory h(nullptr);
    // The bytes received equal n, so a day that is lost, counted twice or out of order shows in
    // the checks below.
    for (int n = 0; n < c.days; ++n) h.Day(Day(n, n));
    ASSERT_EQ(h.Groups.size(), c.groups);
    EXPECT_EQ(h.DaysPerGroup, c.per_group);
    int64_t days = 0;
    int64_t received = 0;
    for (const PageHistory::Group& g : h.Groups) {
      days += g.Days;
      received += g.Received;
      EXPECT_LE(g.Days, c.per_group);
    }
    EXPECT_EQ(days, c.days);  // every day in one group, the last one maybe short
    // The sum of 0 to days - 1, for instance 8256 for 129 days.
    EXPECT_EQ(received, int64_t{c.days} * (c.days - 1) / 2);
    EXPECT_EQ(h.Groups.front().First.Day, 1);
    EXPECT_EQ(h.Groups.back().Last.Day, Day(c.days - 1).Day.Day);
    // An archive shorter than a week gives the days it has.
    ASSERT_EQ(h.Week.size(), std::min<size_t>(7, static_cast<size_t>(c.days)));
    EXPECT_EQ(h.Week.back().BytesReceived, c.days - 1);
    EXPECT_EQ(h.Totals.Latest->BytesReceived, c.days - 1);
  }
}

// Counts the places where `what` starts, overlapping ones included, since the search resumes one
// character after each hit. The number comes back as text, so callers compare it with "1" and not
// 1.
std::string Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return std::to_string(n);
}

TEST(RenderStationPage, ChartsWithTheirTablesAndTheStationsTexts) {
  PageHistory h(nullptr);
  for (int n = 0; n < 3; ++n) h.Day(Day(n));
  StationPage page;
  page.StationName = "<\x91\xe2\xa0\xad\xe6\xa8\xef> & Co";  // "Станция" in code page 866
  page.Address = "2:5020/9999";
  page.Sysop = "Ivan Petrov";
  page.ArchiveName = "archive.log";
  // One row of each kind: silent with no sessions, and heard with 1 + 2 = 3 sessions. An empty
  // date stands for a station that is not silent.
  page.Watched = {{AddressOf("2:5020/100.0"), "20/12/2026", 0, 0},
                  {AddressOf("2:463/68.0"), "", 1, 2}};
  page.History = &h;
  // Index 20 is the half hour from 10:00 and the values are seconds, so 1800 of 1800 gives the
  // 100.0 % looked for below and 900 gives 50.0 %.
  page.BusyGraph[20] = 1800;
  page.BusyGraph[21] = 900;
  const std::string html = RenderStationPage(page).Str();

  // With position 0, rfind can match only at the very start, so nothing may stand before the
  // doctype, not even a byte order mark.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("prefers-color-scheme:dark"), std::string::npos);
  EXPECT_NE(
      html.find("<h1>&lt;\xd0\xa1\xd1\x82\xd0\xb0\xd0\xbd\xd1\x86\xd0\xb8\xd1\x8f&gt; &amp; Co"
                "</h1>"),
      std::string::npos);
  for (const char* id : {"busy", "week", "traffic", "sessions", "load"}) {
    SCOPED_TRACE(id);
    const std::string svg = "<svg class=\"chart\" id=\"" + std::string(id) + "\"";
    EXPECT_EQ(Count(html, svg), "1");
    EXPECT_NE(html.find("<title id=\"" + std::string(id) + "-title\">"), std::string::npos);
    // Each chart is followed by its table before the next card.
    const size_t chart = html.find(svg);
    // A missing table gives npos, the largest size_t, so the comparison below fails then too.
    const size_t table = html.find("<table>", chart);
    EXPECT_LT(table, html.find("</section>", chart));
  }
  // As many folds as the loop above has charts.
  EXPECT_EQ(Count(html, "<details>"), "5");
  EXPECT_EQ(Count(html, "<script"), "0");
  // This also rules out an xmlns attribute on the charts, which SVG inside HTML does not need.
  EXPECT_EQ(Count(html, "http"), "0");  // nothing to fetch from elsewhere
  EXPECT_NE(html.find("<tr><th scope=\"row\">10:00</th><td>100.0\xC2\xA0%</td></tr>"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><th scope=\"row\">10:30</th><td>50.0\xC2\xA0%</td></tr>"),
            std::string::npos);
  EXPECT_NE(html.find("2:5020/100.0</th><td>none</td><td><span class=\"silent\">silent since 20 "
                      "Dec 2026</span>"),
            std::string::npos);
  EXPECT_NE(html.find("2:463/68.0</th><td>3 (in 1, out 2)</td><td><span class=\"heard\">heard"),
            std::string::npos);
}

// Every text the page takes from the settings, the archive or notify.log
// reaches it escaped, wherever it is shown. (A watched station's address is
// an FtnAddress, digits only.)
TEST(RenderStationPage, NoTextFromOutsideBecomesMarkup) {
  PageHistory h(nullptr);
  h.Day(Day(0));
  StationPage page;
  page.StationName = "<i1>";
  page.Address = "<i2>";
  page.Sysop = "<i3>";
  page.ArchiveName = "<i4>";
  // Neither text is a D/M/YYYY date, so the page shows both as they stand. The second one tries
  // the two quotes, which could end an attribute's value.
  page.Watched = {{AddressOf("2:5020/5.0"), "<i6>", 0, 0},
                  {AddressOf("2:5020/7.0"), "\"i7'", 0, 0}};
  page.History = &h;
  const std::string html = RenderStationPage(page).Str();
  for (const char* text : {"i1", "i2", "i3", "i4", "i6"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(html.find("<" + std::string(text) + ">"), std::string::npos);
    // Without this check the one above would also pass for a text that the page leaves out.
    EXPECT_NE(html.find("&lt;" + std::string(text) + "&gt;"), std::string::npos);
  }
  EXPECT_NE(html.find("silent since &quot;i7&#39;</span>"), std::string::npos);
  // The charts' titles carry an id, so the bare tag matches the document's own title only.
  EXPECT_EQ(Count(html, "<title>&lt;i1&gt;"), "1");
}

TEST(RenderStationPage, WithANodelistTheWatchedStationsAreNamed) {
  PageHistory h(nullptr);
  h.Day(Day(0));
  StationPage page;
  page.History = &h;
  page.Watched = {{AddressOf("2:5020/5.0"), "", 0, 0}, {AddressOf("2:5020/6.0"), "", 0, 0}};
  const std::string bare = RenderStationPage(page).Str();
  EXPECT_EQ(bare.find("<th scope=\"col\">Name</th>"), std::string::npos);

  // The texts are code page 866 and escaped as every other text of the page.
  const Nodelist list = Nodelist::Read(
      ";A list\r\nZone,2,Z,Z,Z,0,300,\r\nHost,5020,Net,M,H,0,300,\r\n"
      ",5,<b>_Node,\x8c\xae\xe1\xaa\xa2\xa0,Ivan_Petrov,0,300,\r\n");
  // Only 2:5020/5 has an entry in this list. The underscores in its fields come out as spaces.
  page.Book = &list;
  const std::string html = RenderStationPage(page).Str();
  EXPECT_NE(html.find("<th scope=\"col\">Status</th><th scope=\"col\">Name</th>"
                      "<th scope=\"col\">Location</th><th scope=\"col\">Sysop</th></tr>"),
            std::string::npos);
  EXPECT_NE(html.find("</td><td>&lt;b&gt; Node</td><td>\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2"
                      "\xd0\xb0</td><td>Ivan Petrov</td></tr>"),
            std::string::npos);
  // A station without an entry still gets its three cells, empty, so that its row stays as wide as
  // the header.
  EXPECT_NE(html.find("</td><td></td><td></td><td></td></tr>"), std::string::npos)
      << "2:5020/6 is not in the list";
}

TEST(RenderStationPage, TheArchiveCardCountsTheStretchesLeftOut) {
  for (const int left_out : {1, 2}) {
    PageHistory h(nullptr);
    h.Day(Day(0));
    // The history was made with an empty sink, and calling an empty std::function throws, so
    // Problem has to count the stretch without passing it on.
    for (int n = 0; n < left_out; ++n) h.Problem(n + 1, "a line that does not read");
    StationPage page;
    page.History = &h;
    const std::string html = RenderStationPage(page).Str();
    EXPECT_NE(
        html.find(left_out == 1 ? "1 stretch that does not read" : "2 stretches that do not read"),
        std::string::npos)
        << left_out;
  }
}

TEST(RenderStationPage, AnArchiveWithoutADaySaysSo) {
  // With no day fed in, the page has to do without a latest day and still be complete up to its
  // closing tag.
  PageHistory h(nullptr);
  StationPage page;
  page.History = &h;
  const std::string html = RenderStationPage(page).Str();
  EXPECT_NE(html.find("The archive holds no whole day block yet"), std::string::npos);
  EXPECT_EQ(Count(html, "<svg"), "0");
  EXPECT_NE(html.find("</html>\n"), std::string::npos);
}

TEST(ReadWatchedStations, TheSettingsListWithTheSilentDaysOfNotifyLog) {
  FakePlatform fake;
  FakeFileSystem& files = fake.files;
  files.Put("Quorvik.ini",
            "Station_Name: X\r\n%Notify list\r\n2:5020/100\r\n2:5020/200.1\r\n%End notify\r\n"
            "2:1/1\r\n");
  const std::vector<FtnAddress> list = ReadNotifyList(IniFile::Load(fake.platform, "Quorvik.ini"));
  // There is no notify.log yet, and the list comes back whole all the same. 2:1/1 stands after the
  // end of the section and so is not watched.
  EXPECT_EQ(ReadWatchedStations(fake.platform, list).size(), 2u);

  NotifyFileImage image;
  // This station is not watched, and its date must not reach the first watched one just because
  // both are at index 0.
  image.SetAddress(0, "2:5020/999.0");
  image.SetSinceDate(0, "1/12/2026");
  // Entry 7 belongs to the second station of the list: entries are matched by address and not by
  // position.
  image.SetAddress(7, "2:5020/200.1");
  image.SetSinceDate(7, "20/12/2026");
  files.Put(kNotifyFileName, std::string(image.Bytes.data(), image.Bytes.size()));
  const std::vector<WatchedStation> watched = ReadWatchedStations(fake.platform, list);
  ASSERT_EQ(watched.size(), 2u);
  EXPECT_EQ(watched[0].Address.Text(), "2:5020/100.0");
  EXPECT_EQ(watched[0].SilentSince, "");
  EXPECT_EQ(watched[1].Address.Text(), "2:5020/200.1");
  EXPECT_EQ(watched[1].SilentSince, "20/12/2026");

  // A short file keeps its whole entries only: the eighth is cut off here.
  files.Put(kNotifyFileName, std::string(image.Bytes.data(), 7 * kNotifyEntrySize + 100));
  EXPECT_EQ(ReadWatchedStations(fake.platform, list)[1].SilentSince, "");
  // Exactly eight entries: the last one is whole again and counts.
  files.Put(kNotifyFileName, std::string(image.Bytes.data(), 8 * kNotifyEntrySize));
  EXPECT_EQ(ReadWatchedStations(fake.platform, list)[1].SilentSince, "20/12/2026");
}

// One day's block of the archive: the heading, the given records, then the analysis with figures
// that are the same for every date. The date is D/M/YYYY without leading zeros.
std::string Block(const std::string& date, const std::vector<std::string>& records) {
  std::string text = "= Sessions archive_v3 : " + date + "\r\n";
  for (const std::string& r : records) text += r;
  return text + "= Analyze archive : " + date + "\r\n2\r\n1.00\r\n2.00\r\n3.00\r\n4\r\n5\r\n6\r\n";
}

// One session's lines. Each session has 10 bytes received and 20 sent, which the expected sums
// below rest on; `start` and `duration` are H:MM:SS.
std::string Record(const std::string& address, const std::string& start,
                   const std::string& duration, bool outgoing) {
  return address + "\r\nTCP\r\n10\r\n20\r\n" + start + "\r\n" + duration + "\r\n" +
         (outgoing ? "TRUE" : "FALSE") + "\r\nFALSE\r\n";
}

// The busy graph is the latest day's: each session's time from the half
// hour it started in, the excess run on into the next half hours; a session
// of the evening before, which the latest block takes in, is of that evening.
TEST(WriteStationPage, TheLatestDaysBusyHalfHoursAndWatchedStations) {
  FakeFileSystem files;
  files.Put("archive.log",
            Block("1/3/2026", {Record("2:5020/100.0", "00:10:00", "5:00:00", true)}) +
                Block("2/3/2026", {Record("2:5020/7.0", "21:00:00", "0:30:00", true),
                                   Record("2:5020/100.0", "10:10:00", "1:10:00", true),
                                   Record("2:5020/1.0", "10:40:00", "0:15:00", false),
                                   Record("2:5020/100.0", "23:50:00", "1:00:00", false)}));
  // History and BusyGraph stay unset, since WriteStationPage fills them from the archive. The page
  // is passed by value, so this one can be used again for the second write.
  StationPage page;
  page.ArchiveName = "archive.log";
  page.Watched = {{AddressOf("2:5020/100.0"), "", 0, 0}};
  WriteStationPage(files, page, "www/index.html", nullptr);

  const std::string html = files.Get("www/index.html");
  const auto busy = [&](const char* half_hour, const char* percent) {
    return html.find("<tr><th scope=\"row\">" + std::string(half_hour) + "</th><td>" + percent +
                     "\xC2\xA0%</td></tr>") != std::string::npos;
  };
  EXPECT_TRUE(busy("00:00", "0.0"));    // the first day is not the latest
  // In minutes: 10:00 keeps 30 of its 70 and passes on 40; 10:30 then has 40 + 15 = 55, keeps 30
  // and passes on 25; 25 of 30 is 83.3 %.
  EXPECT_TRUE(busy("10:00", "100.0"));  // 70 minutes from 10:10
  EXPECT_TRUE(busy("10:30", "100.0"));  // 40 run over, 15 of its own
  EXPECT_TRUE(busy("11:00", "83.3"));   // 25 run over
  EXPECT_TRUE(busy("11:30", "0.0"));
  // The hour alone cannot tell the evening before from the day's own, as 21:00 and 23:50 both lie
  // after the starting hour 20. The 21:00 session leads its block, while 23:50 follows the
  // morning's sessions and counts for 2 March.
  EXPECT_TRUE(busy("21:00", "0.0"));    // the evening before
  EXPECT_TRUE(busy("23:30", "100.0"));  // what runs past midnight is dropped
  // The call at 10:10 and the one at 23:50; the call in the block of 1 March is not the latest
  // day's.
  EXPECT_NE(html.find("2:5020/100.0</th><td>2 (in 1, out 1)</td>"), std::string::npos);
  EXPECT_EQ(files.Files().size(), 2u);  // no temporary file is left

  // A page that cannot be written leaves the old one.
  files.FailOn("rename", 1, EACCES);
  // A different archive would give a different page, so the comparison at the end shows that the
  // old file was really kept.
  files.Put("archive.log", Block("3/3/2026", {}));
  EXPECT_THROW(WriteStationPage(files, page, "www/index.html", nullptr), IoFailure);
  EXPECT_EQ(files.Get("www/index.html"), html);
}

// The stations card is of the whole archive, read with the days: a session
// of the evening before carries its own day as first seen.
TEST(WriteStationPage, TheStationsOfTheWholeArchive) {
  FakeFileSystem files;
  files.Put("archive.log",
            Block("1/3/2026", {Record("2:5020/100.0", "10:00:00", "0:05:00", true)}) +
                Block("3/3/2026", {Record("2:5020/7.0", "21:00:00", "0:30:00", true),
                                   Record("2:5020/100.0", "10:10:00", "1:10:00", false)}));
  StationPage page;
  page.ArchiveName = "archive.log";
  page.WorkStartHour = 20;
  WriteStationPage(files, page, "index.html", nullptr);
  const std::string html = files.Get("index.html");
  // The days counted are the blocks, 2 here, and not the three calendar days they span.
  EXPECT_NE(html.find("The sessions of the 2 archived days from 2026-03-01 to 2026-03-03"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><th scope=\"row\">2:5020/100.0</th>"), std::string::npos);
  // One call in and one out, from both blocks: 2 x 10 bytes received and 2 x 20 sent.
  EXPECT_NE(html.find("<td>1</td><td>1</td><td>20\xC2\xA0"
                      "B</td><td>40\xC2\xA0"
                      "B</td><td>0</td>"
                      "<td>2026-03-01</td><td>2026-03-03</td></tr>"),
            std::string::npos)
      << html;
  // The 21:00 session stands in the block of 3 March but started after hour 20, so both of its
  // dates are 2 March, a day that has no block of its own.
  EXPECT_NE(html.find("<td>0</td><td>1</td><td>10\xC2\xA0"
                      "B</td><td>20\xC2\xA0"
                      "B</td><td>0</td>"
                      "<td>2026-03-02</td><td>2026-03-02</td></tr>"),
            std::string::npos);
}

// The hours of the week are the sessions of the range's working days, each
// on the calendar day and in the hour it started: the evening before the
// first day of the range is in, the day before it is not.
TEST(WriteStationPage, TheHoursOfTheWeekOfTheRange) {
  FakeFileSystem files;
  files.Put("archive.log",
            Block("1/3/2026", {Record("2:5020/1.0", "00:10:00", "0:01:00", true)}) +  // a Sunday
                Block("2/3/2026", {Record("2:5020/7.0", "21:00:00", "0:30:00", true),
                                   Record("2:5020/1.0", "10:40:00", "0:15:00", false),
                                   Record("2:5020/2.0", "10:50:00", "0:15:00", false)}));
  StationPage page;
  page.ArchiveName = "archive.log";
  page.WorkStartHour = 20;
  // Only the start is set, so the range is open at its end and takes in the block of 2 March, a
  // Monday.
  page.Range.From = ParseIsoDate("2026-03-02");
  WriteStationPage(files, page, "index.html", nullptr);
  const std::string html = files.Get("index.html");
  const size_t sessions = html.find("<section class=\"card\" aria-labelledby=\"hour-sessions-h\">");
  const size_t traffic = html.find("<section class=\"card\" aria-labelledby=\"hour-traffic-h\">");
  ASSERT_NE(sessions, std::string::npos);
  ASSERT_NE(traffic, std::string::npos);
  // Both cards have rows with the same headings, so the sessions card is cut out to keep a match
  // from coming from the traffic card.
  const std::string map = html.substr(sessions, traffic - sessions);
  EXPECT_NE(map.find("<p class=\"when small\">The archived working day 2 Mar 2026</p>"),
            std::string::npos);
  EXPECT_NE(map.find("<svg class=\"chart heat\" id=\"hour-sessions\""), std::string::npos);
  // Six of a row's seven weekday cells. The columns run from Monday to Sunday, so a figure before
  // these zeros is Monday's and one after them is Sunday's.
  const std::string zeros = "<td>0</td><td>0</td><td>0</td><td>0</td><td>0</td><td>0</td>";
  EXPECT_NE(map.find("<tr><th scope=\"row\">00:00</th>" + zeros + "<td>0</td></tr>"),
            std::string::npos);  // the Sunday of the day before the range
  EXPECT_NE(map.find("<tr><th scope=\"row\">10:00</th><td>2</td>" + zeros + "</tr>"),
            std::string::npos);  // Monday
  EXPECT_NE(map.find("<tr><th scope=\"row\">21:00</th>" + zeros + "<td>1</td></tr>"),
            std::string::npos);  // the Sunday evening before the Monday
  // The search starts at the traffic card. Monday's two sessions have 10 + 20 bytes each, together
  // 60, so this map adds both directions.
  EXPECT_NE(html.find("<tr><th scope=\"row\">10:00</th><td>60\xC2\xA0"
                      "B</td>",
                      traffic),
            std::string::npos);
}

// Covers the four shapes of a range: open at the end, open at the start, closed, and open at both
// ends.
TEST(RenderStationPage, HoursOfARangeWithoutArchivedDaysSaySo) {
  PageHistory h(nullptr);
  h.Day(Day(0));
  const struct {
    DateRange range;
    const char* says;
  } cases[] = {
      {{ParseIsoDate("2027-01-01"), std::nullopt},
       "No archived working day lies from 1 Jan 2027 on."},
      {{std::nullopt, ParseIsoDate("2019-01-01")},
       "No archived working day lies up to 1 Jan 2019."},
      {{ParseIsoDate("2019-01-01"), ParseIsoDate("2019-01-02")},
       "No archived working day lies from 1 Jan 2019 to 2 Jan 2019."},
      {{}, "No archived working day lies in the archive."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // The grid is given no sessions. The last case therefore says that no day lies in the archive
    // although the history holds one: the wording follows the grid and not the history.
    const HourGrid grid(c.range);
    StationPage page;
    page.History = &h;
    page.Hours = &grid;
    const std::string html = RenderStationPage(page).Str();
    // Twice, as the sessions card and the traffic card each say it, and each still draws its map.
    EXPECT_EQ(Count(html, std::string("<p class=\"when small\">") + c.says + "</p>"), "2");
    EXPECT_EQ(Count(html, "<svg class=\"chart heat\""), "2");
  }
}

}  // namespace
}  // namespace qv
