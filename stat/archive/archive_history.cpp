#include "stat/archive/archive_history.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/text_reader.h"
#include "stat/archive/archive_format.h"
#include "stat/archive/block_scanner.h"
#include "stat/archive/day_block.h"
#include "stat/archive/session_tally.h"
#include "stat/log/day_log.h"
#include "stat/log/working_day.h"

// Where the standard library has no threads (a MinGW build with the win32
// thread model), the history is read on one processor.
#if !defined(__GLIBCXX__) || defined(_GLIBCXX_HAS_GTHREADS)
#define QV_HISTORY_THREADS 1
#include <thread>
#endif

namespace qv {

namespace {

constexpr size_t kShownWidth = 40;

constexpr unsigned kMaxWorkers = 12;
constexpr int64_t kMinPart = int64_t{1} << 20;
constexpr int64_t kMaxPart = int64_t{4} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c - '0') > 9) return false;
  }
  return true;
}

// The value of 1 to 18 digits; false for anything else. Every line of the
// archive but the texts goes through here, so it is one plain pass.
bool ReadDigits(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  int64_t v = 0;
  for (const char c : text) {
    const auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  value = v;
  return true;
}

// A line as a message quotes it: short, and without bytes that would act.
std::string Shown(std::string_view line) {
  std::string shown = "\"";
  for (size_t i = 0; i < line.size() && i < kShownWidth; ++i) {
    const char c = line[i];
    shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  }
  if (line.size() > kShownWidth) shown += "...";
  return shown + "\"";
}

// A whole number of at most 18 digits after an optional minus; blanks
// around it are forgiven.
std::optional<int64_t> ReadInteger(std::string_view text) {
  text = Trim(text);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int64_t value = 0;
  if (!ReadDigits(text, value)) return std::nullopt;
  return negative ? -value : value;
}

// Digits with an optional fraction after a point, and an optional minus.
std::optional<double> ReadReal(std::string_view text) {
  text = Trim(text);
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  const size_t point = digits.find('.');
  const std::string_view whole = digits.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  if (!AllDigits(whole) || (!fraction.empty() && !AllDigits(fraction))) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// H:MM:SS, hours of up to `hour_digits` digits and below `hours`; seconds.
std::optional<int32_t> ReadClock(std::string_view text, size_t hour_digits, int32_t hours) {
  // The usual shapes, "HH:MM:SS" and "H:MM:SS", at once.
  const size_t n = text.size();
  if ((n == 8 || n == 7) && text[n - 3] == ':' && text[n - 6] == ':') {
    const auto d = [&text](size_t i) { return static_cast<unsigned char>(text[i] - '0'); };
    const unsigned h0 = n == 8 ? d(0) : 0;
    const unsigned h1 = d(n - 7);
    const unsigned m0 = d(n - 5), m1 = d(n - 4), s0 = d(n - 2), s1 = d(n - 1);
    if ((h0 | h1 | m1 | s1) <= 9 && m0 <= 5 && s0 <= 5 && (n == 7 || hour_digits >= 2)) {
      const auto hour = static_cast<int32_t>(h0 * 10 + h1);
      if (hour >= hours) return std::nullopt;
      return static_cast<int32_t>(hour * 3600 + (m0 * 10 + m1) * 60 + s0 * 10 + s1);
    }
  }
  text = Trim(text);
  if (text.size() < 7 || text.size() > hour_digits + 6) return std::nullopt;
  const size_t first = text.size() - 6;  // behind the hours
  if (text[first] != ':' || text[first + 3] != ':') return std::nullopt;
  int64_t hour = 0;
  int64_t minute = 0;
  int64_t second = 0;
  if (!ReadDigits(text.substr(0, first), hour) || !ReadDigits(text.substr(first + 1, 2), minute) ||
      !ReadDigits(text.substr(first + 4, 2), second)) {
    return std::nullopt;
  }
  if (hour >= hours || minute > 59 || second > 59) return std::nullopt;
  return static_cast<int32_t>(hour * 3600 + minute * 60 + second);
}

// Sessions of one log run in time order; a start more than this before the
// one before it has crossed midnight (the mailers write a few sessions out
// of order by seconds).
constexpr int32_t kWriteOrderSlack = 60;

// The calendar day before `day`.
Date DayBefore(const Date& day) {
  Date before = day;
  if (day.Day > 1) {
    before.Day = static_cast<uint16_t>(day.Day - 1);
  } else if (day.Month > 1) {
    before.Month = static_cast<uint16_t>(day.Month - 1);
    before.Day = static_cast<uint16_t>(DaysInMonth(day.Year, before.Month));
  } else {
    before.Year = static_cast<uint16_t>(day.Year - 1);
    before.Month = 12;
    before.Day = 31;
  }
  before.DayOfWeek = static_cast<uint16_t>((day.DayOfWeek + 6) % 7);
  return before;
}

// Reads the day blocks whose headers lie between the reader's position and
// `end`, one line at a time.
class BlockParser {
 public:
  BlockParser(TextReader& reader, int64_t end, int64_t lines_before, bool unterminated_tail,
              HistoryVisitor& visitor, bool sessions, int work_start_hour)
      : reader_(reader),
        end_(end),
        line_(lines_before),
        unterminated_tail_(unterminated_tail),
        visitor_(visitor),
        sessions_(sessions),
        work_start_hour_(work_start_hour) {}

  // Lines before the first header are the tail of a block that the cutting
  // of the archive took the head of, and are passed over without a word.
  void ReadRange() {
    bool seen_header = false;
    bool skipping = false;
    bool junk_told = false;
    std::string_view line;
    while (Next(line)) {
      if (part_.kind == BlockPartKind::kHeader) {
        seen_header = true;
        junk_told = false;
        skipping = !Block(line);
        // Behind a block that does not read only a header counts again.
        if (skipping) scan_ = BlockScanner(BlockReading::kStrict);
        continue;
      }
      if (!seen_header || skipping || junk_told || Trim(line).empty()) continue;
      visitor_.Problem(line_, Shown(line) +
                                  " stands outside the day blocks: skipped up to the next "
                                  "day header");
      junk_told = true;
    }
  }

  // The block that starts at the reader's position.
  void ReadOneBlock() {
    std::string_view line;
    if (!Next(line) || part_.kind != BlockPartKind::kHeader) {
      visitor_.Problem(line_,
                       "no day header here any more: the archive was changed while it "
                       "was read");
      return;
    }
    Block(line);
  }

  int64_t Lines() const { return line_; }

 private:
  // The next line, and in part_ the part of the block it is.
  bool Next(std::string_view& line) {
    if (reader_.Offset() >= end_) return false;
    line_offset_ = reader_.Offset();
    if (!reader_.ReadLineView(line)) return false;
    ++line_;
    part_ = scan_.Next(line);
    return true;
  }

  // The line just read, a header, is read again next, as the header it is.
  void Unread() {
    reader_.Seek(line_offset_);
    --line_;
    scan_ = BlockScanner(BlockReading::kStrict);
  }

  std::string DayName() const { return "the day block of " + date_text_; }

  bool CutShort() {
    visitor_.Problem(header_line_, DayName() +
                                       " is not whole (a run was stopped while it wrote the "
                                       "block): left out");
    return false;
  }

  // A line that does not read as `what`: a header where a record or the
  // figures should go on means the block was cut short.
  bool Bad(std::string_view line, const char* what) {
    if (part_.kind == BlockPartKind::kHeader) {
      Unread();
      return CutShort();
    }
    if (part_.kind == BlockPartKind::kAnalyze) {
      visitor_.Problem(line_,
                       "a session record of fewer than eight lines: " + DayName() + " is left out");
      return false;
    }
    visitor_.Problem(line_, Shown(line) + " is not " + what + ": " + DayName() + " is left out");
    return false;
  }

  // The next line of a block; false, reported, when the block ends before
  // it.
  bool Line(std::string_view& line) {
    if (!Next(line)) return CutShort();
    // A last line without its line end may have lost bytes to the kill.
    if (unterminated_tail_ && reader_.Offset() >= end_) return CutShort();
    return true;
  }

  // The next line of a record or of the figures, as `kind`; false, reported,
  // when it is not there or is another part, which is named as not `what`.
  bool Field(std::string_view& line, BlockPartKind kind, const char* what) {
    if (!Line(line)) return false;
    return part_.kind == kind || Bad(line, what);
  }

  // One session record from its address line: counted into `day`, or read
  // into `session` on the second pass.
  bool Record(std::string_view address_line, ArchivedSession* session) {
    const std::optional<FtnAddress> address = FtnAddress::Parse(address_line);
    if (!address) return Bad(address_line, "an address");
    if (session != nullptr) session->Address = *address;
    std::string_view line;
    if (!Field(line, BlockPartKind::kRecordLine, "a speed")) return false;
    if (session != nullptr) session->Speed.assign(line);

    std::optional<int64_t> bytes[2];
    int32_t counted[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
      if (!Field(line, BlockPartKind::kRecordLine, "a number of bytes")) return false;
      if (session == nullptr) counted[i] = SessionBytes(line);
      const std::string_view digits = Trim(line);
      if (digits == "?") continue;  // the log did not tell
      int64_t value = 0;
      if (!ReadDigits(digits, value)) return Bad(line, "a number of bytes");
      bytes[i] = value;
    }

    if (!Field(line, BlockPartKind::kRecordLine, "a time of day")) return false;
    const std::optional<int32_t> start = ReadClock(line, 2, 24);
    if (!start) return Bad(line, "a time of day");
    if (session != nullptr) session->StartTime.assign(Trim(line));

    if (!Field(line, BlockPartKind::kRecordLine, "a duration")) return false;
    const std::optional<int32_t> duration = ReadClock(line, 3, 1000);
    if (!duration) return Bad(line, "a duration");
    if (session != nullptr) session->Duration.assign(Trim(line));

    bool flags[2] = {false, false};
    for (bool& flag : flags) {
      if (!Field(line, BlockPartKind::kRecordLine, "TRUE or FALSE")) return false;
      const std::string_view word = Trim(line);
      if (word != "TRUE" && word != "FALSE") return Bad(line, "TRUE or FALSE");
      flag = word == "TRUE";
    }
    const bool outgoing = flags[0];
    const bool failed = flags[1];

    // Where the start first goes back, midnight has passed.
    if (!crossing_ && records_ > 0 && *start < last_start_ - kWriteOrderSlack) {
      crossing_ = records_;
    }
    ++records_;
    last_start_ = *start;
    if (session != nullptr) {
      session->BytesReceived = bytes[0];
      session->BytesSent = bytes[1];
      session->StartSeconds = *start;
      session->DurationSeconds = *duration;
      session->Outgoing = outgoing;
      session->Failed = failed;
      return true;
    }
    tally_.Add(*address, outgoing, failed, counted[0], counted[1]);
    return true;
  }

  bool Integer(int64_t& figure, const char* what) {
    std::string_view line;
    if (!Field(line, BlockPartKind::kFigure, what)) return false;
    const std::optional<int64_t> value = ReadInteger(line);
    if (!value) return Bad(line, what);
    figure = *value;
    return true;
  }

  bool Real(double& figure, const char* what) {
    std::string_view line;
    if (!Field(line, BlockPartKind::kFigure, what)) return false;
    const std::optional<double> value = ReadReal(line);
    if (!value) return Bad(line, what);
    figure = *value;
    return true;
  }

  // The block of `header`, the line just read: true when it was whole and
  // handed on.
  bool Block(std::string_view header) {
    header_line_ = line_;
    ArchivedDay day;
    day.Line = line_;
    day.Offset = line_offset_;
    const std::string_view named = Trim(HeaderDateText(header).value_or(std::string_view()));
    const std::optional<Date> date = ParseArchiveDate(named);
    if (!date) {
      visitor_.Problem(line_, Shown(header) + " names no day: its block is left out");
      return false;
    }
    day.Day = *date;
    date_text_.assign(named);
    closing_.assign(kArchiveAnalyzeHeader);
    closing_ += date_text_;
    const int64_t records_offset = reader_.Offset();
    tally_.Clear();
    last_start_ = 0;
    records_ = 0;
    crossing_.reset();

    std::string_view line;
    while (true) {
      if (!Line(line)) return false;
      if (part_.kind == BlockPartKind::kAnalyze) break;
      if (part_.kind == BlockPartKind::kHeader) {
        Unread();
        return CutShort();
      }
      if (!Record(line, nullptr)) return false;
    }
    const SessionTotals& counted = tally_.Totals();
    day.Sessions = counted.Sessions;
    day.Incoming = counted.Incoming;
    day.Outgoing = counted.Outgoing;
    day.Aborted = counted.Aborted;
    day.SessionsFailed = counted.SessionsFailed;
    day.BytesReceived = counted.BytesReceived;
    day.BytesSent = counted.BytesSent;
    day.Stations = counted.Stations;
    day.StationsReached = counted.StationsReached;
    if (Trim(line) != closing_) {
      visitor_.Problem(line_, Shown(line) + " does not close " + DayName() + ": left out");
      return false;
    }
    if (!Integer(day.SessionCount, "a session count") ||
        !Real(day.MaxKBytes, "a number (MaxKBytes)") ||
        !Real(day.AbsoluteStationLoad, "a number (AbsoluteStationLoad)") ||
        !Real(day.FailedSessionsPercent, "a number (FailedSessionsPercent)") ||
        !Integer(day.MaxSessions, "a whole number (MaxSessions)") ||
        !Integer(day.MaxNodes, "a whole number (MaxNodes)") ||
        !Integer(day.OutboundSize, "a whole number (OutboundSize)")) {
      return false;
    }
    visitor_.Day(day);
    if (sessions_) {
      // The records were found whole above; they are read again rather than
      // held, so that a day of any size costs no memory.
      const int64_t end_offset = reader_.Offset();
      const int64_t end_line = line_;
      // A working day spans at most from the evening before to the block's
      // day: a session is of the day before when it comes before the first
      // midnight and starts in the working hours of the day before. Without
      // a midnight the block cannot be told from the day's own evening.
      const int64_t crossing = crossing_.value_or(-1);  // -1: no midnight
      const int32_t first_second = WorkingDay(day.Day, work_start_hour_).FirstHour() * 3600;
      const Date before = DayBefore(day.Day);
      reader_.Seek(records_offset);
      line_ = day.Line;
      const BlockScanner behind = scan_;
      scan_ = BlockScanner::BehindHeader(BlockReading::kStrict);
      for (int64_t k = 0; Next(line) && part_.kind != BlockPartKind::kAnalyze; ++k) {
        if (!Record(line, &session_)) break;
        const bool evening = k < crossing && session_.StartSeconds >= first_second;
        session_.Day = evening ? before : day.Day;
        visitor_.Session(day, session_);
      }
      reader_.Seek(end_offset);
      line_ = end_line;
      scan_ = behind;
    }
    return true;
  }

  TextReader& reader_;
  const int64_t end_;
  int64_t line_;
  int64_t line_offset_ = 0;
  const bool unterminated_tail_;
  HistoryVisitor& visitor_;
  const bool sessions_;
  const int work_start_hour_;
  int64_t header_line_ = 0;
  std::string date_text_;
  std::string closing_;
  SessionTally tally_;
  BlockScanner scan_{BlockReading::kStrict};
  BlockPart part_;  // of the line just read
  int32_t last_start_ = 0;
  int64_t records_ = 0;
  std::optional<int64_t> crossing_;  // the record whose start first went back
  ArchivedSession session_;
};

// The history reads an archive that is there: a missing one is named as
// the file failure it is.
OpenedArchive OpenHistory(FileSystem& files, const std::string& path) {
  IoResult<OpenedArchive> archive = OpenArchive(files, path);
  if (!archive) ThrowIoFailure(archive.error(), "open", path);
  return std::move(*archive);
}

// The start of the first day header at or behind `nominal`, or `size`.
int64_t PartStart(TextReader& reader, int64_t nominal, int64_t size) {
  if (nominal <= 0) return 0;
  if (nominal >= size) return size;
  reader.Seek(nominal - 1);
  std::string_view line;
  reader.ReadLineView(line);  // the rest of the line that holds nominal - 1
  while (true) {
    const int64_t at = reader.Offset();
    if (at >= size || !reader.ReadLineView(line)) return size;
    if (IsDayHeader(line)) return at;
  }
}

#if defined(QV_HISTORY_THREADS)

// What a part of the archive held, in the order of the archive: each
// problem comes before the day numbered `before_day`.
struct PartResult {
  struct Found {
    size_t before_day = 0;
    int64_t line = 0;
    std::string what;
  };
  std::vector<ArchivedDay> days;
  std::vector<Found> problems;
  std::unique_ptr<SessionSummary> summary;  // the part's sessions, when they are summed
  int64_t lines = 0;
  std::exception_ptr failure;
  bool done = false;
};

class PartCollector : public HistoryVisitor {
 public:
  explicit PartCollector(PartResult& result) : result_(result) {}
  void Day(const ArchivedDay& day) override { result_.days.push_back(day); }
  void Session(const ArchivedDay& day, const ArchivedSession& session) override {
    result_.summary->Add(day, session);
  }
  void Problem(int64_t line, std::string_view what) override {
    result_.problems.push_back(PartResult::Found{result_.days.size(), line, std::string(what)});
  }

 private:
  PartResult& result_;
};

// The parts are cut at day headers, read by the workers a few ahead of the
// one handed on, and handed on in order; line numbers are counted within a
// part and made whole when it is handed on. False when no thread could be
// started.
bool ReadInParts(std::vector<std::unique_ptr<TextReader>>& readers, int64_t size,
                 bool unterminated_tail, int64_t part, HistoryVisitor& visitor,
                 SessionSummary* summary, int work_start_hour) {
  const int64_t parts = (size + part - 1) / part;
  const size_t window = 2 * readers.size();
  std::vector<PartResult> slots(window);
  std::mutex mutex;
  std::condition_variable changed;
  int64_t next = 0;
  int64_t consumed = 0;
  bool stop = false;

  const auto work = [&](TextReader& reader) {
    while (true) {
      int64_t k = 0;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] {
          return stop || next >= parts || next < consumed + static_cast<int64_t>(window);
        });
        if (stop || next >= parts) return;
        k = next++;
      }
      PartResult result;
      try {
        const int64_t from = PartStart(reader, k * part, size);
        const int64_t to = PartStart(reader, (k + 1) * part, size);
        if (summary != nullptr) result.summary = summary->Part();
        PartCollector collector(result);
        reader.Seek(from);
        BlockParser parser(reader, to, 0, unterminated_tail && to == size, collector,
                           summary != nullptr, work_start_hour);
        parser.ReadRange();
        result.lines = parser.Lines();
      } catch (...) {
        result.failure = std::current_exception();
      }
      result.done = true;
      {
        std::lock_guard<std::mutex> lock(mutex);
        slots[static_cast<size_t>(k) % window] = std::move(result);
      }
      changed.notify_all();
    }
  };

  std::vector<std::thread> threads;
  struct Joiner {
    std::vector<std::thread>& threads;
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    ~Joiner() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
      }
      changed.notify_all();
      for (std::thread& thread : threads) thread.join();
    }
  } joiner{threads, mutex, changed, stop};
  for (auto& reader : readers) {
    try {
      threads.emplace_back(work, std::ref(*reader));
    } catch (const std::system_error&) {
      break;  // the threads started do all parts
    }
  }
  if (threads.empty()) return false;

  int64_t base = 0;
  for (int64_t k = 0; k < parts; ++k) {
    PartResult result;
    {
      std::unique_lock<std::mutex> lock(mutex);
      PartResult& slot = slots[static_cast<size_t>(k) % window];
      changed.wait(lock, [&] { return slot.done; });
      result = std::move(slot);
      slot = PartResult{};
      consumed = k + 1;
    }
    changed.notify_all();
    if (result.failure) std::rethrow_exception(result.failure);
    size_t p = 0;
    for (size_t d = 0; d <= result.days.size(); ++d) {
      for (; p < result.problems.size() && result.problems[p].before_day == d; ++p) {
        visitor.Problem(base + result.problems[p].line, result.problems[p].what);
      }
      if (d == result.days.size()) break;
      ArchivedDay& day = result.days[d];
      day.Line += base;
      visitor.Day(day);
    }
    if (summary != nullptr) summary->Join(*result.summary);
    base += result.lines;
  }
  return true;
}

