// The page's "Stations" card: the remote stations of the archive by
// traffic, the busiest with a bar each and the rest summed in one row, and
// the calls that never connected.
#pragma once

#include <cstddef>
#include <span>

#include "stat/archive/session_tally.h"
#include "stat/export/html.h"
#include "stat/log/nodelist.h"

namespace qv {

// A bar each for so many stations; a page of any archive stays small.
inline constexpr size_t kStationsWithBars = 20;

struct StationsCardInput {
  std::span<const StationTotals> Stations;  // as StationSummary gives them
  const Nodelist* Book = nullptr;           // names the systems when set
  int64_t Days = 0;                         // the archived days they are of
  Date First;
  Date Last;
};

Html StationsCard(const StationsCardInput& input);

}  // namespace qv
