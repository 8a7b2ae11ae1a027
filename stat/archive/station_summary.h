// The archive's sessions by remote station, over a range of working days:
// the export's --stations rows and the page's stations. Read in parts on
// several processors with the days (SummarizeArchiveSessions); the figures
// are StationTally's.
#pragma once

#include <memory>
#include <vector>

#include "stat/archive/archive_history.h"
#include "stat/archive/date_range.h"
#include "stat/archive/session_tally.h"

namespace qv {

class StationSummary : public SessionSummary {
 public:
  // The sessions of the day blocks in `range`, as --sessions takes them: a
  // session of the evening before comes with its working day.
  explicit StationSummary(DateRange range = {}) : range_(range) {}

  std::unique_ptr<SessionSummary> Part() const override;
  void Add(const ArchivedDay& day, const ArchivedSession& session) override;
  void Join(const SessionSummary& part) override;

  // By address, the calls that never connected last.
  std::vector<StationTotals> Stations() const { return tally_.Stations(); }

 private:
  DateRange range_;
  StationTally tally_;
};

}  // namespace qv
