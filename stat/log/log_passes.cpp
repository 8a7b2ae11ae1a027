#include "stat/log/log_passes.h"

#include <string>
#include <string_view>
#include <utility>

#include "common/messages.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/text_reader.h"
#include "stat/log/working_day.h"

namespace qv {

namespace {

constexpr std::string_view kBox = "\xFE";
constexpr std::string_view kMarker = "\xFE ";

// The debug lines of the session pass are written in the mailer's Russian.
constexpr const char* kLookingForCall = "\x88\xE9\xA5\xE2\xE1\xEF \xA7\xA2\xAE\xAD\xAE\xAA...";
constexpr const char* kFound = "\x8D\xA0\xA9\xA4\xA5\xAD";
constexpr const char* kFindingSpeed =
    "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\xA8\xA5 \xE1\xAA\xAE\xE0\xAE\xE1\xE2\xA8 "
    "\xE1\xAE\xA5\xA4\xA8\xAD\xA5\xAD\xA8\xEF...";
constexpr const char* kSpeedFound = "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\xA0";
constexpr const char* kFindingAddress =
    "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\xA8\xA5 \xA0\xA4\xE0\xA5\xE1\xA0 "
    "\xE1\xE2\xA0\xAD\xE6\xA8\xA8";
constexpr const char* kAddressFailed =
    "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA8\xE2\xEC \xAD\xA5 \xE3\xA4\xA0\xAB\xAE\xE1\xEC";
constexpr const char* kAddressFound = "\x80\xA4\xE0\xA5\xE1 \xAE\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD";
constexpr const char* kFindingTraffic =
    "\x8E\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD\xA8\xA5 \xE2\xE0\xA0\xE4\xE4\xA8\xAA\xA0 "
    "\xE1\xA5\xE1\xE1\xA8\xA8...";
constexpr const char* kTrafficFailed =
    "\x92\xE0\xA0\xE4\xE4\xA8\xAA \xAE\xAF\xE0\xA5\xA4\xA5\xAB\xA8\xE2\xEC \xAD\xA5 "
    "\xE3\xA4\xA0\xAB\xAE\xE1\xEC";
constexpr const char* kTrafficFound =
    "\x92\xE0\xA0\xE4\xE4\xA8\xAA \xAE\xAF\xE0\xA5\xA4\xA5\xAB\xA5\xAD";

constexpr size_t kBytesWidth = 10;
constexpr size_t kDurationWidth = 10;
constexpr size_t kSpeedWidth = 6;
constexpr size_t kAddressWidth = 20;
constexpr size_t kEmptyCallWidth = 30;

// `count` characters of `text` from the 1-based position `from`; empty or
// shorter where the text ends first.
std::string Mid(std::string_view text, size_t from, size_t count = std::string_view::npos) {
  if (from < 1 || from > text.size()) return "";
  return std::string(text.substr(from - 1, count));
}

// The fallback texts of a session whose traffic is not known from the log.
void SetTraffic(SessionRecord& session, std::string received, std::string sent,
                std::string duration) {
  session.BytesReceived = std::move(received);
  session.BytesSent = std::move(sent);
  session.Duration = std::move(duration);
}

}  // namespace

namespace {

// TextToInt(Mid(line, from, 2)) without making a text of the two columns:
// two digits, as the mailer writes its dates, are read at once.
int Column(std::string_view line, size_t from) {
  if (from > line.size()) return 0;
  const std::string_view field = line.substr(from - 1, 2);
  if (field.size() == 2 && field[0] >= '0' && field[0] <= '9' && field[1] >= '0' &&
      field[1] <= '9') {
    return (field[0] - '0') * 10 + (field[1] - '0');
  }
  return TextToInt(field);
}

}  // namespace

void SeekWorkingDay(TextReader& log, const LineTest& opens_day, Console& /*console*/,
                    DebugJournal& journal) {
  journal.Note(kNoteSeeking);
  if (log.SkipToLine(opens_day)) {
    journal.Note(kNoteSeekDone);
    return;
  }
  throw StopError("It is impossible to detect today's station activity.");
}

void SeekToday(TextReader& log, const Date& today, int16_t work_start_hour, Console& console,
               DebugJournal& journal) {
  const WorkingDay working_day(today, work_start_hour);
  // Only the date columns of a line decide; the search may look at lines on
  // several processors at once and stops at the first that opens the day.
  SeekWorkingDay(
      log,
      [&](std::string_view line) {
        const int line_day = Column(line, 1);
        if (!working_day.MayOpen(line_day)) return false;
        return working_day.Opens(line_day, Column(line, 4), Column(line, 7));
      },
      console, journal);
}

void SeekTodayAt(TextReader& log, int64_t offset, DebugJournal& journal) {
  journal.Note(kNoteSeeking);
  log.Seek(offset);
  journal.Note(kNoteSeekDone);
}

DayLog Analyze(TextReader& log, const LanguageSet& phrases, Console& console,
               DebugJournal& journal) {
  DayLog table;
  ShowStatus(console, "Preparing report data . . .");

  std::string line;
  do {
    journal.Note(kLookingForCall);
    bool marker = false;
    while (log.ReadLine(line)) {
      if (Contains(line, kMarker)) {
        marker = true;
        break;
      }
    }
    journal.Note(kFound);
    // Only a marker line opens a session; the log may end without one.
    if (!marker) break;

    uint8_t outgoing = 0;
    if (Contains(line, phrases.OutgoingCall_Text)) {
      outgoing = 1;
      ++table.OutgoingSessions;
    } else if (Contains(line, phrases.IncomingCall_Text)) {
      ++table.IncomingSessions;
    } else {
      continue;
    }
    SessionRecord& session = table.Sessions.emplace_back();
    session.Outgoing = outgoing;

    journal.Note(kFindingSpeed);
    const size_t connect = Pos("CONNECT ", line);
    std::string speed = Cut(Mid(line, connect == 0 ? 8 : connect + 8), kSpeedWidth);
    if (const size_t slash = speed.find('/'); slash != std::string::npos) speed.resize(slash);
    session.Speed = speed;
    journal.Note(kSpeedFound);

    journal.Note(kFindingAddress);
    // When the log ends first, the last line read (or nothing) stands in.
    std::string address_line;
    while (log.ReadLine(line)) {
      address_line = line;
      if (Contains(line, phrases.Failure_Text) || Contains(line, phrases.Using_Text)) break;
    }

    session.StartTime = Mid(address_line, 7, 8);
    const int slot = 2 * TextToInt(Mid(session.StartTime, 1, 2)) +
                     (TextToInt(Mid(session.StartTime, 4, 2)) >= 30 ? 1 : 0);
    session.Address.clear();

    if (Contains(address_line, phrases.Failure_Text)) {
      session.Address = std::string(kConnectFailedAddress);
      session.Failed = 1;
      SetTraffic(session, "0", "0", "0:00:00");
      journal.Note(kAddressFailed);
      continue;
    }

    std::string raw_address = Mid(address_line, 16);
    if (const size_t end = raw_address.find_first_of(",@"); end != std::string::npos) {
      raw_address.resize(end);
    }
    session.Address = Cut(NormalizeAddress(raw_address), kAddressWidth);
    session.Failed = 0;
    journal.Note(kAddressFound);

    journal.Note(kFindingTraffic);
    bool traffic = false;
    while (log.ReadLine(line)) {
      if (Contains(line, phrases.Cancelled_Text)) {
        session.Failed = 1;
        table.AbortedSessions = Low16(table.AbortedSessions + 1);
      }
      if (Contains(line, kBox) && Contains(line, phrases.Bytes_Text)) {
        traffic = true;
        break;
      }
    }
    if (!traffic) {
      SetTraffic(session, "?", "?", "0:00:00");
      journal.Note(kTrafficFailed);
      continue;
    }
    journal.Note(kTrafficFound);

    // "<Bytes_Text> received/sent<Time_Text>H:MM:SS": the received count
    // follows the phrase and a blank, the sent count runs to the comma that
    // starts the time phrase, whose length alone is skipped.
    const std::string rest = Mid(line, Pos(phrases.Bytes_Text, line) + phrases.Bytes_Text.size());
    const size_t slash = rest.find('/');
    const std::string received = Mid(rest.substr(0, slash), 2);
    std::string sent;
    std::string duration;
    if (slash != std::string::npos) {
      const size_t comma = rest.find(',', slash + 1);
      sent = rest.substr(slash + 1,
                         comma == std::string::npos ? std::string::npos : comma - slash - 1);
      if (comma != std::string::npos) duration = Mid(rest, comma + 1 + phrases.Time_Text.size());
    }
    session.BytesReceived = Cut(received, kBytesWidth);
    session.BytesSent = Cut(sent, kBytesWidth);

    if (static_cast<int64_t>(TextToInt(sent)) + TextToInt(received) == 0 && session.Failed == 0) {
      // Compared as stored, so that a long raw address is not listed twice.
      const std::string stored = Cut(raw_address, kEmptyCallWidth);
      bool listed = false;
      for (EmptyCall& call : table.EmptyCalls) {
        if (call.Address == stored) {
          ++call.Count;
          listed = true;
          break;
        }
      }
      if (!listed) table.EmptyCalls.push_back(EmptyCall{stored, 1});
    }

    session.Duration = Cut(duration, kDurationWidth);
    // Only the first character is the hour, as the mailer writes H:MM:SS.
    session.DurationSeconds =
        static_cast<int32_t>(static_cast<int64_t>(TextToInt(Mid(duration, 6, 2))) +
                             60 * static_cast<int64_t>(TextToInt(Mid(duration, 3, 2))) +
                             3600 * static_cast<int64_t>(TextToInt(Mid(duration, 1, 1))));
    // A start hour beyond 23 has no half hour of its own: the session counts,
    // its time is booked nowhere.
    if (slot >= 0 && slot < static_cast<int>(table.BusySeconds.size())) {
      table.BusySeconds[slot] = static_cast<int32_t>(static_cast<int64_t>(table.BusySeconds[slot]) +
                                                     session.DurationSeconds);
    }
  } while (!log.AtEnd());

  table.BusyGraphSeconds = SpillOver(table.BusySeconds);
  journal.Note(kNoteAnalyzeClosing);
  console.Write("done");
  console.LineEnd();
  return table;
}

CallOutcomes Tuning(TextReader& log, DebugJournal& journal) {
  CallOutcomes outcomes;
  int64_t lost_seconds = 0;
  std::string line;
  while (log.ReadLine(line)) {
    if (!Contains(line, "NO CARRIER") && !Contains(line, "BUSY") && !Contains(line, "No Answer")) {
      continue;
    }
    ++outcomes.FailedCalls;
    // The cost follows the first ": ", which never occurs in the time of day.
    const size_t colon = Pos(": ", line);
    std::string cost = Mid(line, colon == 0 ? 2 : colon + 2);
    if (const size_t blank = cost.find(' '); blank != std::string::npos) cost.resize(blank);
    lost_seconds += TextToInt(cost);
  }
  outcomes.LostTime = RoundEven(static_cast<double>(lost_seconds) / 60.0);
  journal.Note(kNoteTuningClosing);
  return outcomes;
}

}  // namespace qv
