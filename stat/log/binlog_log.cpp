#include "stat/log/binlog_log.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "common/messages.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/line_search.h"
#include "stat/log/day_builder.h"
#include "stat/log/log_open.h"
#include "stat/log/working_day.h"

namespace qv {

namespace {

constexpr int64_t kDaySeconds = 86400;

// binkd's status: 1 we called, 2 the remote called (its address known),
// and both bits set when the session failed, whatever its direction.
constexpr uint16_t kBinkdOutgoing = 0x01;
constexpr uint16_t kBinkdFailed = 0x03;
// Argus's: a bit each for the direction, success and the line.
constexpr uint16_t kArgusOutgoing = 0x02;
constexpr uint16_t kArgusSuccessful = 0x04;
constexpr uint16_t kArgusOverIp = 0x10;

constexpr const char* kSpeedIp = "TCP";
// A session over a modem line: the record does not tell its speed.
constexpr const char* kSpeedUnknown = "?";

struct WriterName {
  BinlogWriter writer;
  std::string_view name;
};
constexpr WriterName kWriters[] = {{BinlogWriter::kBinkd, "binkd"},
                                   {BinlogWriter::kArgus, "argus"}};

uint16_t U16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}
uint32_t U32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(U16(bytes, at)) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The log's whole records in turn, read in blocks of 896 KiB; a short tail
// is no record. Read rather than mapped: a mapping of a gigabyte of records
// costs its page faults and leaves the run a gigabyte of resident pages,
// where the day search passes over all but its last records.
//
// What is passed over beyond the block at hand, where it is long, is
// searched on several processors, reading the file at positions.
constexpr int64_t kSearchedInParts = int64_t{16} << 20;

class RecordStream {
 public:
  explicit RecordStream(InputFile& file) : file_(file) {}
  bool Next(std::string_view& record) {
    if (end_ - at_ < kBinlogRecordSize && !Fill()) return false;
    record = std::string_view(buffer_.data() + at_, kBinlogRecordSize);
    at_ += kBinlogRecordSize;
    return true;
  }

  // Passes over the records whose start field, as stored, lies outside
  // [from, to), reading that field alone: the next record is the first
  // inside, or none is left.
  void SkipStartsOutside(int64_t from, int64_t to) {
    for (;;) {
      at_ = FirstInside(std::string_view(buffer_.data(), end_), at_, from, to);
      if (end_ - at_ >= kBinlogRecordSize) return;
      if (file_.CanReadAt()) {
        // The next record's place: behind what was read, less the torn
        // record the block ends with.
        const int64_t next = read_ - static_cast<int64_t>(end_ - at_);
        const int64_t size = file_.Size();
        if (size - next >= kSearchedInParts) {
          const int64_t found = FirstRecordIn(
              file_, next, size, kBinlogRecordSize,
              [from, to](std::string_view block) { return FirstInside(block, 0, from, to); });
          file_.Seek(found);
          read_ = found;
          at_ = end_ = 0;
        }
      }
      if (!Fill()) return;
    }
  }

 private:
  // The offset of the first whole record from `at` on in `bytes` whose start
  // lies in [from, to); where none does, the offset of the short tail.
  static size_t FirstInside(std::string_view bytes, size_t at, int64_t from, int64_t to) {
    // One unsigned comparison: a start below `from` wraps far above.
    const auto low = static_cast<uint64_t>(from);
    const auto width = static_cast<uint64_t>(to - from);
    const char* p = bytes.data() + at;
    const char* const last = bytes.data() + bytes.size();
    while (static_cast<size_t>(last - p) >= kBinlogRecordSize) {
      if (uint64_t{U32(std::string_view(p, kBinlogRecordSize), 8)} - low < width) break;
      p += kBinlogRecordSize;
    }
    return static_cast<size_t>(p - bytes.data());
  }

  bool Fill() {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(at_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= at_;
    at_ = 0;
    while (end_ < kBinlogRecordSize) {
      const size_t got = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
      if (got == 0) return false;
      end_ += got;
      read_ += static_cast<int64_t>(got);
    }
    return true;
  }

  InputFile& file_;
  int64_t read_ = 0;  // the offset behind the bytes read into the block
  std::vector<char> buffer_ = std::vector<char>(size_t{kBinlogRecordSize} * 32768);
  size_t at_ = 0;
  size_t end_ = 0;
};

std::string AddressText(const BinlogRecord& r) {
  std::string text = IntToText(r.zone);
  text.append(":").append(IntToText(r.net)).append("/").append(IntToText(r.node));
  if (r.point != 0) text.append(".").append(IntToText(r.point));
  return text;
}

// Which local times open the working day, read once as the hours of the day
// before and of today that open it (WorkingDay::Opens), so that a record
// is tested without a calendar.
class DayWindow {
 public:
  DayWindow(const Date& today, int start_hour) {
    const WorkingDay day(today, start_hour);
    const int64_t today_days = DaysFromCivil(today.Year, today.Month, today.Day);
    from_ = (today_days - 1) * kDaySeconds;
    for (int k = 0; k < 2; ++k) {
      const Date date = CivilFromDays(today_days - 1 + k);
      for (int hour = 0; hour < 24; ++hour) {
        opens_[k * 24 + hour] = day.Opens(date.Day, date.Month, hour);
      }
    }
  }
  // The local times that may open the day: [From(), To()).
  int64_t From() const { return from_; }
  int64_t To() const { return from_ + 2 * kDaySeconds; }
  bool Opens(int64_t local_start) const {
    if (local_start < from_ || local_start >= from_ + 2 * kDaySeconds) return false;
    return opens_[static_cast<size_t>((local_start - from_) / 3600)];
  }