#endif

// The days and problems to one visitor, the sessions to a summary.
class SummingVisitor : public HistoryVisitor {
 public:
  SummingVisitor(HistoryVisitor& days, SessionSummary& summary) : days_(days), summary_(summary) {}
  void Day(const ArchivedDay& day) override { days_.Day(day); }
  void Session(const ArchivedDay& day, const ArchivedSession& session) override {
    summary_.Add(day, session);
  }
  void Problem(int64_t line, std::string_view what) override { days_.Problem(line, what); }

 private:
  HistoryVisitor& days_;
  SessionSummary& summary_;
};

// The sessions go to the visitor (options.Sessions, on one thread, in
// order) or to `summary` (in parts) or nowhere.
void ReadHistory(FileSystem& files, const std::string& path, HistoryVisitor& visitor,
                 SessionSummary* summary, const HistoryOptions& options) {
  OpenedArchive archive = OpenHistory(files, path);
  const bool in_order = summary == nullptr && options.Sessions;
#if defined(QV_HISTORY_THREADS)
  unsigned workers = options.Workers;
  if (workers == 0) {
    workers = std::min(kMaxWorkers, std::max(1u, std::thread::hardware_concurrency()));
  }
  int64_t part = options.PartBytes;
  if (part <= 0) {
    part = std::clamp<int64_t>(archive.size / (int64_t{workers} * 4), kMinPart, kMaxPart);
  }
  if (!in_order && workers > 1 && archive.size > part) {
    std::vector<std::unique_ptr<TextReader>> readers;
    readers.push_back(std::move(archive.reader));
    for (unsigned i = 1; i < workers && i * part < archive.size; ++i) {
      readers.push_back(OpenHistory(files, path).reader);
    }
    // Each mapped here, before the workers start: a mapping made while the
    // others read stalls them.
    for (auto& reader : readers) reader->Seek(0);
    if (ReadInParts(readers, archive.size, archive.last != '\n', part, visitor, summary,
                    options.WorkStartHour)) {
      return;
    }
    archive.reader = std::move(readers.front());
    archive.reader->Seek(0);
  }
#endif
  if (summary != nullptr) {
    SummingVisitor summing(visitor, *summary);
    BlockParser parser(*archive.reader, archive.size, 0, archive.last != '\n', summing, true,
                       options.WorkStartHour);
    parser.ReadRange();
    return;
  }
  BlockParser parser(*archive.reader, archive.size, 0, archive.last != '\n', visitor, in_order,
                     options.WorkStartHour);
  parser.ReadRange();
}

}  // namespace

