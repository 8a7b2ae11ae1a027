/*
 * Checks how an archive of daily session blocks becomes linked HTML pages: a page a day, a page a
 * month and an index. The first half calls the steps one by one on days made in memory: gathering
 * and sorting them, grouping them into months, naming the pages and rendering each kind. The
 * second half writes archive text into a fake file system, runs the whole writer over it and
 * compares the folder's contents. The cases share no state but the constant station; the helpers
 * build input or search text.
 */
#include "stat/export/day_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// The figures follow from `sessions` so that expected values can be worked out: the default 3
// gives 2 incoming, 1 outgoing and 3000 bytes received. The result of the date's parsing is
// dereferenced unchecked, so `date` must be a valid day/month/year.
ArchivedDay Day(const char* date, int64_t line = 1, int64_t sessions = 3) {
  ArchivedDay d;
  d.Day = *ParseArchiveDate(date);
  d.Line = line;
  d.Sessions = sessions;
  d.Incoming = sessions - 1;
  d.Outgoing = 1;
  d.BytesReceived = 1000 * sessions;
  d.BytesSent = 10;
  d.AbsoluteStationLoad = 2.5;
  return d;
}

// The search resumes one character after each match, so overlapping matches would count too.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool Has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

TEST(ArchivedDays, EachDayOnceInTheCalendarsOrderTheLaterBlockWinning) {
  std::vector<std::string> told;
  ArchivedDays read([&](int64_t line, std::string_view what) {
    told.push_back(std::to_string(line) + ": " + std::string(what));
  });
  // A clock set back wrote 30/11 after 1/12; 2/12 was archived twice.
  for (const ArchivedDay& d : {Day("1/12/2026", 1), Day("30/11/2026", 20), Day("2/12/2026", 40, 3),
                               Day("2/12/2026", 60, 5), Day("1/1/2027", 80)}) {
    read.Day(d);
  }
  read.Problem(99, "not a block");  // named by the station page's read, not here
  const std::vector<ArchivedDay> days = read.Sorted();
  std::vector<std::string> dates;
  for (const ArchivedDay& d : days) dates.push_back(DateText(d.Day));
  EXPECT_EQ(dates, (std::vector<std::string>{"30/11/2026", "1/12/2026", "2/12/2026", "1/1/2027"}));
  EXPECT_EQ(days[2].Sessions, 5);
  // One message in all: a date out of order is not reported, and the problem passed in above does
  // not reach this sink.
  EXPECT_EQ(told, (std::vector<std::string>{
                      "60: the day block of 2/12/2026 comes again: the day's page shows this "
                      "one, not the one of line 40"}));
  // A month is its year, its number, the index of its first day in `days` and its count of days:
  // December 2026 starts at index 1 and has 2. The grouping relies on the days being sorted.
  EXPECT_EQ(MonthsOf(days),
            (std::vector<ArchivedMonth>{{2026, 11, 0, 1}, {2026, 12, 1, 2}, {2027, 1, 3, 1}}));
}

TEST(DayPageNames, TheShapesOfTheSetsNames) {
  EXPECT_EQ(DayPageName(*ParseArchiveDate("2/1/2027")), "2027-01-02.html");
  EXPECT_EQ(MonthPageName(2027, 1), "2027-01.html");
  for (const char* ours : {"2027-01-02.html", "2027-01.html"})
    EXPECT_TRUE(IsDayOrMonthPageName(ours));
  // Each name breaks the shape in one way: a short ending, a month of one digit, a letter among
  // the digits, a folder before the name, a wrong separator, something after the ending.
  for (const char* other : {"index.html", "2027-01-02.htm", "2027-1-02.html", "2027-01-0x.html",
                            "../01-02.html", "2027_01.html", "2027-01-02.html.$$$", ""}) {
    EXPECT_FALSE(IsDayOrMonthPageName(other)) << other;
  }
}

// The name holds seven Cyrillic letters of one byte each between characters that HTML must escape;
// the pages are UTF-8, where the same letters take fourteen bytes. The quotes in the sysop's name
// check escaping as well.
const PageStation kStation{"<\x91\xe2\xa0\xad\xe6\xa8\xef> & Co", "2:5020/9999", "Ivan \"I\""};

