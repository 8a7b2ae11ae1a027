#include "stat/archive/station_summary.h"

namespace qv {

std::unique_ptr<SessionSummary> StationSummary::Part() const {
  return std::make_unique<StationSummary>(range_);
}

void StationSummary::Add(const ArchivedDay& day, const ArchivedSession& session) {
  if (!range_.Holds(day.Day)) return;
  tally_.Add(session.Address, session.Outgoing, session.Failed, session.BytesReceived,
             session.BytesSent, session.Day);
}

void StationSummary::Join(const SessionSummary& part) {
  // Part() makes every part; a summary of another kind is never handed in.
  tally_.Join(static_cast<const StationSummary&>(part).tally_);
}

}  // namespace qv
