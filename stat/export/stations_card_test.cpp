/*
 * Checks the Stations card by the HTML text it yields. Numbered() builds stations whose figures
 * follow from their number, Card() renders them for the fixed days 1 to 22 December, and the tests
 * look for exact fragments or compare where two addresses stand. The cases cover the cut at twenty
 * bars, the order of ties, the escaping of nodelist texts and an empty archive.
 */
#include "stat/export/stations_card.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ftn_address_test_support.h"

namespace qv {
namespace {

Date Dec(int day) { return Date{2026, 12, static_cast<uint16_t>(day), DayOfWeekOf(2026, 12, day)}; }

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Station k (2:5020/k.0) moves 100 k bytes, 90 % of them received.
StationTotals Numbered(int k) {
  // An odd k has 2 sessions and an even one 1, and only k = 2 has an aborted one, so sums over a
  // few stations are easy to work out by hand.
  StationTotals s;
  s.Address = FtnAddress(2, 5020, k, 0);
  s.Incoming = 1;
  s.Outgoing = k % 2;
  s.BytesReceived = 90 * k;
  s.BytesSent = 10 * k;
  s.Aborted = k == 2 ? 1 : 0;
  s.FirstDay = Dec(k % 5 + 1);
  s.LastDay = Dec(20 + k % 3);
  return s;
}

Html Card(const std::vector<StationTotals>& stations, const Nodelist* book = nullptr) {
  return StationsCard({stations, book, 22, Dec(1), Dec(22)});
}

TEST(StationsCard, TheBusiestTwentyWithABarEachAndTheRestSummed) {
  std::vector<StationTotals> stations;
  for (int k = 1; k <= 23; ++k) stations.push_back(Numbered(k));
  StationTotals never;
  // This address sets the entry apart: it gets a last row of its own, no bar, and is not counted
  // among the 23.
  never.Address = FtnAddress::ConnectFailed();
  never.Incoming = 4;
  never.FailedCalls = 4;
  never.FirstDay = Dec(3);
  never.LastDay = Dec(9);
  stations.push_back(never);
  const std::string html = Card(stations).Str();

  EXPECT_NE(html.find("the 20 stations with the most traffic of the 23 of those days"),
            std::string::npos);
  EXPECT_EQ(Occurrences(html, "<svg class=\"bar\""), 20u);
  // The busiest first, its bar whole; the last with a bar is station 4.
  const size_t first = html.find("<tr><th scope=\"row\">2:5020/23.0</th>");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, html.find("<tr><th scope=\"row\">2:5020/22.0</th>"));
  // Station 23 received 2070 of its 2300 bytes, hence 90 units of 100 and 10 for the sent part.
  EXPECT_NE(html.find("<rect class=\"rx\" width=\"90.00\" height=\"10\"/><rect class=\"tx\" "
                      "x=\"90.00\" width=\"10.00\" height=\"10\"/>"),
            std::string::npos);
  EXPECT_NE(html.find("2:5020/4.0"), std::string::npos);
  EXPECT_EQ(html.find("2:5020/3.0"), std::string::npos);
  // Stations 1 to 3 in one row, then the calls that never connected.
  const std::string rest =
      "<tr class=\"rest\"><th scope=\"row\">3 other stations</th><td class=\"left\"></td>"
      "<td>3</td><td>2</td><td>540\xC2\xA0"
      "B</td><td>60\xC2\xA0"
      "B</td><td>1</td>"
      "<td>2026-12-02</td><td>2026-12-22</td></tr>\n"
      "<tr class=\"rest\"><th scope=\"row\">Calls that never connected</th><td class=\"left\">"
      "</td><td>4</td><td>0</td>";
  // The sums over k = 1, 2, 3: 1 + 0 + 1 outgoing, 90 * 6 and 10 * 6 bytes. The days are the
  // earliest first day (k = 1) and the latest last day (k = 2).
  EXPECT_NE(html.find(rest), std::string::npos) << html;
}

TEST(StationsCard, EqualTrafficGoesByTheSessionsThenTheAddress) {
  std::vector<StationTotals> stations = {Numbered(5), Numbered(6), Numbered(7)};
  stations[0].BytesReceived = stations[1].BytesReceived = stations[2].BytesReceived = 0;
  stations[0].BytesSent = stations[1].BytesSent = stations[2].BytesSent = 0;
  // Station 6 now has 1 + 5 sessions against 1 + 1 of the others, so only the address can put 5
  // before 7.
  stations[1].Outgoing = 5;
  const std::string html = Card(stations).Str();
  EXPECT_NE(html.find("all 3 stations, by traffic"), std::string::npos);
  const size_t six = html.find("2:5020/6.0");
  const size_t five = html.find("2:5020/5.0");
  EXPECT_LT(six, five);
  EXPECT_LT(five, html.find("2:5020/7.0"));
  EXPECT_EQ(Occurrences(html, "<svg"), 0u);  // no traffic, nothing to draw
}

TEST(StationsCard, TheNodelistsTextsAreEscaped) {
  // The underscore must come out as a blank, the town's six single bytes as UTF-8, and the markup
  // and quotation marks as entities.
  const Nodelist list = Nodelist::Read(
      ";A list\r\nZone,2,Z,Z,Z,0,300,\r\nHost,5020,Net,M,H,0,300,\r\n"
      ",5,<b>&_Node,\x8c\xae\xe1\xaa\xa2\xa0,\"Ivan\",0,300,\r\n");
  const std::string html = Card({Numbered(5)}, &list).Str();
  EXPECT_NE(html.find("2:5020/5.0<span class=\"sys\">&lt;b&gt;&amp; Node \xC2\xB7 "
                      "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0 \xC2\xB7 "
                      "&quot;Ivan&quot;</span></th>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("the one station, by traffic"), std::string::npos);
}

TEST(StationsCard, AnArchiveWithoutSessionsSaysSo) {
  EXPECT_NE(Card({}).Str().find("No archived session names a station."), std::string::npos);
}

}  // namespace
}  // namespace qv
