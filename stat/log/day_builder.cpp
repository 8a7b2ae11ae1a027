#include "stat/log/day_builder.h"

#include <algorithm>
#include <optional>

#include "common/text.h"

namespace qv {

namespace {

// The widths of the session table's fields, as the archive stores them
// (an address's and a byte count's are their types').
constexpr size_t kDurationWidth = 10;
constexpr size_t kSpeedWidth = 6;
constexpr size_t kEmptyCallWidth = 30;

constexpr int32_t kDaySeconds = 86400;

// Up to two characters of `text` from `at` read as a number; 0 past its end.
int32_t NumberAt(std::string_view text, size_t at) {
  return at < text.size() ? TextToInt(text.substr(at, 2)) : 0;
}

// The half hour a session starting at `start_time` books its time to; a
// start hour beyond 23 (or a time that is no time) has none.
std::optional<size_t> HalfHourOf(std::string_view start_time) {
  const int64_t slot =
      2 * static_cast<int64_t>(NumberAt(start_time, 0)) + (NumberAt(start_time, 3) >= 30 ? 1 : 0);
  if (slot < 0 || slot >= static_cast<int64_t>(kHalfHours)) return std::nullopt;
  return static_cast<size_t>(slot);
}

}  // namespace

DayBuilder::SessionId DayBuilder::Open(std::string_view start_time, std::string_view speed, int day,
                                       int month) {
  SessionRecord& record = day_.Sessions.emplace_back();
  record.StartTime = std::string(start_time);
  if (day >= 1 && day <= 31 && month >= 1 && month <= 12) {
    record.StartDay = static_cast<uint8_t>(day);
    record.StartMonth = static_cast<uint8_t>(month);
  }
  record.Speed = Cut(speed, kSpeedWidth);
  return day_.Sessions.size() - 1;
}

void DayBuilder::Cancel(SessionId session) {
  day_.Sessions[session].Failed = 1;
  day_.AbortedSessions = Low16(day_.AbortedSessions + 1);
}

void DayBuilder::Count(SessionRecord& record, bool outgoing) {
  record.Outgoing = outgoing ? 1 : 0;
  if (outgoing) {
    ++day_.OutgoingSessions;
  } else {
    ++day_.IncomingSessions;
  }
}

void DayBuilder::ConnectFailed(SessionId session, bool outgoing) {
  SessionRecord& record = day_.Sessions[session];
  Count(record, outgoing);
  record.Address = FtnAddress::ConnectFailed();
  record.BytesReceived = ByteCount(0);
  record.BytesSent = ByteCount(0);
  // (A text built first: GCC 12 warns wrongly on assigning the literal.)
  record.Duration = std::string("0:00:00");
  record.DurationSeconds = 0;
  record.Failed = 1;
}

void DayBuilder::TrafficUnknown(SessionId session, bool outgoing, std::string_view raw_address) {
  SessionRecord& record = day_.Sessions[session];
  Count(record, outgoing);
  record.Address = FtnAddress::Read(raw_address);
  record.BytesReceived = ByteCount::Unknown();
  record.BytesSent = ByteCount::Unknown();
  record.Duration = std::string("0:00:00");
  record.DurationSeconds = 0;
}

void DayBuilder::Close(SessionId session, const SessionEnd& end) {
  if (end.failed) Cancel(session);
  SessionRecord& record = day_.Sessions[session];
  Count(record, end.outgoing);
  record.Address = FtnAddress::Read(end.raw_address);
  record.BytesReceived = ByteCount::Read(end.received);
  record.BytesSent = ByteCount::Read(end.sent);
  record.Duration = Cut(end.duration, kDurationWidth);
  record.DurationSeconds = end.seconds;
  // Tallied as stored, so that a long raw address is not listed twice.
  if (record.Failed == 0 && end.moved_nothing) {
    empty_.emplace_back(session, Cut(end.raw_address, kEmptyCallWidth));
  }
  if (const std::optional<size_t> slot = HalfHourOf(record.StartTime)) {
    day_.BusySeconds[*slot] =
        static_cast<int32_t>(static_cast<int64_t>(day_.BusySeconds[*slot]) + end.seconds);
  }
}

void DayBuilder::FailedCall(int64_t lost_seconds) {
  ++day_.FailedCalls;
  lost_seconds_ += lost_seconds;
}

DayLog DayBuilder::Finish() && {
  // Sessions of several processes end out of the order they began in.
  std::stable_sort(empty_.begin(), empty_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [session, address] : empty_) {
    // Captured by a name of its own: clang 14 (the fuzzing build) cannot
    // capture a structured binding.
    auto listed =
        std::find_if(day_.EmptyCalls.begin(), day_.EmptyCalls.end(),
                     [&wanted = address](const EmptyCall& call) { return call.Address == wanted; });
    if (listed != day_.EmptyCalls.end()) {
      ++listed->Count;
    } else {
      day_.EmptyCalls.push_back(EmptyCall{std::move(address), 1});
    }
  }
  day_.BusyGraphSeconds = SpillOver(day_.BusySeconds);
  day_.LostTime = RoundEven(static_cast<double>(lost_seconds_) / 60.0);
  day_.WorkMinutes = static_cast<int32_t>(static_cast<int64_t>(work_minutes_) - day_.LostTime);
  return std::move(day_);
}

std::string DurationText(int32_t seconds) {
  std::string text = IntToText(seconds / 3600) + ":";
  const int32_t minutes = seconds / 60 % 60;
  const int32_t rest = seconds % 60;
  text += static_cast<char>('0' + minutes / 10);
  text += static_cast<char>('0' + minutes % 10);
  text += ':';
  text += static_cast<char>('0' + rest / 10);
  text += static_cast<char>('0' + rest % 10);
  return text;
}

std::string ClockText(int32_t clock) {
  std::string text(8, ':');
  const int32_t parts[3] = {clock / 3600, clock / 60 % 60, clock % 60};
  for (size_t k = 0; k < 3; ++k) {
    text[3 * k] = static_cast<char>('0' + parts[k] / 10);
    text[3 * k + 1] = static_cast<char>('0' + parts[k] % 10);
  }
  return text;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(std::string_view text, size_t at) {
  if (at + 2 > text.size() || !IsDigit(text[at]) || !IsDigit(text[at + 1])) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Seconds of an "HH:MM:SS" start time, nullopt when it is not one.
std::optional<int32_t> StartSecond(std::string_view time) {
  if (time.size() != 8 || time[2] != ':' || time[5] != ':') return std::nullopt;
  const int hour = TwoDigits(time, 0);
  const int minute = TwoDigits(time, 3);
  const int second = TwoDigits(time, 6);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return hour * 3600 + minute * 60 + second;
}

// The place of each session in the working day, in seconds from its first
// hour: the sessions of one log run in time order, so where the time goes
// back the next calendar day has begun. A start time that cannot be read
// keeps the place of the session before it.
std::vector<int64_t> PlacesInDay(const std::vector<SessionRecord>& sessions, int first_hour) {
  std::vector<int64_t> places;
  places.reserve(sessions.size());
  int64_t days = 0;
  int64_t previous = 0;
  const int64_t origin = static_cast<int64_t>(first_hour) * 3600;
  for (const SessionRecord& session : sessions) {
    const std::optional<int32_t> second = StartSecond(session.StartTime);
    if (!second) {
      places.push_back(previous);
      continue;
    }
    const int64_t within = ((*second - origin) % kDaySeconds + kDaySeconds) % kDaySeconds;
    int64_t place = days * kDaySeconds + within;
    if (place < previous) {
      if (previous - place > kWriteOrderSlack) {
        ++days;
        place += kDaySeconds;
      } else {
        place = previous;
      }
    }
    places.push_back(place);
    previous = place;
  }
  return places;
}

}  // namespace

DayLog MergeDays(const DayLog& first, const DayLog& second, int first_hour) {
  DayLog day;
  const std::vector<int64_t> a = PlacesInDay(first.Sessions, first_hour);
  const std::vector<int64_t> b = PlacesInDay(second.Sessions, first_hour);
  day.Sessions.reserve(first.Sessions.size() + second.Sessions.size());
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && a[i] <= b[j])) {
      day.Sessions.push_back(first.Sessions[i++]);
    } else {
      day.Sessions.push_back(second.Sessions[j++]);
    }
  }
  day.IncomingSessions = static_cast<uint16_t>(first.IncomingSessions + second.IncomingSessions);
  day.OutgoingSessions = static_cast<uint16_t>(first.OutgoingSessions + second.OutgoingSessions);
  day.AbortedSessions = Low16(first.AbortedSessions + second.AbortedSessions);
  for (size_t k = 0; k < kHalfHours; ++k) {
    day.BusySeconds[k] =
        static_cast<int32_t>(static_cast<int64_t>(first.BusySeconds[k]) + second.BusySeconds[k]);
  }
  day.BusyGraphSeconds = SpillOver(day.BusySeconds);
  day.EmptyCalls = first.EmptyCalls;
  for (const EmptyCall& call : second.EmptyCalls) {
    auto listed = std::find_if(day.EmptyCalls.begin(), day.EmptyCalls.end(),
                               [&](const EmptyCall& c) { return c.Address == call.Address; });
    if (listed != day.EmptyCalls.end()) {
      listed->Count += call.Count;
    } else {
      day.EmptyCalls.push_back(call);
    }
  }
  day.FailedCalls = static_cast<uint16_t>(first.FailedCalls + second.FailedCalls);
  day.LostTime = static_cast<int32_t>(static_cast<int64_t>(first.LostTime) + second.LostTime);
  // Both days were read with the same working minutes, each lowered by its
  // own lost time.
  day.WorkMinutes = static_cast<int32_t>(static_cast<int64_t>(first.WorkMinutes) - second.LostTime);
  return day;
}

