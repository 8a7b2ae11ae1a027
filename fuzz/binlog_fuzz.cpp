// The binary session log reader over arbitrary records: the day search by
// the records' times and the day read from them, for either writer. Input:
// a byte for the date, one for the work start hour, the writer and the
// host's time zone, then the log's bytes.
#include <cstdlib>
#include <numeric>

#include "common/journal.h"
#include "fuzz/fuzz_input.h"
#include "platform/fake_platform.h"
#include "stat/log/binlog_log.h"
#include "stat/log/day_builder.h"

namespace {

// A host three hours east of UTC, or at UTC.
class ZoneClock : public qv::Clock {
 public:
  explicit ZoneClock(int64_t offset) : offset_(offset) {}
  std::optional<qv::Date> Today() override { return std::nullopt; }
  int64_t LocalSeconds(int64_t utc_seconds) override { return utc_seconds + offset_; }

 private:
  int64_t offset_;
};

std::optional<qv::DayLog> Read(const std::string& log, qv::BinlogWriter writer, int64_t zone,
                               const qv::Date& today, int start_hour, int32_t work_minutes,
                               bool mappable = true) {
  qv::FakePlatform fake;
  fake.files.SetMappable(mappable);
  fake.files.Put("binkd.sts", log);
  ZoneClock clock(zone);
  qv::SilentJournal journal;
  try {
    auto file = fake.files.OpenRead("binkd.sts");
    return qv::ReadBinlogDay(**file, writer, clock, today, start_hour, work_minutes, journal);
  } catch (const qv::IoFailure&) {
    std::abort();  // the fake log never fails a read
  }
}

void Check(const qv::DayLog& day, size_t records, int32_t work_minutes) {
  if (day.Sessions.size() > records || day.Sessions.size() != static_cast<size_t>(day.Count())) {
    std::abort();  // at most a session a record, each counted once
  }
  int64_t booked = 0;
  size_t aborted = 0;
  for (const qv::SessionRecord& s : day.Sessions) {
    if (s.Address.Text().size() > 20 || s.BytesReceived.Text().size() > 10 ||
        s.BytesSent.Text().size() > 10 || qv::FtnAddress::Parse(s.Address.Text()) != s.Address ||
        s.Duration.size() > 10 || (s.Speed != "TCP" && s.Speed != "?") || s.StartTime.size() != 8 ||
        !s.BytesReceived.Known() || !s.BytesSent.Known()) {
      std::abort();  // the field widths of the session table, and known traffic
    }
    if (s.DurationSeconds < 0 || s.Duration != qv::DurationText(s.DurationSeconds).substr(0, 10) ||
        s.Outgoing > 1 || s.Failed > 1) {
      std::abort();  // a duration written as it counts
    }
    booked += s.DurationSeconds;
    aborted += s.Failed && s.Address.Connected();
  }
  const int64_t busy = std::accumulate(day.BusySeconds.begin(), day.BusySeconds.end(), int64_t{0});
  if (static_cast<int32_t>(busy) != static_cast<int32_t>(booked) ||
      day.BusyGraphSeconds != qv::SpillOver(day.BusySeconds)) {
    std::abort();  // every second booked once, the graph spilled from it
  }
  if (day.AbortedSessions != static_cast<int16_t>(aborted)) std::abort();
  if (day.FailedCalls != 0 || day.LostTime != 0 || day.WorkMinutes != work_minutes) {
    std::abort();  // a binary log tells no call that never connected
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Input input(data, size);
  // The first of a month and the first of a year are the edges of the search.
  static constexpr qv::Date kDates[] = {
      {2026, 12, 26, 6}, {2027, 1, 1, 5}, {2026, 3, 1, 0}, {2028, 3, 1, 3}, {2026, 12, 23, 3}};
  const qv::Date today = kDates[input.Byte() % std::size(kDates)];
  const uint8_t flags = input.Byte();
  const int start_hour = (flags & 0x3F) % 25;
  const qv::BinlogWriter writer =
      (flags & 0x40) != 0 ? qv::BinlogWriter::kArgus : qv::BinlogWriter::kBinkd;
  const int64_t zone = (flags & 0x80) != 0 ? 3 * 3600 : 0;
  constexpr int32_t kWorkMinutes = 900;
  const std::string log = input.Rest();
  const std::optional<qv::DayLog> day = Read(log, writer, zone, today, start_hour, kWorkMinutes);
  if (!day) return 0;  // no record of the working day: the run stops with its message
  Check(*day, log.size() / qv::kBinlogRecordSize, kWorkMinutes);

  // Whole records alone make the day: the bytes of a record still being
  // written change nothing, and a log read in blocks reads as a mapped one.
  const size_t whole = log.size() / qv::kBinlogRecordSize * qv::kBinlogRecordSize;
  const std::string torn = log.substr(0, whole) + log.substr(0, flags % qv::kBinlogRecordSize);
  if (!(Read(torn, writer, zone, today, start_hour, kWorkMinutes, false) == day)) std::abort();
  return 0;
}
