/*
 * Checks the exported text line by line and the metric table behind it. Most tests build a
 * StationMetrics with Station, add archived days where they need them, render it, and compare the
 * sample lines that SampleLines picks out. The last two look at the table from Metrics() itself:
 * its names against the naming rules, and its order against the documentation page, which is read
 * from the source tree at run time. A metric added, renamed or moved therefore needs the expected
 * lines here and the page changed along with it.
 */
#include "stat/export/metrics_export.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/station_files.h"

namespace qv {
namespace {

// The exposition's sample lines, without the # HELP and # TYPE lines.
std::vector<std::string> SampleLines(const std::string& text) {
  // Only lines closed by a line end are collected; text after the last one is dropped. An empty
  // line is kept as an empty string, so a stray blank line in the exposition fails the
  // comparisons.
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    if (text[from] != '#') lines.push_back(text.substr(from, end - from));
  }
  return lines;
}

// A station with fixed names and an archive without any day; the tests that need days add them to
// m.Archive.
StationMetrics Station(const std::string& address) {
  StationMetrics m;
  m.Address = address;
  m.Name = "Test Station";
  m.Sysop = "Ivan";
  return m;
}

// With no day archived, the station's own line and the archive's sums remain, the sums as 0.
// Comparing whole vectors also pins the order of the metrics and of the in and out samples.
TEST(RenderMetrics, AnEmptyArchiveHasItsZeroTotalsAndNoDay) {
  const std::string text = RenderMetrics(Station("2:5020/9999"));
  EXPECT_EQ(SampleLines(text),
            (std::vector<std::string>{
                R"(quorvik_station_info{station="2:5020/9999",name="Test Station",sysop="Ivan"} 1)",
                R"(quorvik_archive_day_blocks_total{station="2:5020/9999"} 0)",
                R"(quorvik_archive_sessions_total{station="2:5020/9999",direction="in"} 0)",
                R"(quorvik_archive_sessions_total{station="2:5020/9999",direction="out"} 0)",
                R"(quorvik_archive_aborted_sessions_total{station="2:5020/9999"} 0)",
                R"(quorvik_archive_failed_sessions_total{station="2:5020/9999"} 0)",
                R"(quorvik_archive_received_bytes_total{station="2:5020/9999"} 0)",
                R"(quorvik_archive_sent_bytes_total{station="2:5020/9999"} 0)",
                R"(quorvik_archive_left_out{station="2:5020/9999"} 0)",
            }));
  // A metric without samples has no # HELP or # TYPE of its own either.
  EXPECT_EQ(text.find("quorvik_day_"), std::string::npos);
  // The first day's date belongs to the archive's metrics but still needs a day, so it must be
  // missing too. The search covers the full text, headers included.
  EXPECT_EQ(text.find("first_day"), std::string::npos);
}

// Every family: # HELP, then # TYPE, then its samples and no one else's;
// the text ends with a line end.
TEST(RenderMetrics, EachFamilyIsItsHelpItsTypeAndItsSamples) {
  // One day of default figures is enough to bring out every metric, since a figure of 0 still
  // makes a sample. The count at the end relies on that.
  StationMetrics m = Station("2:5020/9999");
  ArchivedDay day;
  day.Day = Date{2026, 12, 17, 4};
  m.Archive.Add(day);
  const std::string text = RenderMetrics(m);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::regex help(R"(# HELP ([a-z_]+) [^\n]+)");
  const std::regex type(R"(# TYPE ([a-z_]+) (counter|gauge))");
  // The value must be made of digits, a point or an exponent, so NaN and Inf do not match. The
  // braces must open with the station label.
  const std::regex sample(R"(([a-z_]+)\{station="[^"]*"[^}]*\} -?[0-9.e+]+)");
  std::string family;
  std::set<std::string> seen;
  size_t from = 0;
  int expect = 0;  // 0: a # HELP or a sample, 1: the # TYPE
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = text.substr(from, end - from);
    SCOPED_TRACE(line);
    std::smatch match;
    // After a # HELP line nothing but a # TYPE line for the same name is accepted.
    if (expect == 1) {
      ASSERT_TRUE(std::regex_match(line, match, type));
      EXPECT_EQ(match[1], family);
      expect = 0;
    } else if (std::regex_match(line, match, help)) {
      family = match[1];
      // The insert fails if a family's header comes a second time, which would mean its samples
      // were split into two groups.
      EXPECT_TRUE(seen.insert(family).second);
      expect = 1;
    } else {
      ASSERT_TRUE(std::regex_match(line, match, sample));
      // A sample ahead of the first # HELP fails here as well, because family is still empty then.
      EXPECT_EQ(match[1], family);
    }
  }
  // Together with the unique names above, this shows that no metric of the table was left out.
  EXPECT_EQ(seen.size(), Metrics().size());
}

