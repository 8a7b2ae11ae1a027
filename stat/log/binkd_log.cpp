#include "stat/log/binkd_log.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text_reader.h"
#include "stat/log/dated_log.h"
#include "stat/log/day_builder.h"
#include "stat/log/day_log.h"
#include "stat/log/log_fields.h"

namespace qv {

namespace {

// binkd talks only over TCP/IP: there is no modem speed to show.
constexpr const char* kSpeed = "TCP";

// One line of the log: "<mark> DD Mon HH:MM:SS [id] <text>".
struct Line {
  char mark = ' ';    // the log level: '!', '?', '+', '-' or a blank
  int32_t clock = 0;  // seconds of the day
  int day = 0;        // of the month
  int month = 0;
  uint64_t id = 0;
  std::string_view text;
};

// False for a line of another shape (blank lines, pasted texts, torn lines):
// those are skipped.
bool ParseLine(std::string_view line, Line& out) {
  if (line.size() < 21 || TwoDigitsAt(line, 2) < 0 || EnglishMonthAt(line, 5) == 0) return false;
  const int hour = TwoDigitsAt(line, 9);
  const int minute = TwoDigitsAt(line, 12);
  const int second = TwoDigitsAt(line, 15);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      line[11] != ':' || line[14] != ':' || line[17] != ' ' || line[18] != '[') {
    return false;
  }
  size_t length = 0;
  out.id = LeadingDigits(line.substr(19), &length);
  // Ids are process or thread numbers of at most 32 bits.
  if (length == 0 || length > 10) return false;
  size_t at = 19 + length;
  if (at >= line.size() || line[at] != ']') return false;
  ++at;
  if (at < line.size() && line[at] == ' ') ++at;
  out.mark = line[0];
  out.clock = hour * 3600 + minute * 60 + second;
  out.day = TwoDigitsAt(line, 2);
  out.month = EnglishMonthAt(line, 5);
  out.text = line.substr(at);
  return true;
}

// The id in "rc(<id>)=..." or "process <id> exited by signal ...": lines the
// parent writes when a session's process ends.
std::optional<uint64_t> ExitedId(std::string_view text) {
  std::string_view rest;
  if (text.starts_with("rc(")) {
    rest = text.substr(3);
  } else if (text.starts_with("process ")) {
    rest = text.substr(8);
  } else {
    return std::nullopt;
  }
  size_t length = 0;
  const uint64_t id = LeadingDigits(rest, &length);
  if (length == 0 || length > 10) return std::nullopt;
  rest.remove_prefix(length);
  if (text[0] == 'r' ? !rest.starts_with(")=") : !rest.starts_with(" exited by signal")) {
    return std::nullopt;
  }
  return id;
}

// What a "done (...)" line tells: "done (to ADDR, OK, S/R: 1/2 (12345/5381 bytes))".
struct Done {
  int outgoing = -1;  // 1 "to", 0 "from" or "?", -1 neither
  bool failed = false;
  bool traffic = false;  // the byte counts could be read
  std::string_view sent;
  std::string_view received;
  uint64_t sent_bytes = 0;
  uint64_t received_bytes = 0;
};

Done ReadDone(std::string_view rest) {
  Done done;
  if (rest.starts_with("to ")) {
    done.outgoing = 1;
  } else if (rest.starts_with("from ") || rest.starts_with("?")) {
    done.outgoing = 0;
  }
  if (const size_t comma = rest.find(", "); comma != std::string_view::npos) {
    const std::string_view status = rest.substr(comma + 2);
    done.failed = status.starts_with("failed");
  }
  const size_t counts = rest.find("S/R: ");
  if (counts == std::string_view::npos) return done;
  const size_t open = rest.find('(', counts);
  if (open == std::string_view::npos) return done;
  std::string_view bytes = rest.substr(open + 1);
  size_t length = 0;
  done.sent_bytes = LeadingDigits(bytes, &length);
  if (length == 0 || length >= bytes.size() || bytes[length] != '/') return done;
  done.sent = bytes.substr(0, length);
  bytes.remove_prefix(length + 1);
  done.received_bytes = LeadingDigits(bytes, &length);
  if (length == 0) return done;
  done.received = bytes.substr(0, length);
  done.traffic = true;
  return done;
}

// The size in "sent: <file> (<size>, <cps> CPS, <addr>)" and the same for
// "rcvd:"; a file's name may hold parentheses, the figures after it do not.
uint64_t FileSize(std::string_view text) {
  const size_t open = text.rfind('(');
  if (open == std::string_view::npos) return 0;
  const std::string_view rest = text.substr(open + 1);
  size_t length = 0;
  const uint64_t size = LeadingDigits(rest, &length);
  return length > 0 && length < rest.size() && rest[length] == ',' ? size : 0;
}

// The address of "addr: 2:5020/102@fidonet (n/a or busy)" as written, up to
// its domain or the first blank.
std::string_view RawAddress(std::string_view text) {
  return text.substr(0, text.find_first_of("@ "));
}

// What is known of one id: its open session, its call that has not reached
// a session yet, or both in turn.
struct IdState {
  bool session = false;
  size_t index = 0;        // the session's record
  int32_t start = 0;       // the session's start line
  int outgoing = -1;       // from the start line; -1 for binkd 0.9's "session with"
  bool called = false;     // the session is the one of a "call to" of this id
  bool addressed = false;  // an "addr:" line came
  std::string raw_address;
  uint64_t sent = 0;
  uint64_t received = 0;

