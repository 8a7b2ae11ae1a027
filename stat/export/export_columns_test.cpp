#include "stat/export/export_columns.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/station_files.h"

namespace qv {
namespace {

template <class Row>
std::vector<std::string> Names(std::span<const ExportColumn<Row>> columns) {
  std::vector<std::string> names;
  for (const ExportColumn<Row>& c : columns) names.emplace_back(c.Name);
  return names;
}

// The columns that the table of a section of docs/export.md describes, in
// its order: the names in backquotes of each row's first cell.
std::vector<std::string> DocumentedColumns(const std::string& doc, const std::string& section) {
  const size_t from = doc.find("\n### " + section + "\n");
  if (from == std::string::npos) return {};
  const size_t to = doc.find("\n#", from + 1);
  const std::string text = doc.substr(from, to - from);
  std::vector<std::string> names;
  const std::regex row(R"(\n\| ([^|]*)\|)");
  const std::regex name("`([a-z_]+)`");
  for (auto r = std::sregex_iterator(text.begin(), text.end(), row); r != std::sregex_iterator();
       ++r) {
    const std::string cell = (*r)[1];
    for (auto n = std::sregex_iterator(cell.begin(), cell.end(), name); n != std::sregex_iterator();
         ++n) {
      names.push_back((*n)[1]);
    }
  }
  return names;
}

// A column of the export is described in docs/export.md, under its name and
// in its place; a column the document names is one the export writes.
TEST(ExportColumns, EveryColumnIsDocumentedInItsPlace) {
  const std::string doc =
      testing::ReadHostFile(std::string(QUORVIK_SOURCE_DIR) + "/docs/export.md");
  ASSERT_FALSE(doc.empty());
  EXPECT_EQ(DocumentedColumns(doc, "One row per day"), Names(DayColumns()));
  EXPECT_EQ(DocumentedColumns(doc, "One row per session (`--sessions`)"), Names(SessionColumns()));
  EXPECT_EQ(DocumentedColumns(doc, "One row per station (`--stations`)"), Names(StationColumns()));
}

TEST(ExportColumns, NamesAreUniqueAndFitAJsonKeyAsTheyAre) {
  for (const std::vector<std::string>& names :
       {Names(DayColumns()), Names(SessionColumns()), Names(StationColumns())}) {
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const std::string& n : names) {
      SCOPED_TRACE(n);
      EXPECT_TRUE(std::regex_match(n, std::regex("[a-z][a-z_]*")));  // nothing to quote in CSV
    }
  }
}

TEST(IsoDate, Cases) {
  const struct {
    uint16_t year, month, day;
    const char* text;
  } cases[] = {
      {2026, 12, 5, "2026-12-05"}, {1990, 1, 31, "1990-01-31"},  {999, 10, 10, "0999-10-10"},
      {0, 0, 0, "0000-00-00"},     {10000, 1, 2, "10000-01-02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Date d;
    d.Year = c.year;
    d.Month = c.month;
    d.Day = c.day;
    EXPECT_EQ(IsoDate(d), c.text);
  }
}

}  // namespace
}  // namespace qv