// Two days are added, so that the day's gauges can be seen to come from the later one alone while
// the archive's figures come from both: 5 + 2 = 7 incoming sessions, 1000 + 2147483647 =
// 2147484647 bytes received.
TEST(RenderMetrics, TheLatestDayInTheMonitoringsUnits) {
  StationMetrics m = Station("2:5020/9999");
  ArchivedDay first;
  first.Day = Date{2026, 12, 16, 3};
  first.Incoming = 5;
  first.BytesReceived = 1000;
  ArchivedDay day;
  day.Day = Date{2026, 12, 17, 4};
  day.Incoming = 2;
  day.Outgoing = 3;
  day.Aborted = 1;
  day.SessionsFailed = 2;
  // The largest signed 32-bit value; the first day's 1000 bytes push the archive's sum past it.
  day.BytesReceived = 2147483647;
  day.BytesSent = 40;
  day.Stations = 4;
  day.StationsReached = 3;
  day.MaxKBytes = 4933.97;
  day.AbsoluteStationLoad = 49.34;
  day.FailedSessionsPercent = 22.84;
  day.MaxSessions = 673;
  day.MaxNodes = 132;
  day.OutboundSize = -1500;  // the outbound shrank below what the day began with
  m.Archive.Add(first);
  m.Archive.Add(day);
  const std::vector<std::string> lines = SampleLines(RenderMetrics(m));
  const std::vector<std::string> want = {
      R"(quorvik_day_timestamp_seconds{station="2:5020/9999"} 1797465600)",
      R"(quorvik_day_sessions{station="2:5020/9999",direction="in"} 2)",
      R"(quorvik_day_sessions{station="2:5020/9999",direction="out"} 3)",
      R"(quorvik_day_aborted_sessions{station="2:5020/9999"} 1)",
      R"(quorvik_day_failed_sessions{station="2:5020/9999"} 2)",
      R"(quorvik_day_received_bytes{station="2:5020/9999"} 2147483647)",
      R"(quorvik_day_sent_bytes{station="2:5020/9999"} 40)",
      R"(quorvik_day_stations{station="2:5020/9999"} 4)",
      R"(quorvik_day_stations_reached{station="2:5020/9999"} 3)",
      R"(quorvik_day_line_load_ratio{station="2:5020/9999"} 0.4934)",
      R"(quorvik_day_failed_calls_ratio{station="2:5020/9999"} 0.2284)",
      R"(quorvik_day_max_bytes{station="2:5020/9999"} 4933970)",
      R"(quorvik_day_max_sessions{station="2:5020/9999"} 673)",
      R"(quorvik_day_max_nodes{station="2:5020/9999"} 132)",
      R"(quorvik_day_outbound_bytes{station="2:5020/9999"} -1500)",
      R"(quorvik_archive_day_blocks_total{station="2:5020/9999"} 2)",
      R"(quorvik_archive_first_day_timestamp_seconds{station="2:5020/9999"} 1797379200)",
      R"(quorvik_archive_sessions_total{station="2:5020/9999",direction="in"} 7)",
      R"(quorvik_archive_sessions_total{station="2:5020/9999",direction="out"} 3)",
      R"(quorvik_archive_aborted_sessions_total{station="2:5020/9999"} 1)",
      R"(quorvik_archive_failed_sessions_total{station="2:5020/9999"} 2)",
      // Each day's sum is the report's 32 bits; the archive's is not.
      R"(quorvik_archive_received_bytes_total{station="2:5020/9999"} 2147484647)",
      R"(quorvik_archive_sent_bytes_total{station="2:5020/9999"} 40)",
      R"(quorvik_archive_left_out{station="2:5020/9999"} 0)",
  };
  // Stops the test before begin() + 1 could step past the end of an empty vector.
  ASSERT_GE(lines.size(), 1u);
  // The first line is the station's info, which other tests compare; everything after it must
  // match in content and order.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), want);
}