DayLog LeaveOutSessions(const DayLog& day, const std::vector<bool>& left_out) {
  DayLog kept = day;
  kept.Sessions.clear();
  for (size_t k = 0; k < day.Sessions.size(); ++k) {
    const SessionRecord& session = day.Sessions[k];
    if (k >= left_out.size() || !left_out[k]) {
      kept.Sessions.push_back(session);
      continue;
    }
    if (session.Outgoing != 0) {
      kept.OutgoingSessions = static_cast<uint16_t>(kept.OutgoingSessions - 1);
    } else {
      kept.IncomingSessions = static_cast<uint16_t>(kept.IncomingSessions - 1);
    }
    const bool connect_failed = session.Address == FtnAddress::ConnectFailed();
    if (session.Failed != 0 && !connect_failed) {
      kept.AbortedSessions = Low16(kept.AbortedSessions - 1);
    }
    // Only a closed session booked its seconds; the others have none.
    if (const std::optional<size_t> slot = HalfHourOf(session.StartTime)) {
      kept.BusySeconds[*slot] = static_cast<int32_t>(static_cast<int64_t>(kept.BusySeconds[*slot]) -
                                                     session.DurationSeconds);
    }
    const bool empty = session.Failed == 0 && !connect_failed &&
                       session.BytesReceived == ByteCount(0) && session.BytesSent == ByteCount(0);
    if (empty) {
      auto listed = std::find_if(
          kept.EmptyCalls.begin(), kept.EmptyCalls.end(),
          [&](const EmptyCall& call) { return FtnAddress::Read(call.Address) == session.Address; });
      if (listed != kept.EmptyCalls.end() && --listed->Count == 0) kept.EmptyCalls.erase(listed);
    }
  }
  kept.BusyGraphSeconds = SpillOver(kept.BusySeconds);
  return kept;
}

}  // namespace qv
