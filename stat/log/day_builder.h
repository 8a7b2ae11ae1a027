// The one maker of a day's records. Every reader of a mailer log
// understands its own lines and tells the builder what they say: a session
// opened, cancelled, ended (with its figures, or as a connect that failed, or
// with its traffic untold), a call that never connected. The builder owns
// what the records look like: the field widths, the "- Connect failed -"
// record, the counts, the empty-call tally, the busy half hours and the
// rounding of the lost time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stat/log/day_log.h"

namespace qv {

// How a session ended, as its reader read it.
struct SessionEnd {
  bool outgoing = false;
  std::string_view
      raw_address;            // as the log writes it: normalised for the record, cut for the tally
  std::string_view received;  // the byte counts as written
  std::string_view sent;
  bool moved_nothing = false;  // the counts read as no byte either way: an empty call
  std::string_view duration;   // as written (DurationText where the log writes none)
  int32_t seconds = 0;         // the duration's seconds
  bool failed = false;         // ended failed: one aborted session more
};

class DayBuilder {
 public:
  using SessionId = size_t;

  // `work_minutes`: the setting's working minutes, lowered by the lost time.
  explicit DayBuilder(int32_t work_minutes) : work_minutes_(work_minutes) {}

  // A session's record, in the order of the calls to Open (the log's start
  // lines). `start_time` is its HH:MM:SS, whose half hour it books its time
  // to; `speed` the line's speed as written; `day` and `month` the calendar
  // day the line is dated (0 where it is not).
  SessionId Open(std::string_view start_time, std::string_view speed, int day = 0, int month = 0);
  // A mark that the session was cancelled: it failed, and every mark counts
  // as one aborted session (a log may write several for one session).
  void Cancel(SessionId session);
  // The session reached no handshake: the connect-failed record, counted in
  // its direction, neither aborted nor an empty call.
  void ConnectFailed(SessionId session, bool outgoing);
  // The log never told the session's traffic: its bytes are "?".
  void TrafficUnknown(SessionId session, bool outgoing, std::string_view raw_address);
  // The session ended with its figures.
  void Close(SessionId session, const SessionEnd& end);

  // A call that never connected, with the seconds it cost.
  void FailedCall(int64_t lost_seconds);

  // The day: the empty calls in the order of their sessions' start lines,
  // the graph's half hours, the lost minutes (rounded half to even) and the
  // working minutes less them.
  DayLog Finish() &&;

 private:
  void Count(SessionRecord& record, bool outgoing);

  int32_t work_minutes_;
  DayLog day_;
  std::vector<std::pair<SessionId, std::string>> empty_;  // session, raw address as stored
  int64_t lost_seconds_ = 0;
};

// A step back of the time of day up to this many seconds is the order in
// which several processes wrote a log's lines, not a new day.
inline constexpr int32_t kWriteOrderSlack = 60;

// "H:MM:SS" of a duration, for a log that writes none.
std::string DurationText(int32_t seconds);
// "HH:MM:SS" of a time of day in seconds, for a log that writes none.
std::string ClockText(int32_t clock);

// One day of two logs read with the same working minutes (the station's log
// and a log beside it): the sessions of both in the order of their start
// times within the working day, whose time begins at `first_hour` of the day
// before (WorkingDay::FirstHour); at equal times `first`'s come first. The
// counts, busy seconds, empty calls (by address), failed calls and lost time
// are added, and the working minutes lowered by both lost times.
DayLog MergeDays(const DayLog& first, const DayLog& second, int first_hour);

// The day without the sessions `left_out` marks (one flag per session): its
// counts, busy half hours and empty calls as if the log had not held them.
// A session's cancel marks count as one aborted session here, and the
// failed calls and lost time stay: they are not sessions.
DayLog LeaveOutSessions(const DayLog& day, const std::vector<bool>& left_out);

}  // namespace qv
