#include "stat/log/qico_log.h"

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/text_reader.h"
#include "stat/log/dated_log.h"
#include "stat/log/day_builder.h"
#include "stat/log/day_log.h"
#include "stat/log/log_fields.h"

namespace qv {

namespace {

// qico's sessions are read as binkd's are: a TCP line has no modem speed.
constexpr const char* kSpeed = "TCP";

// One line of the log: "DD Mon YY HH:MM:SS tty[pid]: text" (with ".mmm"
// behind the seconds when qico's debug clock is on).
struct Line {
  int32_t clock = 0;  // seconds of the day
  int day = 0;        // of the month
  int month = 0;
  uint64_t pid = 0;
  std::string_view text;
};

// False for a line of another shape (blank lines, pasted texts, torn lines):
// those are skipped.
bool ParseLine(std::string_view line, Line& out) {
  if (line.size() < 24 || TwoDigitsAt(line, 0) < 0 || line[2] != ' ' ||
      EnglishMonthAt(line, 3) == 0 || line[6] != ' ' || TwoDigitsAt(line, 7) < 0 ||
      line[9] != ' ') {
    return false;
  }
  const int hour = TwoDigitsAt(line, 10);
  const int minute = TwoDigitsAt(line, 13);
  const int second = TwoDigitsAt(line, 16);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      line[12] != ':' || line[15] != ':') {
    return false;
  }
  size_t at = 18;
  if (at < line.size() && line[at] == '.') {
    size_t length = 0;
    LeadingDigits(line.substr(at + 1), &length);
    if (length != 3) return false;
    at += 4;
  }
  if (at >= line.size() || line[at] != ' ') return false;
  ++at;
  // The tty's name (or "binkp") up to the pid's bracket.
  const size_t open = line.find_first_of("[ ", at);
  if (open == std::string_view::npos || open == at || line[open] != '[') return false;
  size_t length = 0;
  out.pid = LeadingDigits(line.substr(open + 1), &length);
  if (length == 0 || length > 10) return false;
  at = open + 1 + length;
  if (line.substr(at, 2) != "]:") return false;
  at += 2;
  if (at < line.size() && line[at] == ' ') ++at;
  out.clock = hour * 3600 + minute * 60 + second;
  out.day = TwoDigitsAt(line, 0);
  out.month = EnglishMonthAt(line, 3);
  out.text = line.substr(at);
  return true;
}

// Digits at the end of `text`: their value, and `text` loses them. False
// when there are none.
bool TrailingDigits(std::string_view& text, uint64_t* value) {
  size_t begin = text.size();
  while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9') --begin;
  if (begin == text.size() || text.size() - begin > 19) return false;
  size_t length = 0;
  *value = LeadingDigits(text.substr(begin), &length);
  text.remove_suffix(text.size() - begin);
  return true;
}

bool CutSuffix(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

// The bytes a file line moved in this session: "NAME, N bytes, C cps [ok]",
// or "NAME, N bytes (from M), C cps [ok]" for a file resumed at M. The name
// is the remote's or the outbound's and may hold anything, so the figures
// are read from the line's end, where only qico writes. False for another
// line of that tag ("rcvd: connection closed by remote host").
bool FileBytes(std::string_view text, uint64_t* bytes) {
  const size_t cps = text.rfind(" cps [");
  if (cps == std::string_view::npos || !text.ends_with("]")) return false;
  std::string_view head = text.substr(0, cps);
  uint64_t figure = 0;
  if (!TrailingDigits(head, &figure) || !CutSuffix(head, ", ")) return false;
  uint64_t from = 0;
  if (CutSuffix(head, ")")) {
    if (!TrailingDigits(head, &from) || !CutSuffix(head, " (from ")) return false;
  }
  uint64_t size = 0;
  if (!CutSuffix(head, " bytes") || !TrailingDigits(head, &size) || !CutSuffix(head, ", ")) {
    return false;
  }
  *bytes = size >= from ? size - from : 0;
  return true;
}

// A size of the total line: digits and a unit, b, K, M or G.
bool SuffixedBytes(std::string_view text, uint64_t* bytes) {
  size_t length = 0;
  const uint64_t value = LeadingDigits(text, &length);
  if (length == 0 || length + 1 != text.size()) return false;
  const size_t unit = std::string_view("bKMG").find(text.back());
  if (unit == std::string_view::npos) return false;
  const size_t shift = 10 * unit;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  *bytes = value > (kMax >> shift) ? kMax : value << shift;
  return true;
}

// "total: H:MM:SS online, X sent, Y received".
struct Total {
  std::string_view duration;
  int32_t seconds = 0;
  uint64_t sent = 0;
  uint64_t received = 0;
};

bool ReadTotal(std::string_view text, Total& out) {
  const size_t online = text.find(" online, ");
  if (online == std::string_view::npos) return false;
  const std::string_view duration = text.substr(0, online);
  size_t hours_length = 0;
  const uint64_t hours = LeadingDigits(duration, &hours_length);
  if (hours_length == 0 || hours_length > 4 || duration.size() != hours_length + 6 ||
      duration[hours_length] != ':' || duration[hours_length + 3] != ':') {
    return false;
  }
  const int minutes = TwoDigitsAt(duration, hours_length + 1);
  const int seconds = TwoDigitsAt(duration, hours_length + 4);
  if (minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return false;
  std::string_view rest = text.substr(online + 9);
  const size_t sent_end = rest.find(" sent, ");
  if (sent_end == std::string_view::npos || !rest.ends_with(" received")) return false;
  const std::string_view received =
      rest.substr(sent_end + 7, rest.size() - sent_end - 7 - std::string_view(" received").size());
  if (!SuffixedBytes(rest.substr(0, sent_end), &out.sent) ||
      !SuffixedBytes(received, &out.received)) {
    return false;
  }
  // A time as qico writes it ("H:MM:SS", within a day); any other leaves the
  // session's time to its lines.
  const auto total_seconds = static_cast<int32_t>(hours * 3600 + minutes * 60 + seconds);
  if (total_seconds >= kDaySeconds || duration != DurationText(total_seconds)) return false;
  out.duration = duration;
  out.seconds = total_seconds;
  return true;
}

// What is known of one process: its call that has not reached a session
// yet, its open session, or both in turn.
struct PidState {
  bool calling = false;  // a call out that has not reached a session
  int32_t call_start = 0;

  bool session = false;
  DayBuilder::SessionId index = 0;
  int32_t start = 0;
  bool outgoing = false;
  bool addressed = false;
  std::string raw_address;
  bool sent_files = false;
  bool received_files = false;
  uint64_t sent = 0;
  uint64_t received = 0;
  bool totalled = false;
  std::string total_duration;  // the total line's, as written
  int32_t total_seconds = 0;
  uint64_t total_sent = 0;
  uint64_t total_received = 0;

  int32_t last = 0;  // the process's last line
};

class DayReader {
 public:
  explicit DayReader(int32_t work_minutes) : day_(work_minutes) {}

  void Take(const Line& line) {
    const std::string_view text = line.text;
    if (text.starts_with("connecting to ") || text == "answering incoming call") {
      // A new call of the pid ends whatever it had open before.
      PidState& state = pids_[line.pid];
      End(state);
      state = PidState{};
      state.calling = text[0] == 'c';
      state.call_start = line.clock;
      state.last = line.clock;
      return;
    }
    auto it = pids_.find(line.pid);
    if (text.starts_with("starting ") && text.ends_with(" session")) {
      const bool outbound = text.starts_with("starting outbound ");
      if (!outbound && !text.starts_with("starting inbound ")) return;
      if (it == pids_.end()) it = pids_.emplace(line.pid, PidState{}).first;
      Start(it->second, line, outbound);
      return;
    }
    if (it == pids_.end()) return;
    PidState& state = it->second;
    if (text.starts_with("exiting with rc=")) {
      End(state);
      pids_.erase(it);
      return;
    }
    state.last = line.clock;
    if (!state.session) return;
    if (text.starts_with("address: ")) {
      if (!state.addressed) {
        state.addressed = true;
        const std::string_view address = text.substr(9);
        state.raw_address = std::string(address.substr(0, address.find_first_of("@ ")));
      }
    } else if (text.starts_with("sent: ")) {
      uint64_t bytes = 0;
      if (FileBytes(text.substr(6), &bytes)) {
        state.sent_files = true;
        state.sent = AddSaturating(state.sent, bytes);
      }
    } else if (text.starts_with("rcvd: ")) {
      uint64_t bytes = 0;
      if (FileBytes(text.substr(6), &bytes)) {
        state.received_files = true;
        state.received = AddSaturating(state.received, bytes);
      }
    } else if (text.starts_with("total: ")) {
      Total total;
      if (ReadTotal(text.substr(7), total)) {
        state.totalled = true;
        state.total_duration = std::string(total.duration);
        state.total_seconds = total.seconds;
        state.total_sent = total.sent;
        state.total_received = total.received;
      }
    } else if (text.starts_with("session with ")) {
      const std::string_view rest = text.substr(13);
      const size_t blank = rest.find(' ');
      if (blank == std::string_view::npos) return;
      const std::string_view outcome = rest.substr(blank + 1);
      const bool ok = outcome.starts_with("successful");
      if (!ok && !outcome.starts_with("failed")) return;
      EndSession(state, line.clock, !ok);
    }
  }

  DayLog Finish() {
    // The processes still open at the log's end were killed or are still
    // running: their sessions end with their last line, failed.
    for (auto& [pid, state] : pids_) End(state);
    pids_.clear();
    return std::move(day_).Finish();
  }

 private:
  void Start(PidState& state, const Line& line, bool outgoing) {
    if (state.session) EndSession(state, state.last, true);
    state = PidState{};
    state.session = true;
    state.index = day_.Open(ClockText(line.clock), kSpeed, line.day, line.month);
    state.start = line.clock;
    state.outgoing = outgoing;
    state.last = line.clock;
  }

  // Ends what the pid has open without its end line: a call that reached
  // no session cost its time up to the pid's last line; a session ends
  // there, failed.
  void End(PidState& state) {
    if (state.calling) {
      state.calling = false;
      day_.FailedCall(ClockSpan(state.call_start, state.last));
    }
    if (state.session) EndSession(state, state.last, true);
  }

  void EndSession(PidState& state, int32_t clock, bool failed) {
    state.session = false;
    state.calling = false;
    if (!state.addressed) {
      // No address came: the handshake never got that far.
      day_.ConnectFailed(state.index, state.outgoing);
      return;
    }
    // The file lines tell the bytes exactly; the total's rounded figures
    // stand in only for a direction without one.
    const uint64_t sent = state.sent_files || !state.totalled ? state.sent : state.total_sent;
    const uint64_t received =
        state.received_files || !state.totalled ? state.received : state.total_received;
    const std::string sent_text = std::to_string(sent);
    const std::string received_text = std::to_string(received);
    const int32_t seconds = state.totalled ? state.total_seconds : ClockSpan(state.start, clock);
    const std::string duration = state.totalled ? state.total_duration : DurationText(seconds);
    SessionEnd end;
    end.outgoing = state.outgoing;
    end.raw_address = state.raw_address;
    end.received = received_text;
    end.sent = sent_text;
    end.moved_nothing = sent == 0 && received == 0;
    end.duration = duration;
    end.seconds = seconds;
    end.failed = failed;
    day_.Close(state.index, end);
  }

  DayBuilder day_;
  std::unordered_map<uint64_t, PidState> pids_;
};

}  // namespace

DayLog ReadQicoLines(TextReader& log, int32_t work_minutes) {
  return TakeEveryLine(log, ParseLine, DayReader(work_minutes));
}

}  // namespace qv