TEST(RenderDayPage, TheDaysFiguresAndItsWayToTheOtherPages) {
  const ArchivedDay before = Day("30/11/2026");
  const ArchivedDay day = Day("1/12/2026", 1, 12);
  // 2/12 is left out on purpose: the neighbours are the nearest archived days, not the nearest
  // calendar days.
  const ArchivedDay after = Day("3/12/2026");
  const std::string html = RenderDayPage(kStation, day, &before, &after).Str();
  EXPECT_TRUE(Has(html,
                  "<title>&lt;\xd0\xa1\xd1\x82\xd0\xb0\xd0\xbd\xd1\x86\xd0\xb8\xd1\x8f&gt; "
                  "&amp; Co \xE2\x80\x94 1 Dec 2026</title>"));
  EXPECT_TRUE(Has(html, "sysop Ivan &quot;I&quot;"));
  EXPECT_TRUE(Has(html, "<a rel=\"prev\" href=\"2026-11-30.html\">\xE2\x86\x90 30 Nov 2026</a>"));
  EXPECT_TRUE(Has(html, "<a rel=\"next\" href=\"2026-12-03.html\">3 Dec 2026 \xE2\x86\x92</a>"));
  EXPECT_TRUE(Has(html, "<a href=\"2026-12.html\">December 2026</a>"));
  EXPECT_TRUE(Has(html, "<a href=\"index.html\">"));
  EXPECT_TRUE(Has(html, "<tr><th scope=\"row\">Sessions</th><td>12</td></tr>"));
  EXPECT_TRUE(Has(html, "<caption class=\"left when\">Tuesday, 1 December 2026</caption>"));
  EXPECT_EQ(Count(html, "<script"), 0u);
  // The page must load nothing from and link to nothing on another host.
  EXPECT_EQ(Count(html, "http"), 0u);
  // The previous day, the next day, the month and the index.
  EXPECT_EQ(Count(html, "<a "), 4u);

  // The archive's first and last day lead no further.
  const std::string only = RenderDayPage(kStation, day, nullptr, nullptr).Str();
  EXPECT_EQ(Count(only, "rel=\""), 0u);
  // Without neighbours just the links to the month and the index remain.
  EXPECT_EQ(Count(only, "<a "), 2u);
}

TEST(RenderMonthPage, ItsDaysWithTheirMainFiguresAndTheMonthsSums) {
  const std::vector<ArchivedDay> days = {Day("30/11/2026"), Day("1/12/2026", 1, 2),
                                         Day("3/12/2026", 1, 4), Day("1/1/2027")};
  const std::vector<ArchivedMonth> months = MonthsOf(days);
  // All the days are passed, and the last argument is an index into `months`: entry 1 is December,
  // whose first index and count select days 1 and 2.
  const std::string html = RenderMonthPage(kStation, days, months, 1).Str();
  EXPECT_TRUE(Has(html, "<strong>December 2026</strong>: 2 archived days"));
  EXPECT_TRUE(Has(html, "<a rel=\"prev\" href=\"2026-11.html\">\xE2\x86\x90 November 2026</a>"));
  EXPECT_TRUE(Has(html, "<a rel=\"next\" href=\"2027-01.html\">January 2027 \xE2\x86\x92</a>"));
  EXPECT_TRUE(Has(html,
                  "<tr><th scope=\"row\"><a href=\"2026-12-01.html\">Tue 1</a></th><td>2</td>"
                  "<td>1</td><td>1</td><td>0</td><td>0</td><td>2.00\xC2\xA0kB</td>"));
  EXPECT_TRUE(Has(html, "<a href=\"2026-12-03.html\">Thu 3</a>"));
  EXPECT_FALSE(Has(html, "2026-11-30.html"));
  // The sums of 2 and 4 sessions: 1 + 3 incoming, 1 + 1 outgoing, 2000 + 4000 bytes received as
  // 6.00 kB (a kB is 1000 bytes) and 10 + 10 sent. The empty cell is a column that gets no sum.
  // The literal is split before the last B because B is a hexadecimal digit and would be taken
  // into the escape \xA0.
  EXPECT_TRUE(Has(html,
                  "<tfoot><tr><th scope=\"row\">The month</th><td>6</td><td>4</td><td>2</td>"
                  "<td>0</td><td></td><td>6.00\xC2\xA0kB</td><td>20\xC2\xA0"
                  "B</td>"));
  const std::string first = RenderMonthPage(kStation, days, months, 0).Str();
  // The closing tag is part of the match, so a plural "days" would fail.
  EXPECT_TRUE(Has(first, "1 archived day</p>"));
  EXPECT_EQ(Count(first, "rel=\"prev\""), 0u);
  EXPECT_EQ(Count(first, "rel=\"next\""), 1u);
}

