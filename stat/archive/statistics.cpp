// PrepareData: the day's figures from the session table, the money total,
// the day's archive block and the averages over the archived days.
#include "stat/archive/statistics.h"

#include <cstdint>
#include <optional>
#include <string>

#include "common/messages.h"
#include "common/text.h"
#include "platform/files.h"
#include "stat/archive/session_tally.h"

namespace qv {

namespace {

// The mean session length that goes on handshakes, in minutes.
constexpr double kHandshakeMinutes = 0.17;
// The outbound change shown when the outbound is empty.
constexpr double kEmptyOutboundDynamic = 999.999;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\OUT\" names the same folder as "C:\OUT"; a root such as "\" or "C:\"
// keeps its separator.
std::string FolderPath(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back()) && path[path.size() - 2] != ':' &&
         !IsSeparator(path[path.size() - 2])) {
    path.pop_back();
  }
  return path;
}

// The bytes of the files directly in the outbound folder; a subdirectory
// counts 0 and is not entered. A folder that is not there holds nothing; one
// that cannot be read stops the run before the day's block is written, which
// would keep a wrong size for good.
int32_t OutboundBytes(FileSystem& files, const std::string& outbound_path) {
  const std::string folder = FolderPath(outbound_path);
  IoResult<std::vector<DirEntry>> listed = files.List(folder, "*.*");
  if (!listed && IsNotFound(listed.error())) return 0;
  int64_t sum = 0;
  for (const DirEntry& entry : std::move(listed).OrThrow("list", folder)) {
    if (!entry.directory) sum += entry.size;
  }
  return static_cast<int32_t>(sum);  // a 32-bit figure in the archive and the reports
}

// A counted session is one whose address line was found.
bool IsCounted(const SessionRecord& s) { return s.StartTime.size() >= 4; }

// Whole minutes, halves to even, at least 1: a failed connect costs a minute.
int32_t SessionMinutes(const SessionRecord& s) {
  const int32_t minutes = RoundEven(s.DurationSeconds / 60.0);
  return minutes < 1 ? 1 : minutes;
}

// A quotient whose divisor is 0 has no value; 0 is shown instead of nan/inf.
double Ratio(double dividend, double divisor) { return divisor == 0 ? 0 : dividend / divisor; }

}  // namespace