  bool calling = false;
  int32_t call_start = 0;
  int32_t last = 0;  // the id's last line
};

class DayReader {
 public:
  explicit DayReader(int32_t work_minutes) : day_(work_minutes) {}

  void Take(const Line& line) {
    last_clock_ = line.clock;
    const std::string_view text = line.text;
    if (line.mark == '-') {
      // The level of the remote's own texts (its M_NUL lines, written as it
      // sent them): whatever they say, they open, feed and end nothing.
      if (IdState* state = Find(line.id)) state->last = line.clock;
      return;
    }
    if (text.starts_with("BEGIN") && (text.size() == 5 || text[5] == ',' || text[5] == ' ')) {
      // binkd started again: whatever its processes had open is over.
      EndAll(line.clock);
      return;
    }
    if (const std::optional<uint64_t> exited = ExitedId(text)) {
      // The parent's note that a session's process ended: a session still
      // open then was killed, a call still waiting never connected.
      if (auto it = ids_.find(*exited); it != ids_.end()) {
        End(it->second, line.clock, nullptr);
        Erase(it);
      }
      return;
    }
    IdState* state = Find(line.id);
    if (text.starts_with("call to ")) {
      // A new call of the id ends whatever the id had open before it.
      if (!state) state = Insert(line.id);
      End(*state, line.clock, nullptr);
      *state = IdState{};
      state->calling = true;
      state->call_start = line.clock;
      state->last = line.clock;
      return;
    }
    int outgoing = -2;
    if (text.starts_with("outgoing session with ")) {
      outgoing = 1;
    } else if (text.starts_with("incoming session with ")) {
      outgoing = 0;
    } else if (text.starts_with("session with ")) {
      outgoing = -1;
    }
    if (outgoing != -2) {
      if (!state) state = Insert(line.id);
      Start(*state, line, outgoing);
      return;
    }
    if (!state) return;
    state->last = line.clock;
    if (text.starts_with("done (")) {
      const Done done = ReadDone(text.substr(6));
      End(*state, line.clock, &done);
      Erase(line.id);
      return;
    }
    if (!state->session) return;
    if (text.starts_with("addr: ")) {
      if (!state->addressed) {
        state->addressed = true;
        state->raw_address = std::string(RawAddress(text.substr(6)));
      }
    } else if (text.starts_with("sent: ")) {
      state->sent = AddSaturating(state->sent, FileSize(text));
    } else if (text.starts_with("rcvd: ")) {
      state->received = AddSaturating(state->received, FileSize(text));
    }
  }