TEST(DayPagesCard, TheLatestDayAndEveryMonthByYearTheNewestFirst) {
  const std::vector<ArchivedDay> days = {Day("30/11/2026"), Day("1/12/2026"), Day("1/2/2027")};
  const std::string html = DayPagesCard(MonthsOf(days), days.back().Day).Str();
  EXPECT_TRUE(Has(html, "<a href=\"2027-02-01.html\">Monday, 1 February 2027</a>"));
  const size_t year_2027 = html.find("<th scope=\"row\">2027</th>");
  const size_t year_2026 = html.find("<th scope=\"row\">2026</th>");
  // If 2026 were missing, its position would be npos, the largest value, and the comparison below
  // would pass for nothing. A missing 2027 needs no such check, as it makes the comparison fail.
  ASSERT_NE(year_2026, std::string::npos);
  EXPECT_LT(year_2027, year_2026);
  // Only the years run backwards; within a year the months stay in calendar order.
  EXPECT_TRUE(Has(html,
                  "<td class=\"left\"><a href=\"2026-11.html\">Nov</a> "
                  "<a href=\"2026-12.html\">Dec</a></td>"));
}

// One day's block as archive text: a heading, eight lines a session, a second heading and seven
// figures. Two blocks of one date differ only through `sessions`, which is how a case changes a
// day in place.
std::string Block(const std::string& date, int sessions) {
  std::string text = "= Sessions archive_v3 : " + date + "\r\n";
  for (int i = 0; i < sessions; ++i) {
    text += "2:5020/" + std::to_string(i + 1) +
            ".0\r\nTCP\r\n100\r\n20\r\n10:00:00\r\n0:01:00\r\nTRUE\r\nFALSE\r\n";
  }
  return text + "= Analyze archive : " + date + "\r\n" + std::to_string(sessions) +
         "\r\n1.00\r\n2.00\r\n3.00\r\n4\r\n5\r\n6\r\n";
}

// Strips the four characters of "www/". The writer's state file is among the results, so callers
// must allow for it.
std::map<std::string, std::string> Pages(const FakeFileSystem& files) {
  std::map<std::string, std::string> pages;
  for (const auto& [path, bytes] : files.Files()) {
    if (path.starts_with("www/")) pages[path.substr(4)] = bytes;
  }
  return pages;
}

