/*
 * Folds the history's days into running sums. ReadArchiveHistory drives a private visitor, which
 * passes each day to Add and each problem to the caller's function.
 */
#include "stat/archive/archive_totals.h"

namespace qv {

void ArchiveTotals::Add(const ArchivedDay& day) {
  // Tested before the increment, so the first day added sets First; Latest is overwritten every
  // time and so relies on the archive's order.
  if (Days == 0) First = day.Day;
  ++Days;
  Latest = day;
  Sessions += day.Sessions;
  Incoming += day.Incoming;
  Outgoing += day.Outgoing;
  Aborted += day.Aborted;
  SessionsFailed += day.SessionsFailed;
  BytesReceived += day.BytesReceived;
  BytesSent += day.BytesSent;
}

namespace {

class Summing : public HistoryVisitor {
 public:
  explicit Summing(const std::function<void(int64_t, std::string_view)>& problems)
      : problems_(problems) {}
  void Day(const ArchivedDay& day) override { totals.Add(day); }
  void Problem(int64_t line, std::string_view what) override {
    ++totals.LeftOut;
    // An empty function is allowed: the stretch is counted all the same.
    if (problems_) problems_(line, what);
  }
  ArchiveTotals totals;

 private:
  const std::function<void(int64_t, std::string_view)>& problems_;
};

}  // namespace

ArchiveTotals ReadArchiveTotals(
    FileSystem& files, const std::string& path,
    const std::function<void(int64_t line, std::string_view what)>& problems) {
  Summing summing(problems);
  ReadArchiveHistory(files, path, summing);
  return summing.totals;
}

}  // namespace qv