std::optional<Date> ParseArchiveDate(std::string_view text) {
  const size_t first = text.find('/');
  const size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view d = text.substr(0, first);
  const std::string_view m = text.substr(first + 1, second - first - 1);
  const std::string_view y = text.substr(second + 1);
  if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y) || d.size() > 2 || m.size() > 2 ||
      y.size() != 4) {
    return std::nullopt;
  }
  const auto number = [](std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
  };
  const int day = number(d);
  const int month = number(m);
  const int year = number(y);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  Date date;
  date.Year = static_cast<uint16_t>(year);
  date.Month = static_cast<uint16_t>(month);
  date.Day = static_cast<uint16_t>(day);
  date.DayOfWeek = DayOfWeekOf(year, month, day);
  return date;
}

void ReadArchiveHistory(FileSystem& files, const std::string& path, HistoryVisitor& visitor,
                        const HistoryOptions& options) {
  ReadHistory(files, path, visitor, nullptr, options);
}

void SummarizeArchiveSessions(FileSystem& files, const std::string& path, HistoryVisitor& visitor,
                              SessionSummary& summary, const HistoryOptions& options) {
  ReadHistory(files, path, visitor, &summary, options);
}

int64_t ReadArchiveTail(FileSystem& files, const std::string& path, int64_t tail,
                        HistoryVisitor& visitor, const HistoryOptions& options) {
  OpenedArchive archive = OpenHistory(files, path);
  const int64_t from = PartStart(*archive.reader, archive.size - tail, archive.size);
  archive.reader->Seek(from);
  BlockParser parser(*archive.reader, archive.size, 0, archive.last != '\n', visitor,
                     options.Sessions, options.WorkStartHour);
  parser.ReadRange();
  return from;
}

void ReadArchivedBlock(FileSystem& files, const std::string& path, const ArchivedDay& day,
                       int work_start_hour, HistoryVisitor& visitor) {
  OpenedArchive archive = OpenHistory(files, path);
  archive.reader->Seek(day.Offset);
  BlockParser parser(*archive.reader, archive.size, day.Line - 1, archive.last != '\n', visitor,
                     true, work_start_hour);
  parser.ReadOneBlock();
}

}  // namespace qv
