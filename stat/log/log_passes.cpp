#include "stat/log/log_passes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/messages.h"
#include "common/text.h"
#include "platform/text_reader.h"
#include "stat/log/log_open.h"
#include "stat/log/working_day.h"

namespace qv {

namespace {

constexpr std::string_view kMarker = "\xFE ";

// The mailer writes its messages from column 16, behind the date and time.
// A remote's own texts (its sysop's and system's names, its location, its
// mailer in the address line) are written inside messages, behind a label
// or the address, so a mark or phrase counts only where the mailer puts it:
// at the message's start, or behind the address of the address line.
constexpr size_t kMessageColumn = 16;

std::string_view Message(std::string_view line) {
  return line.size() >= kMessageColumn ? line.substr(kMessageColumn - 1) : std::string_view();
}

// The message behind its level mark ("! ", "? "), where it has one.
std::string_view Unmarked(std::string_view message) {
  if (message.size() >= 2 && (message[0] == '!' || message[0] == '?') && message[1] == ' ') {
    return message.substr(2);
  }
  return message;
}

// As Contains, an empty phrase is found nowhere.
bool BeginsWith(std::string_view text, std::string_view phrase) {
  return !phrase.empty() && text.starts_with(phrase);
}

// "\xFE ADDR, <Bytes_Text> ...": the session's closing traffic line.
bool IsTrafficLine(std::string_view line, const LanguageSet& phrases) {
  const std::string_view message = Message(line);
  return message.starts_with(kMarker) && Contains(message, phrases.Bytes_Text);
}

// A message of the mailer's own that begins with `phrase`.
bool Says(std::string_view line, std::string_view phrase) {
  return BeginsWith(Unmarked(Message(line)), phrase);
}

// "ADDR<Using_Text>MAILER": the address runs to the phrase without a blank;
// what follows is the remote's.
bool IsAddressLine(std::string_view line, const LanguageSet& phrases) {
  const std::string_view message = Message(line);
  const size_t at = message.find(phrases.Using_Text);
  return !phrases.Using_Text.empty() && at != std::string_view::npos &&
         message.substr(0, at).find(' ') == std::string_view::npos;
}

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

// `count` characters of `text` from the 1-based position `from`; empty or
// shorter where the text ends first.
std::string Mid(std::string_view text, size_t from, size_t count = std::string_view::npos) {
  if (from < 1 || from > text.size()) return "";
  return std::string(text.substr(from - 1, count));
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

bool TMailLineOpensSession(std::string_view line, std::string_view call_phrase) {
  const std::string_view message = Message(line);
  return message.starts_with(kMarker) && BeginsWith(message.substr(kMarker.size()), call_phrase);
}

bool TMailLineOpensDay(std::string_view line, const WorkingDay& day) {
  const int line_day = Column(line, 1);
  if (!day.MayOpen(line_day)) return false;
  return day.Opens(line_day, Column(line, 4), Column(line, 7));
}

void SeekToday(TextReader& log, const Date& today, int16_t work_start_hour, DebugJournal& journal) {
  const WorkingDay working_day(today, work_start_hour);
  // The search may look at lines on several processors at once and stops at
  // the first that opens the day.
  SeekWorkingDay(
      log, [&](std::string_view line) { return TMailLineOpensDay(line, working_day); }, journal);
}

void SeekTodayAt(TextReader& log, int64_t offset, DebugJournal& journal) {
  journal.Note(kNoteSeeking);
  log.Seek(offset);
  journal.Note(kNoteSeekDone);
}

void Analyze(TextReader& log, const LanguageSet& phrases, DayBuilder& day, Console& console,
             DebugJournal& journal) {
  ShowStatus(console, "Preparing report data . . .");

  std::string line;
  do {
    journal.Note(kLookingForCall);
    bool marker = false;
    while (log.ReadLine(line)) {
      if (Message(line).starts_with(kMarker)) {
        marker = true;
        break;
      }
    }
    journal.Note(kFound);
    // Only a marker line opens a session; the log may end without one.
    if (!marker) break;

    bool outgoing = false;
    if (TMailLineOpensSession(line, phrases.OutgoingCall_Text)) {
      outgoing = true;
    } else if (!TMailLineOpensSession(line, phrases.IncomingCall_Text)) {
      continue;
    }

    journal.Note(kFindingSpeed);
    const size_t connect = Pos("CONNECT ", line);
    std::string speed = Mid(line, connect == 0 ? 8 : connect + 8);
    if (const size_t slash = speed.find('/'); slash != std::string::npos) speed.resize(slash);
    journal.Note(kSpeedFound);

    journal.Note(kFindingAddress);
    // When the log ends first, the last line read (or nothing) stands in.
    std::string address_line;
    while (log.ReadLine(line)) {
      address_line = line;
      if (Says(line, phrases.Failure_Text) || IsAddressLine(line, phrases)) break;
    }
    const DayBuilder::SessionId session =
        day.Open(Mid(address_line, 7, 8), speed, Column(address_line, 1), Column(address_line, 4));

    if (Says(address_line, phrases.Failure_Text)) {
      day.ConnectFailed(session, outgoing);
      journal.Note(kAddressFailed);
      continue;
    }

    std::string raw_address = Mid(address_line, 16);
    if (const size_t end = raw_address.find_first_of(",@"); end != std::string::npos) {
      raw_address.resize(end);
    }
    journal.Note(kAddressFound);

    journal.Note(kFindingTraffic);
    bool traffic = false;
    while (log.ReadLine(line)) {
      const bool traffic_line = IsTrafficLine(line, phrases);
      if (Says(line, phrases.Cancelled_Text) ||
          (traffic_line && Contains(Message(line), phrases.Cancelled_Text))) {
        day.Cancel(session);
      }
      if (traffic_line) {
        traffic = true;
        break;
      }
    }
    if (!traffic) {
      day.TrafficUnknown(session, outgoing, raw_address);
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
    SessionEnd end;
    end.outgoing = outgoing;
    end.raw_address = raw_address;
    end.received = received;
    end.sent = sent;
    end.moved_nothing = static_cast<int64_t>(TextToInt(sent)) + TextToInt(received) == 0;
    end.duration = duration;
    // Only the first character is the hour, as the mailer writes H:MM:SS.
    end.seconds = static_cast<int32_t>(static_cast<int64_t>(TextToInt(Mid(duration, 6, 2))) +
                                       60 * static_cast<int64_t>(TextToInt(Mid(duration, 3, 2))) +
                                       3600 * static_cast<int64_t>(TextToInt(Mid(duration, 1, 1))));
    day.Close(session, end);
  } while (!log.AtEnd());

  journal.Note(kNoteAnalyzeClosing);
  console.Write("done");
  console.LineEnd();
}

void Tuning(TextReader& log, DayBuilder& day, DebugJournal& journal) {
  std::string line;
  while (log.ReadLine(line)) {
    if (!Says(line, "NO CARRIER") && !Says(line, "BUSY") && !Says(line, "No Answer")) {
      continue;
    }
    // The cost follows the first ": ", which never occurs in the time of day.
    const size_t colon = Pos(": ", line);
    std::string cost = Mid(line, colon == 0 ? 2 : colon + 2);
    if (const size_t blank = cost.find(' '); blank != std::string::npos) cost.resize(blank);
    day.FailedCall(TextToInt(cost));
  }
  journal.Note(kNoteTuningClosing);
}

DayLog ReadTMailStation(Platform& platform, const Config& config, const Date& today,
                        DebugJournal& journal) {
  Console& console = platform.console;
  const Settings& settings = config.settings;
  ShowStatus(console, "Analyzing a log-file . . . ");
  DayBuilder day(settings.WorkMinutes);
  // Where the day begins, and in which state of the log that was found.
  int64_t day_start = 0;
  std::optional<FileStamp> searched;
  {
    OpenedLog log = OpenLog(platform, settings.Log_Path, journal, "Failed to load log-file");
    SeekToday(*log.reader, today, settings.WorkStartHour, journal);
    day_start = log.reader->Offset();
    searched = log.stamp;
    console.Write("done");
    console.LineEnd();
    Analyze(*log.reader, config.language, day, console, journal);
  }
  // A log the mailer has not touched since holds the day where it was
  // found; otherwise it is searched again.
  OpenedLog log = OpenLog(platform, settings.Log_Path, journal, "Cannot load T-mail's log file");
  if (searched && log.stamp == searched) {
    SeekTodayAt(*log.reader, day_start, journal);
  } else {
    SeekToday(*log.reader, today, settings.WorkStartHour, journal);
  }
  Tuning(*log.reader, day, journal);
  return std::move(day).Finish();
}

}  // namespace qv
