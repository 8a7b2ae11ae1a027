// The export's columns: one table for the day rows and one for the session
// rows, each column a name, the type of its value and the value's source.
// The CSV and the JSON writer both read these tables, for the header and for
// every row, so that a column's name and its value cannot part.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/clock.h"
#include "stat/archive/archive_history.h"
#include "stat/archive/session_tally.h"
#include "stat/log/nodelist.h"

namespace qv {

// The types of the columns' values. An empty one is a value that is not
// known: an empty CSV field, a JSON null.
using ExportInteger = std::optional<int64_t>;
using ExportReal = std::optional<double>;
using ExportText = std::optional<std::string>;  // UTF-8
using ExportFlag = std::optional<bool>;

// What a session column reads: the session and the day block that holds it.
struct SessionRow {
  const ArchivedDay& Day;
  const ArchivedSession& Session;
  const Nodelist* Book = nullptr;  // the station's nodelist, if one is set
};

// What a station column reads: one remote station's sessions over the range.
struct StationRow {
  const StationTotals& Station;
  const Nodelist* Book = nullptr;  // the station's nodelist, if one is set
};

template <class Row>
struct ExportColumn {
  std::string_view Name;  // the CSV header's and the JSON key
  // The source of the value; its return type is the column's type.
  std::variant<ExportInteger (*)(const Row&), ExportReal (*)(const Row&),
               ExportText (*)(const Row&), ExportFlag (*)(const Row&)>
      Source;
};

using DayColumn = ExportColumn<ArchivedDay>;
using SessionColumn = ExportColumn<SessionRow>;
using StationColumn = ExportColumn<StationRow>;

// The columns in their order. The session table ends with the columns that
// name the session's system (name, location, sysop), which only an export
// with a nodelist has.
std::span<const DayColumn> DayColumns();
std::span<const SessionColumn> SessionColumns();
std::span<const SessionColumn> SessionColumns(bool nodelist);
// The station table ends with the same three columns as the session table.
std::span<const StationColumn> StationColumns();
std::span<const StationColumn> StationColumns(bool nodelist);

// YYYY-MM-DD.
std::string IsoDate(const Date& day);
// The days of the week by Date::DayOfWeek (0 = Sunday): the page shows them
// whole, the export's weekday column their first three letters.
inline constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

}  // namespace qv
