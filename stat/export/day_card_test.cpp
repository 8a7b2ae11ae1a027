/*
 * Renders the tiles for zero, one and two aborted sessions and looks for the singular or plural
 * wording in the HTML.
 */
#include "stat/export/day_card.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(DayTiles, TheAbortedSessionsAreCountedInWords) {
  const struct {
    int64_t aborted;
    const char* text;
  } cases[] = {{0, "0 sessions aborted"}, {1, "1 session aborted"}, {2, "2 sessions aborted"}};
  for (const auto& c : cases) {
    ArchivedDay day;
    day.Day = Date{2026, 12, 22, 2};
    day.Aborted = c.aborted;
    const std::string tiles = DayTiles(day, Markup("The day")).Str();
    // A search is enough to catch a wrong plural: "1 sessions aborted" does not contain "1 session
    // aborted".
    EXPECT_NE(tiles.find(c.text), std::string::npos) << c.aborted << ":\n" << tiles;
  }
}

}  // namespace
}  // namespace qv
