// The binkd log reader over an arbitrary log: the day search, the reading
// of the day and the merged day, as a binkd station and a T-Mail station
// with a binkd log beside it run them. Input: a byte for the date, one for
// the work start hour and whether the log can be mapped, then the log's
// bytes.
#include <cstdlib>
#include <numeric>

#include "common/journal.h"
#include "common/messages.h"
#include "fuzz/fuzz_input.h"
#include "platform/fake_platform.h"
#include "platform/text_reader.h"
#include "stat/log/binkd_log.h"
#include "stat/log/day_builder.h"

namespace {

// H:MM:SS of a number of seconds, as the reader writes a duration.
std::string DurationOf(int32_t seconds) {
  const int32_t minutes = seconds / 60 % 60;
  const int32_t rest = seconds % 60;
  return std::to_string(seconds / 3600) + ":" + static_cast<char>('0' + minutes / 10) +
         static_cast<char>('0' + minutes % 10) + ":" + static_cast<char>('0' + rest / 10) +
         static_cast<char>('0' + rest % 10);
}

void Check(const qv::DayLog& day, int32_t work_minutes) {
  if (day.Sessions.size() != static_cast<size_t>(day.Count()) && day.Sessions.size() < 65536) {
    std::abort();  // every session counted once as incoming or outgoing
  }
  int64_t booked = 0;
  size_t aborted = 0;
  for (const qv::SessionRecord& s : day.Sessions) {
    if (s.Address.Text().size() > 20 || s.BytesReceived.Text().size() > 10 ||
        s.BytesSent.Text().size() > 10 || qv::FtnAddress::Parse(s.Address.Text()) != s.Address ||
        s.Duration.size() > 10 || s.Speed != "TCP" || s.StartTime.size() != 8) {
      std::abort();  // the field widths of the session table
    }
    if (s.DurationSeconds < 0 || s.DurationSeconds >= 86400 ||
        s.Duration != DurationOf(s.DurationSeconds) || s.Outgoing > 1 || s.Failed > 1) {
      std::abort();  // a duration within a day, written as it counts
    }
    booked += s.DurationSeconds;
    aborted += s.Failed && s.Address.Connected();
  }
  const int64_t busy = std::accumulate(day.BusySeconds.begin(), day.BusySeconds.end(), int64_t{0});
  if (busy != booked || day.BusyGraphSeconds != qv::SpillOver(day.BusySeconds)) {
    std::abort();  // every second booked once, the graph spilled from it
  }
  if (day.AbortedSessions != static_cast<int16_t>(aborted)) std::abort();
  uint64_t empty = 0;
  for (size_t i = 0; i < day.EmptyCalls.size(); ++i) {
    const qv::EmptyCall& c = day.EmptyCalls[i];
    if (c.Address.size() > 30 || c.Count == 0) std::abort();
    for (size_t j = 0; j < i; ++j) {
      if (day.EmptyCalls[j].Address == c.Address) std::abort();  // one entry per address
    }
    empty += c.Count;
  }
  if (empty > day.Sessions.size()) std::abort();
  if (day.LostTime < 0 || day.WorkMinutes != work_minutes - day.LostTime) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Input input(data, size);
  // The first of a month and the first of a year are the edges of the search.
  static constexpr qv::Date kDates[] = {
      {2026, 12, 26, 6}, {2027, 1, 1, 5}, {2026, 3, 1, 0}, {2028, 3, 1, 3}, {2026, 12, 23, 3}};
  const qv::Date today = kDates[input.Byte() % std::size(kDates)];
  const uint8_t flags = input.Byte();
  const int start_hour = flags % 25;
  constexpr int32_t kWorkMinutes = 900;
  qv::FakePlatform fake;
  fake.files.SetMappable((flags & 0x80) == 0);
  fake.files.Put("binkd.log", input.Rest());
  qv::SilentJournal journal;
  qv::DayLog day;
  try {
    qv::TextReader log(*fake.files.OpenRead("binkd.log"), qv::kBinkdLineLimit);
    qv::SeekBinkdDay(log, today, start_hour, fake.console, journal);
    day = qv::ReadBinkdDay(log, kWorkMinutes, journal);
  } catch (const qv::StopError&) {
    return 0;  // no line of the working day: the run stops with its message
  } catch (const qv::IoFailure&) {
    std::abort();  // the fake log never fails a read
  }
  Check(day, kWorkMinutes);

  const int first_hour = qv::WorkingDay(today, start_hour).FirstHour();
  qv::DayLog quiet;
  quiet.WorkMinutes = kWorkMinutes;
  if (!(qv::MergeDays(quiet, day, first_hour) == day) ||
      !(qv::MergeDays(day, quiet, first_hour) == day)) {
    std::abort();  // a day beside an empty one is the same day
  }
  const qv::DayLog twice = qv::MergeDays(day, day, first_hour);
  if (twice.Sessions.size() != 2 * day.Sessions.size() ||
      twice.FailedCalls != 2 * day.FailedCalls % 65536 || twice.LostTime != 2 * day.LostTime ||
      twice.WorkMinutes != kWorkMinutes - 2 * day.LostTime) {
    std::abort();  // both days' sessions and figures
  }
  return 0;
}
