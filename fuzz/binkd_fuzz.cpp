// The binkd log reader over an arbitrary log: the day search, the reading
// of the day and the merged day, as a binkd station and a T-Mail station
// with a binkd log beside it run them. Input: a byte for the date, one for
// the work start hour and whether the log can be mapped, then the log's
// bytes.
#include <cstdlib>

#include "common/journal.h"
#include "common/messages.h"
#include "fuzz/day_checks.h"
#include "fuzz/fuzz_input.h"
#include "platform/fake_platform.h"
#include "platform/text_reader.h"
#include "stat/log/binkd_log.h"
#include "stat/log/day_builder.h"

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
  qv::fuzz::CheckDay(day, kWorkMinutes);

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
