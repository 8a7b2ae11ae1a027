// An archived day's figures as the pages show them: the tiles at a glance
// and the table of the day's figures under the report's names, the same on
// the station's page (its latest day) and on each day's own page; and the
// dates as the pages write them.
#pragma once

#include <string>

#include "platform/clock.h"
#include "stat/archive/archive_history.h"
#include "stat/export/html.h"

namespace qv {

// "Tuesday, 22 December 2026".
std::string LongDate(const Date& day);
// "22 Dec 2026".
std::string DayMonth(const Date& day);
// "December"; `month` from 1.
std::string MonthName(int month);
// "December 2026".
std::string MonthYear(int year, int month);

// The day at a glance: sessions, traffic, stations, line load; `label`
// names the list for a screen reader.
Html DayTiles(const ArchivedDay& day, Markup label);
// The card of the day's figures, the day named in its caption.
Html DayFiguresCard(const ArchivedDay& day);

}  // namespace qv