 private:
  int64_t from_ = 0;  // the day before's midnight
  bool opens_[48] = {};
};

// The host's local time of UTC moments, asked once a quarter hour: zones
// change their offset at a quarter hour at the finest.
class LocalTimes {
 public:
  explicit LocalTimes(Clock& clock) : clock_(clock) {}
  int64_t Of(int64_t utc) {
    const int64_t quarter = FloorDiv(utc, 900);
    if (!known_ || quarter != quarter_) {
      known_ = true;
      quarter_ = quarter;
      offset_ = clock_.LocalSeconds(quarter * 900) - quarter * 900;
    }
    return utc + offset_;
  }

 private:
  Clock& clock_;
  bool known_ = false;
  int64_t quarter_ = 0;
  int64_t offset_ = 0;
};

struct DaySession {
  BinlogRecord record;
  BinlogSession session;
};

}  // namespace

BinlogRecord DecodeBinlogRecord(std::string_view bytes) {
  BinlogRecord r;
  r.zone = U16(bytes, 0);
  r.net = U16(bytes, 2);
  r.node = U16(bytes, 4);
  r.point = U16(bytes, 6);
  r.start = U32(bytes, 8);
  r.length = U32(bytes, 12);
  r.received = U32(bytes, 16);
  r.sent = U32(bytes, 20);
  r.files_received = static_cast<uint8_t>(bytes[24]);
  r.files_sent = static_cast<uint8_t>(bytes[25]);
  r.status = U16(bytes, 26);
  return r;
}

namespace {

BinlogSession SessionOf(const BinlogRecord& record, BinlogWriter writer, LocalTimes& local) {
  BinlogSession s;
  s.addressed = record.zone != 0 || record.net != 0 || record.node != 0 || record.point != 0;
  if (writer == BinlogWriter::kArgus) {
    s.local_start = local.Of(record.start);
    s.outgoing = (record.status & kArgusOutgoing) != 0;
    s.failed = (record.status & kArgusSuccessful) == 0;
    s.over_ip = (record.status & kArgusOverIp) != 0;
  } else {
    // binkd writes its local time as if it were UTC. A failed session's
    // bits no longer tell its direction: it counts as incoming.
    s.local_start = record.start;
    s.failed = (record.status & kBinkdFailed) == kBinkdFailed;
    s.outgoing = !s.failed && (record.status & kBinkdOutgoing) != 0;
  }
  return s;
}

}  // namespace

BinlogSession ReadBinlogSession(const BinlogRecord& record, BinlogWriter writer, Clock& clock) {
  LocalTimes local(clock);
  return SessionOf(record, writer, local);
}

std::optional<BinlogWriter> FindBinlogWriter(std::string_view setting_value) {
  if (setting_value.empty()) return BinlogWriter::kBinkd;
  for (const WriterName& w : kWriters) {
    if (EqualIgnoringCase(setting_value, w.name)) return w.writer;
  }
  return std::nullopt;
}

std::string BinlogWriterChoices(std::string_view conjunction) {
  std::string text;
  for (size_t k = 0; k < std::size(kWriters); ++k) {
    if (k + 1 == std::size(kWriters) && k > 0) {
      text.append(" ").append(conjunction).append(" ");
    } else if (k > 0) {
      text.append(", ");
    }
    text.append(kWriters[k].name);
  }
  return text;
}

std::optional<DayLog> ReadBinlogDay(InputFile& file, BinlogWriter writer, Clock& clock,
                                    const Date& today, int start_hour, int32_t work_minutes,
                                    DebugJournal& journal) {
  journal.Note(kNoteReadingBinlog);
  // The records carry their year, the day search does not: only today and
  // the day before may open the day.
  const DayWindow window(today, start_hour);
  LocalTimes local(clock);
  RecordStream records(file);
  std::vector<DaySession> sessions;
  bool opened = false;
  int64_t first = 0;
  // The stored starts that may open the day, to pass over the rest of the
  // log reading a start field alone. Argus stores UTC: a host's zone lies
  // within a day of it (no time zone rule says 25 hours or more).
  const int64_t slack = writer == BinlogWriter::kArgus ? kDaySeconds : 0;
  const int64_t stored_end = int64_t{std::numeric_limits<uint32_t>::max()} + 1;
  const int64_t skip_from = std::clamp<int64_t>(window.From() - slack, 0, stored_end);
  const int64_t skip_to = std::clamp<int64_t>(window.To() + slack, skip_from, stored_end);
  std::string_view bytes;
  for (;;) {
    if (!opened) {
      records.SkipStartsOutside(skip_from, skip_to);
    }
    if (!records.Next(bytes)) break;
    // The start alone decides whether a record is the day's: most of a long
    // log is not, and is passed over without reading the rest.
    const uint32_t start = U32(bytes, 8);
    const int64_t local_start = writer == BinlogWriter::kArgus ? local.Of(start) : start;
    const bool opens = window.Opens(local_start);
    if (!opened) {
      if (!opens) continue;
      opened = true;
      first = local_start;
    } else if (!opens && local_start < first) {
      continue;
    }
    const BinlogRecord record = DecodeBinlogRecord(bytes);
    sessions.push_back({record, SessionOf(record, writer, local)});
  }
  if (!opened) return std::nullopt;
  // Records are appended as sessions end; the day is in the order they began.
  std::stable_sort(sessions.begin(), sessions.end(), [](const DaySession& a, const DaySession& b) {
    return a.session.local_start < b.session.local_start;
  });
  DayBuilder day(work_minutes);
  for (const DaySession& s : sessions) {
    const int64_t since_midnight =
        s.session.local_start - FloorDiv(s.session.local_start, kDaySeconds) * kDaySeconds;
    const DayBuilder::SessionId id = day.Open(ClockText(static_cast<int32_t>(since_midnight)),
                                              s.session.over_ip ? kSpeedIp : kSpeedUnknown);
    if (!s.session.addressed) {
      // No address was accepted: the session ended before its handshake.
      day.ConnectFailed(id, s.session.outgoing);
      continue;
    }
    const std::string address = AddressText(s.record);
    const std::string received = IntToText(s.record.received);
    const std::string sent = IntToText(s.record.sent);
    const auto seconds = static_cast<int32_t>(
        std::min<uint32_t>(s.record.length, std::numeric_limits<int32_t>::max()));
    const std::string duration = DurationText(seconds);
    SessionEnd end;
    end.outgoing = s.session.outgoing;
    end.raw_address = address;
    end.received = received;
    end.sent = sent;
    end.moved_nothing = s.record.received == 0 && s.record.sent == 0;
    end.duration = duration;
    end.seconds = seconds;
    end.failed = s.session.failed;
    day.Close(id, end);
  }
  DayLog result = std::move(day).Finish();
  journal.Note("binary session log: " + IntToText(result.Count()) + " sessions");
  return result;
}

namespace {

std::unique_ptr<InputFile> OpenBinlog(Platform& platform, const std::string& path,
                                      DebugJournal& journal, const std::string& failure,
                                      const char* note) {
  auto file = platform.files.OpenRead(path);
  journal.Note(note);
  if (!file) throw StopError(failure + UnlessMissing(file.error()) + ".");
  return std::move(*file);
}

}  // namespace

DayLog ReadBinlogStation(Platform& platform, const Config& config, const Date& today,
                         DebugJournal& journal) {
  Console& console = platform.console;
  const Settings& settings = config.settings;
  ShowStatus(console, "Analyzing a log-file . . . ");
  const std::unique_ptr<InputFile> file =
      OpenBinlog(platform, settings.Log_Path, journal, "Failed to load log-file", kNoteOpeningLog);
  journal.Note(kNoteSeeking);
  std::optional<DayLog> day = ReadBinlogDay(*file, settings.Binlog_Writer, platform.clock, today,
                                            settings.WorkStartHour, settings.WorkMinutes, journal);
  if (!day) throw StopError(kNoWorkingDay);
  journal.Note(kNoteSeekDone);
  console.Write("done");
  console.LineEnd();
  ShowStatus(console, "Preparing report data . . .");
  console.Write("done");
  console.LineEnd();
  return std::move(*day);
}

DayLog ReadSideBinlog(Platform& platform, const std::string& path, const Config& config,
                      const Date& today, DebugJournal& journal) {
  const Settings& settings = config.settings;
  const std::unique_ptr<InputFile> file =
      OpenBinlog(platform, path, journal, "Cannot load the binary session log \"" + path + "\"",
                 kNoteOpeningLog);
  std::optional<DayLog> day = ReadBinlogDay(*file, settings.Binlog_Writer, platform.clock, today,
                                            settings.WorkStartHour, settings.WorkMinutes, journal);
  if (!day) return DayBuilder(settings.WorkMinutes).Finish();
  return std::move(*day);
}

}  // namespace qv