  DayLog Finish() {
    // The sessions still open at the log's end end with its last line; a
    // call still waiting got no session.
    EndAll(last_clock_);
    return std::move(day_).Finish();
  }

 private:
  IdState* Find(uint64_t id) {
    if (cached_ && cached_id_ == id) return cached_;
    if (ids_.empty()) return nullptr;
    auto it = ids_.find(id);
    if (it == ids_.end()) return nullptr;
    cached_id_ = id;
    cached_ = &it->second;
    return cached_;
  }
  IdState* Insert(uint64_t id) {
    IdState* state = &ids_[id];
    cached_id_ = id;
    cached_ = state;
    return state;
  }
  void Erase(std::unordered_map<uint64_t, IdState>::iterator it) {
    if (cached_ == &it->second) cached_ = nullptr;
    ids_.erase(it);
  }
  void Erase(uint64_t id) {
    if (auto it = ids_.find(id); it != ids_.end()) Erase(it);
  }

  void Start(IdState& state, const Line& line, int outgoing) {
    const int32_t clock = line.clock;
    // A new session of the id ends the one it had open.
    if (state.session) EndSession(state, clock, nullptr);
    bool called = false;
    if (state.calling) {
      // An incoming session on an id with a call waiting is another process
      // of a reused id: the call never connected.
      if (outgoing == 0) {
        EndCall(state);
      } else {
        called = true;
      }
    }
    state = IdState{};
    state.session = true;
    state.index = day_.Open(ClockText(clock), kSpeed, line.day, line.month);
    state.start = clock;
    state.outgoing = outgoing;
    state.called = called;
    state.last = clock;
  }

  // Ends what the id has open at a line of `clock`: its call without a
  // session, or its session (with the done line's figures when there is one).
  void End(IdState& state, int32_t clock, const Done* done) {
    if (state.calling) EndCall(state);
    if (state.session) EndSession(state, clock, done);
  }

  void EndSession(IdState& state, int32_t clock, const Done* done) {
    state.session = false;
    int outgoing = state.outgoing;
    if (outgoing < 0) {
      // binkd 0.9 names no direction: its done line does, else a call before.
      outgoing = done && done->outgoing >= 0 ? done->outgoing : (state.called ? 1 : 0);
    }
    if (!state.addressed) {
      // No address was accepted: the connect failed before the handshake.
      day_.ConnectFailed(state.index, outgoing != 0);
      return;
    }
    uint64_t sent = state.sent;
    uint64_t received = state.received;
    std::string sent_text;
    std::string received_text;
    if (done && done->traffic) {
      sent = done->sent_bytes;
      received = done->received_bytes;
      sent_text = std::string(done->sent);
      received_text = std::string(done->received);
    } else {
      sent_text = std::to_string(sent);
      received_text = std::to_string(received);
    }
    const int32_t seconds = ClockSpan(state.start, clock);
    const std::string duration = DurationText(seconds);
    SessionEnd end;
    end.outgoing = outgoing != 0;
    end.raw_address = state.raw_address;
    end.received = received_text;
    end.sent = sent_text;
    end.moved_nothing = sent == 0 && received == 0;
    end.duration = duration;
    end.seconds = seconds;
    end.failed = !done || done->failed;
    day_.Close(state.index, end);
  }

  // A call that got no session: its time, up to the id's last line of it,
  // was lost.
  void EndCall(IdState& state) {
    state.calling = false;
    day_.FailedCall(ClockSpan(state.call_start, state.last));
  }

  void EndAll(int32_t clock) {
    for (auto& [id, state] : ids_) End(state, clock, nullptr);
    ids_.clear();
    cached_ = nullptr;
  }

  DayBuilder day_;
  std::unordered_map<uint64_t, IdState> ids_;
  IdState* cached_ = nullptr;
  uint64_t cached_id_ = 0;
  int32_t last_clock_ = 0;
};

}  // namespace

DayLog ReadBinkdLines(TextReader& log, int32_t work_minutes) {
  return TakeEveryLine(log, ParseLine, DayReader(work_minutes));
}

}  // namespace qv
