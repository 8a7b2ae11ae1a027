#include "stat/archive/repeated_sessions.h"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "stat/log/day_builder.h"

namespace qv {
namespace {

// Finds the last block of a day before `today` (the history comes oldest
// first), then reads that block alone with its sessions.
class LastBlockBefore : public HistoryVisitor {
 public:
  explicit LastBlockBefore(const Date& today) : today_(today) {}
  void Day(const ArchivedDay& day) override {
    if (Before(day.Day, today_)) last_ = day;
  }
  void Problem(int64_t, std::string_view) override {}
  const std::optional<ArchivedDay>& Last() const { return last_; }

 private:
  static bool Before(const Date& a, const Date& b) {
    if (a.Year != b.Year) return a.Year < b.Year;
    if (a.Month != b.Month) return a.Month < b.Month;
    return a.Day < b.Day;
  }
  Date today_;
  std::optional<ArchivedDay> last_;
};

class BlockSessions : public HistoryVisitor {
 public:
  void Day(const ArchivedDay&) override {}
  void Session(const ArchivedDay&, const ArchivedSession& session) override {
    sessions.push_back(session);
  }
  void Problem(int64_t, std::string_view) override { sessions.clear(); }
  std::vector<ArchivedSession> sessions;
};

}  // namespace

std::vector<ArchivedSession> PreviousBlockSessions(FileSystem& files, const std::string& path,
                                                   const Date& today, int work_start_hour) {
  const IoResult<int64_t> size = files.Size(path);
  if (!size) {
    if (IsNotFound(size.error())) return {};
    ThrowIoFailure(size.error(), "size", path);
  }
  HistoryOptions options;
  options.WorkStartHour = work_start_hour;
  // The block is among the newest: the archive's end is read in growing
  // tails, so that the daily run does not read a long archive once more.
  // Every block behind the tail's first header is in the tail, so the last
  // one before today found there is the archive's last.
  for (int64_t tail = int64_t{1} << 18;; tail *= 8) {
    LastBlockBefore finder(today);
    const int64_t from = ReadArchiveTail(files, path, tail, finder, options);
    if (finder.Last()) {
      BlockSessions block;
      ReadArchivedBlock(files, path, *finder.Last(), work_start_hour, block);
      return block.sessions;
    }
    if (from == 0) return {};
  }
}

DayWithoutRepeats LeaveOutArchivedSessions(const DayLog& day,
                                           const std::vector<ArchivedSession>& previous) {
  // The archived sessions by start time, so that a busy day is matched in
  // one pass; each archived session is taken once.
  std::unordered_map<std::string, std::vector<size_t>> by_start;
  for (size_t p = 0; p < previous.size(); ++p) by_start[previous[p].StartTime].push_back(p);
  std::vector<bool> taken(previous.size(), false);
  std::vector<bool> left_out(day.Sessions.size(), false);
  size_t count = 0;
  for (size_t k = 0; k < day.Sessions.size(); ++k) {
    const SessionRecord& session = day.Sessions[k];
    if (session.StartDay == 0) continue;
    const auto same_start = by_start.find(session.StartTime);
    if (same_start == by_start.end()) continue;
    for (const size_t p : same_start->second) {
      const ArchivedSession& archived = previous[p];
      // A block covers two calendar days at most, so the day of the month
      // and the month tell them apart.
      if (taken[p] || archived.Day.Day != session.StartDay ||
          archived.Day.Month != session.StartMonth || !(archived.Address == session.Address)) {
        continue;
      }
      taken[p] = true;
      left_out[k] = true;
      ++count;
      break;
    }
  }
  if (count == 0) return {day, 0};
  return {LeaveOutSessions(day, left_out), count};
}

}  // namespace qv