// What a daily run's new block changes: the new day's page, the day before
// it (its "next" link), their months and the index; nothing else is
// written. A cut of the archive's head takes the old days' pages away.
TEST(WriteStationPages, ARunWritesOnlyThePagesWhoseBytesChanged) {
  const std::string start = Block("30/11/2026", 1) + Block("1/12/2026", 2) + Block("2/12/2026", 3);
  // `changed` names the pages added, rewritten or erased, and `erased` says how many of them are
  // gone. For the archive cut at its head, 6 names less 3 erased leave 3 written.
  const struct {
    const char* what;
    std::string archive;
    std::vector<std::string> changed;  // the state file aside
    int64_t erased;
    // In that case the block of 1/12 breaks off inside its first session, so 30/11 and 2/12 become
    // neighbours and both pages are rewritten for their new links.
    bool damaged = false;  // the archive has a stretch that does not read
  } cases[] = {
      {"nothing new", start, {}, 0},
      {"a day of the month",
       start + Block("3/12/2026", 1),
       {"2026-12-02.html", "2026-12-03.html", "2026-12.html", "index.html"},
       0},
      {"the first day of a month",
       start + Block("1/1/2027", 1),
       {"2026-12-02.html", "2026-12.html", "2027-01-01.html", "2027-01.html", "index.html"},
       0},
      {"a block changed in place",  // the index shows the archive's totals
       Block("30/11/2026", 1) + Block("1/12/2026", 4) + Block("2/12/2026", 3),
       {"2026-12-01.html", "2026-12.html", "index.html"},
       0},
      {"the archive cut at its head",
       Block("2/12/2026", 3),
       {"2026-11-30.html", "2026-11.html", "2026-12-01.html", "2026-12-02.html", "2026-12.html",
        "index.html"},
       3},
      // A block left out is still in the archive: its page stays as it was.
      {"a block that does not read",
       Block("30/11/2026", 1) + "= Sessions archive_v3 : 1/12/2026\r\n2:5020/1.0\r\nTCP\r\n" +
           Block("2/12/2026", 3),
       {"2026-11-30.html", "2026-12-02.html", "2026-12.html", "index.html"},
       0,
       true},
      {"the archive emptied", "", {"index.html"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem files;
    files.MakeDirectory("www");
    files.Put("days.log", start);
    StationPage page;
    page.StationName = "St";
    page.ArchiveName = "days.log";
    std::vector<std::string> told;
    // Collects over both runs, so the first run over the whole archive must report nothing either.
    const ProblemSink problems = [&](int64_t, std::string_view what) { told.emplace_back(what); };
    const PageFolderCounts first = WriteStationPages(files, page, "www", problems);
    EXPECT_EQ(first.written, 3 + 2 + 1);  // the days, the months, the index
    const auto before = Pages(files);

    files.Put("days.log", c.archive);
    const PageFolderCounts counts = WriteStationPages(files, page, "www", problems);
    const auto after = Pages(files);
    std::vector<std::string> changed;
    // Finds the pages erased or rewritten; the loop after it finds the new ones. `contains` has to
    // come first, as `at` throws on a missing name.
    for (const auto& [name, bytes] : before) {
      if (name != "Quorvik.pages" && (!after.contains(name) || after.at(name) != bytes)) {
        changed.push_back(name);
      }
    }
    for (const auto& [name, bytes] : after) {
      if (!before.contains(name)) changed.push_back(name);
    }
    // The new names were appended last. In the sorted order a day precedes its month's page,
    // "2026-12-03.html" before "2026-12.html", because '-' sorts before '.'; the lists above must
    // keep to that.
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(counts.written, static_cast<int64_t>(changed.size()) - c.erased);
    // An emptied archive erases nothing: the old pages stay and only the index is rewritten.
    EXPECT_EQ(counts.erased, c.erased);
    EXPECT_EQ(!told.empty(), c.damaged);
  }
}

// A clock set back makes the archive's last block not its latest date: the
// index's card of the days names the day the rest of the index shows.
TEST(WriteStationPages, TheIndexNamesOneLatestDay) {
  FakeFileSystem files;
  files.MakeDirectory("www");
  files.Put("days.log", Block("30/11/2026", 1) + Block("2/12/2026", 3) + Block("1/12/2026", 2));
  StationPage page;
  page.ArchiveName = "days.log";
  WriteStationPages(files, page, "www", nullptr);
  const std::string index = files.Get("www/index.html");
  EXPECT_TRUE(Has(index, "The latest archived day: <strong>Tuesday, 1 December 2026</strong>"));
  // 1/12 is the last block though 2/12 is the later date; both sentences of the index must follow
  // the last block.
  EXPECT_TRUE(Has(index, "The page of the latest day: <a href=\"2026-12-01.html\">"));
  EXPECT_TRUE(files.Has("www/2026-12-02.html"));
}

// The index is the station's page with the card of the day pages; the
// pages that it and the other pages link to are all in the folder.
TEST(WriteStationPages, EveryLinkLeadsToAPageOfTheFolder) {
  FakeFileSystem files;
  files.MakeDirectory("www");
  files.Put("days.log", Block("30/11/2026", 1) + Block("1/12/2026", 2) + Block("1/1/2027", 3));
  StationPage page;
  page.ArchiveName = "days.log";
  WriteStationPages(files, page, "www", nullptr);
  const auto pages = Pages(files);
  ASSERT_TRUE(pages.contains("index.html"));
  EXPECT_TRUE(Has(pages.at("index.html"), "<h2 id=\"days-h\">Every archived day</h2>"));
  EXPECT_TRUE(Has(pages.at("index.html"), "<h2 id=\"week-h\">"));  // the page of --html
  size_t links = 0;
  for (const auto& [name, html] : pages) {
    for (size_t at = html.find("href=\""); at != std::string::npos;
         at = html.find("href=\"", at + 1)) {
      // Skips the six characters of the attribute's opening, so the target runs up to the closing
      // quote.
      const size_t from = at + 6;
      const std::string target = html.substr(from, html.find('"', from) - from);
      // The target is compared as a bare file name, so a link to a fragment or another folder
      // would fail too.
      EXPECT_TRUE(pages.contains(target)) << name << " links " << target;
      ++links;
    }
  }
  // The days' (their month, the index, the neighbours), the months' (the
  // index, the neighbours, their days) and the index's (the latest day and
  // the three months).
  EXPECT_EQ(links, (3 + 4 + 3) + (3 + 4 + 3) + 4u);
}

}  // namespace
}  // namespace qv