DayFigures PrepareData(Platform& platform, const Settings& settings, const DayLog& table,
                       const Date& today, DebugJournal& journal) {
  DayFigures figures;
  DayTotals& t = figures.day;
  Console& console = platform.console;
  t.OutboundSize = OutboundBytes(platform.files, settings.Outbound_Path);
  t.DateText = DateText(today);

  ShowStatus(console, "Clarification of the results . . .");

  const int sessions = table.Count();
  SessionTally tally;
  int64_t outgoing_minutes = 0;
  int64_t incoming_minutes = 0;
  for (int i = 0; i < sessions && static_cast<size_t>(i) < table.Sessions.size(); ++i) {
    const SessionRecord& s = table.Sessions[static_cast<size_t>(i)];
    if (!IsCounted(s)) continue;
    tally.Add(s.Address, s.Outgoing == 1, s.Failed != 0, s.BytesReceived.Count(),
              s.BytesSent.Count());
    // The sums keep 32 bits, as the figures do.
    if (s.Outgoing == 1) {
      outgoing_minutes = static_cast<int32_t>(outgoing_minutes + SessionMinutes(s));
    } else {
      incoming_minutes = static_cast<int32_t>(incoming_minutes + SessionMinutes(s));
    }
  }
  const SessionTotals& counted = tally.Totals();
  const int64_t nodes = counted.Stations;
  t.TotalNodes = Low16(nodes);
  t.OutgoingMinutes = static_cast<int32_t>(outgoing_minutes);
  t.IncomingMinutes = static_cast<int32_t>(incoming_minutes);
  t.TotalBytesReceived = counted.BytesReceived;
  t.TotalBytesSent = counted.BytesSent;
  t.CallsTime = static_cast<int32_t>(outgoing_minutes + incoming_minutes);

  // No counted session: nothing to figure, and the day leaves no trace.
  if (nodes == 0) {
    figures.week = ArchivePass::Read(platform.files, settings.Archive_Name, t.DateText).Week();
    return figures;
  }

  const double s = sessions;
  const int32_t wm = table.WorkMinutes;
  const int32_t ct = t.CallsTime;
  const int32_t lt = table.LostTime;
  // A working time used up by lost calls leaves the projections undefined;
  // they show 0.
  const double work = wm > 0 ? wm : 0;

  t.SessionsPerNode = s / static_cast<double>(nodes);
  t.FailedSessionsPercent = table.FailedCalls / (table.FailedCalls + s) * 100;
  t.AbsoluteStationLoad = Ratio(static_cast<int32_t>(int64_t{ct} * 100), work);
  const int32_t bytes = static_cast<int32_t>(int64_t{t.TotalBytesReceived} + t.TotalBytesSent);
  t.MaxKBytes = Ratio(bytes / 1000.0 * work, ct);
  t.LostPercent = Ratio(static_cast<int32_t>(int64_t{lt} * 100), work);
  t.MaxKBytes = (100 - t.LostPercent) * t.MaxKBytes / 100;
  t.MaxSessions = Low16(RoundEven(Ratio(s * work, ct)));
  t.MaxKBytesPerSession = Ratio(t.MaxKBytes, t.MaxSessions);
  t.MaxNodes = Low16(RoundEven(t.MaxSessions / t.SessionsPerNode));

  const double average = ct / s;
  journal.Note("Average session duration : " + RealToText(average));
  t.Efficiency = Ratio(static_cast<double>(int64_t{ct} - lt), ct) *
                 Ratio(average - kHandshakeMinutes, average) * 100;
  journal.Note("CallsTime-LostTime=" + IntToText(static_cast<int32_t>(int64_t{ct} - lt)));

  const double paid_minutes = t.OutgoingMinutes - settings.Free_Minutes;
  t.MoneySpent = paid_minutes > 0 ? paid_minutes * settings.Min_Cost : 0;

  const MoneyTotal money = UpdateMoneyTotal(platform.files, today, t.MoneySpent, journal);
  t.MoneySpentFromBeginning = money.FromBeginning;
  // The archive is read once, before the day's block goes in; what the
  // block adds is counted from it. A block written by an unfinished run of
  // the day counts as this run's.
  const ArchivePass archive = ArchivePass::Read(platform.files, settings.Archive_Name, t.DateText);
  const std::string block = DayBlockText(table, t);
  const bool written =
      AppendDayBlock(platform.files, settings.Archive_Name, archive, block, journal);
  const bool prior_is_todays = written || money.Resumed;
  std::optional<ArchiveSums> with = written ? archive.SumsWith(block, t.OutboundSize)
                                            : archive.Sums(t.OutboundSize, prior_is_todays);
  std::optional<WeeklyTotals> week = written ? archive.WeekWith(block) : archive.Week();
  if (!with || !week) {
    // The append changed a line of the archive that the pass read: read it
    // as it now stands.
    const ArchivePass again = ArchivePass::Read(platform.files, settings.Archive_Name, t.DateText);
    with = again.Sums(t.OutboundSize, prior_is_todays);
    week = again.Week();
  }
  const ArchiveSums sums = *with;
  figures.week = *week;
  NoteArchiveRead(journal, sums.Days);
  t.PriorOutboundSize = sums.PriorOutboundSize;
  t.TotalDays = sums.Days;

  // An archive without a whole day block has no averages; they show 0.
  const double days = sums.Days;
  t.ArchiveMaxKBytes = Ratio(sums.MaxKBytes, days);
  t.ArchiveAbsoluteStationLoad = Ratio(sums.AbsoluteStationLoad, days);
  t.ArchiveLostPercent = Ratio(sums.LostPercent, days);
  t.ArchiveMaxSessions = RoundEven(Ratio(sums.MaxSessions, days));
  t.ArchiveMaxNodes = RoundEven(Ratio(sums.MaxNodes, days));

  t.OutboundDynamic = t.OutboundSize != 0 ? 100 - 100.0 * t.PriorOutboundSize / t.OutboundSize
                                          : kEmptyOutboundDynamic;

  console.Write("done");
  console.LineEnd();
  return figures;
}

}  // namespace qv
