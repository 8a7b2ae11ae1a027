// A reader of dated logs (binkd's, qico's) over an arbitrary log: the day
// search, the reading of the day and the merged day, as a station of the
// format and a station with such a log beside it run them. Input: a byte
// for the date, one for the work start hour and whether the log can be
// mapped, then the log's bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/journal.h"
#include "common/messages.h"
#include "fuzz/day_checks.h"
#include "fuzz/fuzz_input.h"
#include "platform/fake_platform.h"
#include "platform/text_reader.h"
#include "stat/log/dated_log.h"
#include "stat/log/day_builder.h"
#include "stat/log/log_format.h"

namespace qv::fuzz {

// One input in `row`'s format, its date one of `dates`.
inline int FuzzDatedLog(const qv::LogFormatRow& row, std::span<const qv::Date> dates,
                        const uint8_t* data, size_t size) {
  Input input(data, size);
  const qv::Date today = dates[input.Byte() % dates.size()];
  const uint8_t flags = input.Byte();
  const int start_hour = flags % 25;
  const qv::WorkingDay working_day(today, start_hour);
  constexpr int32_t kWorkMinutes = 900;
  qv::FakePlatform fake;
  fake.files.SetMappable((flags & 0x80) == 0);
  fake.files.Put("mailer.log", input.Rest());
  qv::SilentJournal journal;
  qv::DayLog day;
  try {
    qv::TextReader log(*fake.files.OpenRead("mailer.log"), row.line_limit);
    qv::SeekDatedDay(log, row, working_day, journal);
    day = qv::ReadDatedDay(log, row, kWorkMinutes, journal);
  } catch (const qv::StopError&) {
    return 0;  // no line of the working day: the run stops with its message
  } catch (const qv::IoFailure&) {
    std::abort();  // the fake log never fails a read
  }
  CheckDay(day, kWorkMinutes);

  const int first_hour = working_day.FirstHour();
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

}  // namespace qv::fuzz