// A label's value escapes a backslash, a quote and a line end and nothing
// else; the settings' code page 866 becomes UTF-8.
TEST(RenderMetrics, LabelValuesAreEscapedAndUtf8) {
  const struct {
    const char* name;  // code page 866
    const char* label;
  } cases[] = {
      {"plain", "plain"},
      {R"(back\slash)", R"(back\\slash)"},
      {R"(a "quoted" name)", R"(a \"quoted\" name)"},
      {"two\nlines", R"(two\nlines)"},
      {R"(\n)", R"(\\n)"},  // a backslash and an n stay two characters
      {"\x8C\xAE\xE1\xAA\xA2\xA0", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},  // Москва
      {"{a=b},c", "{a=b},c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same text serves as address and as name, because the two take different ways: the
    // address is escaped once ahead of the loop, the name as an ordinary label.
    StationMetrics m = Station(c.name);
    m.Name = c.name;
    // A line end left unescaped in a value would split the sample here, and lines[0] would no
    // longer match.
    const std::vector<std::string> lines = SampleLines(RenderMetrics(m));
    ASSERT_FALSE(lines.empty());
    const std::string label = std::string("\"") + c.label + "\"";
    EXPECT_EQ(lines[0],
              "quorvik_station_info{station=" + label + ",name=" + label + ",sysop=\"Ivan\"} 1");
    EXPECT_EQ(lines[1], "quorvik_archive_day_blocks_total{station=" + label + "} 0");
  }
}

// The names follow the monitoring's rules: snake case under quorvik_, a
// counter's and only a counter's ending in _total, each name once.
TEST(Metrics, NamesFollowTheRules) {
  std::set<std::string_view> names;
  for (const Metric& m : Metrics()) {
    SCOPED_TRACE(m.Name);
    EXPECT_TRUE(names.insert(m.Name).second);
    // Lower-case words joined by single underscores, with at least one word after quorvik; digits
    // and capitals are refused.
    EXPECT_TRUE(std::regex_match(std::string(m.Name), std::regex("quorvik(_[a-z]+)+")));
    // Comparing the two booleans tests both directions: a counter without _total fails, and so
    // does a gauge with it.
    EXPECT_EQ(m.Name.ends_with("_total"), m.Type == MetricType::kCounter);
    EXPECT_FALSE(m.Help.empty());
  }
}

// docs/export.md lists every metric, in the order they are written: the
// names in backquotes of the first cells of its table.
TEST(Metrics, EveryMetricIsDocumentedInItsPlace) {
  const std::string doc =
      testing::ReadHostFile(std::string(QUORVIK_SOURCE_DIR) + "/docs/export.md");
  // The leading line end ties the match to a heading at the start of a line, not to a mention
  // inside the text.
  const size_t from = doc.find("\n### The metrics\n");
  ASSERT_NE(from, std::string::npos);
  // The section runs to the next heading; searching from + 1 keeps it from finding its own. If no
  // heading follows, the count is huge and substr stops at the end of the document.
  const std::string text = doc.substr(from, doc.find("\n#", from + 1) - from);
  std::vector<std::string> documented;
  // The row must start with the backquoted name, so names mentioned in later cells are not
  // collected.
  const std::regex row(R"(\n\| `(quorvik_[a-z_]+)`)");
  for (auto r = std::sregex_iterator(text.begin(), text.end(), row); r != std::sregex_iterator();
       ++r) {
    documented.push_back((*r)[1]);
  }
  std::vector<std::string> written;
  for (const Metric& m : Metrics()) written.emplace_back(m.Name);
  // A metric missing from the page, one too many there, or two in another order each make the
  // vectors differ.
  EXPECT_EQ(documented, written);
}

}  // namespace
}  // namespace qv
